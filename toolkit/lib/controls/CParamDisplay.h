/*
 * Declares the value display: style bits, colours, alignment, precision and geometry fields read
 * by drawBack and drawPlatformText, plus an optional function that replaces the numeric text. The
 * setters for colours, alignment, style, precision, radius, frame width and inset mark the view
 * dirty so the next draw uses the new setting. Subclasses such as the option menu call the
 * protected drawing steps with their own text.
 */
#pragma once

#include "../CControl.h"

#include <functional>
#include <string>

namespace VSTGUI {

// These bits are combined with bitwise or into the display style, and each is tested by mask while
// drawing.
enum CParamDisplayStyle : int32_t {
    kShadowText = 1 << 2,
    k3DIn = 1 << 3,
    k3DOut = 1 << 4,
    // kNoTextStyle suppresses only the text; kNoDrawStyle makes draw skip background, frame and
    // text.
    kNoTextStyle = 1 << 11,
    kNoDrawStyle = 1 << 12,
    kRoundRectStyle = 1 << 13,
    // kNoFrame keeps the background but draws no plain, rounded or 3D frame.
    kNoFrame = 1 << 14,
};

// Shows a value as text over a background: colour (unless transparent) or
// bitmap, an optional frame (plain, 3D or rounded), text with an optional
// shadow. The value is formatted with `valuePrecision` decimals unless a
// value-to-string function is set.
class CParamDisplay : public CControl {
public:
    using ValueToStringFunction =
        std::function<bool(float value, std::string& text, CParamDisplay*)>;

    // style becomes displayStyle; the display starts with no listener and tag -1.
    explicit CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);

    void setFont(CFontRef font);
    CFontRef getFont() const { return font.get(); }
    void setFontColor(const CColor& color)
    {
        fontColor = color;
        setDirty();
    }
    const CColor& getFontColor() const { return fontColor; }
    void setBackColor(const CColor& color)
    {
        backColor = color;
        setDirty();
    }
    const CColor& getBackColor() const { return backColor; }
    void setFrameColor(const CColor& color)
    {
        frameColor = color;
        setDirty();
    }
    const CColor& getFrameColor() const { return frameColor; }
    void setShadowColor(const CColor& color)
    {
        shadowColor = color;
        setDirty();
    }
    const CColor& getShadowColor() const { return shadowColor; }
    void setHoriAlign(CHoriTxtAlign align)
    {
        horiTxtAlign = align;
        setDirty();
    }
    CHoriTxtAlign getHoriAlign() const { return horiTxtAlign; }
    void setStyle(int32_t newStyle)
    {
        displayStyle = newStyle;
        setDirty();
    }
    int32_t getStyle() const { return displayStyle; }
    // Gives 0 to 255 decimal places, used only when no value-to-string function supplies the text.
    void setPrecision(uint8_t precision)
    {
        valuePrecision = precision;
        setDirty();
    }
    uint8_t getPrecision() const { return valuePrecision; }
    // The radius applies only with kRoundRectStyle; otherwise the corners are square.
    void setRoundRectRadius(CCoord radius)
    {
        roundRectRadius = radius;
        setDirty();
    }
    CCoord getRoundRectRadius() const { return roundRectRadius; }
    // The width also insets the background path by half its value.
    void setFrameWidth(CCoord width)
    {
        frameWidth = width;
        setDirty();
    }
    CCoord getFrameWidth() const { return frameWidth; }
    // x shrinks the text rectangle from left and right, y from top and bottom.
    void setTextInset(const CPoint& inset)
    {
        textInset = inset;
        setDirty();
    }
    const CPoint& getTextInset() const { return textInset; }
    void setAntialias(bool state) { antialias = state; }
    // The function gets the value, a string to fill and this display; returning true makes that
    // string the shown text.
    void setValueToStringFunction(ValueToStringFunction function)
    {
        valueToString = std::move(function);
    }

    void draw(CDrawContext* context) override;

protected:
    void drawBack(CDrawContext* context);
    void drawPlatformText(CDrawContext* context, const std::string& text);
    std::string formatValue() const;

private:
    SharedPointer<CFontDesc> font;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    // Visible only with kShadowText.
    CColor shadowColor = kRedCColor;
    CHoriTxtAlign horiTxtAlign = kCenterText;
    int32_t displayStyle;
    uint8_t valuePrecision = 2;
    CCoord roundRectRadius = 6;
    CCoord frameWidth = 1;
    CPoint textInset;
    bool antialias = true;
    ValueToStringFunction valueToString;
};

}  // namespace VSTGUI
