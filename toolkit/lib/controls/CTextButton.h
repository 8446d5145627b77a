/*
 * Declares the bitmap-free text button: its style enum, its constructor and its look settings,
 * which are title, font, text, frame and gradient colours, frame width, corner radius and
 * alignment. Every look setter marks the view dirty so the next draw picks up the change. setStyle
 * does not, because the style is read only by the mouse handlers. The protected entryState carries
 * the value at mouse-down between those handlers.
 */
#pragma once

#include "../CControl.h"

#include <string>

namespace VSTGUI {

// A button drawn from a title, a gradient and a frame (no bitmap). Kick
// style: pressed while held, reports press and release. On/off style: a
// click toggles between minimum and maximum. The highlighted look (colours
// and gradient) is used at the maximum.
class CTextButton : public CControl {
public:
    // kKickStyle is 0, so a zero style value means kick.
    enum Style { kKickStyle = 0, kOnOffStyle };

    // The defaults are tag -1 and an empty title. The constructor creates both gradients, so the
    // gradient getters return them until they are replaced.
    CTextButton(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
                const std::string& title = "", Style style = kKickStyle);

    void setTitle(const std::string& newTitle)
    {
        title = newTitle;
        setDirty();
    }
    const std::string& getTitle() const { return title; }
    void setStyle(Style newStyle) { style = newStyle; }
    Style getStyle() const { return style; }
    void setFont(CFontRef newFont);
    CFontRef getFont() const { return font.get(); }
    void setTextColor(const CColor& color)
    {
        textColor = color;
        setDirty();
    }
    const CColor& getTextColor() const { return textColor; }
    void setTextColorHighlighted(const CColor& color)
    {
        textColorHighlighted = color;
        setDirty();
    }
    const CColor& getTextColorHighlighted() const { return textColorHighlighted; }
    // Passing nullptr removes the normal gradient, and drawButton then skips the fill for the
    // unhighlighted look.
    void setGradient(CGradient* gradient)
    {
        normalGradient = gradient;
        setDirty();
    }
    CGradient* getGradient() const { return normalGradient.get(); }
    // Same rule for the highlighted look: a null gradient means no fill while the value is at the
    // maximum.
    void setGradientHighlighted(CGradient* gradient)
    {
        highlightedGradient = gradient;
        setDirty();
    }
    CGradient* getGradientHighlighted() const { return highlightedGradient.get(); }
    void setFrameColor(const CColor& color)
    {
        frameColor = color;
        setDirty();
    }
    const CColor& getFrameColor() const { return frameColor; }
    void setFrameColorHighlighted(const CColor& color)
    {
        frameColorHighlighted = color;
        setDirty();
    }
    const CColor& getFrameColorHighlighted() const { return frameColorHighlighted; }
    // A width of 0 or less turns off the frame stroke; the outline is still inset by half this
    // width.
    void setFrameWidth(CCoord width)
    {
        frameWidth = width;
        setDirty();
    }
    CCoord getFrameWidth() const { return frameWidth; }
    // Also sets how far the title is inset from the sides, which is half the radius.
    void setRoundRadius(CCoord radius)
    {
        roundRadius = radius;
        setDirty();
    }
    CCoord getRoundRadius() const { return roundRadius; }
    void setTextAlignment(CHoriTxtAlign align)
    {
        textAlignment = align;
        setDirty();
    }
    CHoriTxtAlign getTextAlignment() const { return textAlignment; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;

protected:
    // Draws the button with or without the highlighted look.
    void drawButton(CDrawContext* context, bool highlighted);

    // Value at the last mouse-down. On/off style previews its toggle and reports only if the
    // released value differs from it.
    float entryState = 0.f;

private:
    std::string title;
    Style style;
    SharedPointer<CFontDesc> font;
    CColor textColor = kBlackCColor;
    CColor textColorHighlighted = kWhiteCColor;
    SharedPointer<CGradient> normalGradient;
    SharedPointer<CGradient> highlightedGradient;
    CColor frameColor = kBlackCColor;
    CColor frameColorHighlighted = kBlackCColor;
    CCoord frameWidth = 1;
    // Corner radius of the path; half of it insets the title on each side.
    CCoord roundRadius = 6;
    CHoriTxtAlign textAlignment = kCenterText;
};

}  // namespace VSTGUI
