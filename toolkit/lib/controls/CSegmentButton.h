/*
 * Declares the segmented button: segment names with rectangles derived from the view size and
 * style, a selected index derived from the control value, and appearance settings read by draw.
 * Changing the style or view size recomputes the rectangles; the appearance setters mark the view
 * dirty for the next draw.
 */
#pragma once

#include "../CControl.h"

#include <string>
#include <vector>

namespace VSTGUI {

// A row (or column) of equal segments, one of them selected. The selected
// index is the normalized value spread over the segments:
// index = round(normalized * (segments - 1)). A click on another segment
// selects it and reports the change.
class CSegmentButton : public CControl {
public:
    // The inverse styles put segment 0 at the right or bottom end.
    enum class Style { kHorizontal, kVertical, kHorizontalInverse, kVerticalInverse };
    // kSingle ignores a click on the selected segment; kSingleToggle reports it again.
    enum class SelectionMode { kSingle, kSingleToggle };
    struct Segment {
        std::string name;
        CRect rect;  // computed from the view size
    };

    explicit CSegmentButton(const CRect& size, IControlListener* listener = nullptr,
                            int32_t tag = -1);

    void addSegment(const std::string& name, int32_t index = -1);
    void removeAllSegments();
    const std::vector<Segment>& getSegments() const { return segments; }
    uint32_t getSelectedSegment() const;
    // Selects by code (no report).
    void setSelectedSegment(uint32_t index);

    void setStyle(Style newStyle);
    Style getStyle() const { return style; }
    void setSelectionMode(SelectionMode mode) { selectionMode = mode; }
    void setFont(CFontRef newFont);
    CFontRef getFont() const { return font.get(); }
    void setTextColor(const CColor& color)
    {
        textColor = color;
        setDirty();
    }
    void setTextColorHighlighted(const CColor& color)
    {
        textColorHighlighted = color;
        setDirty();
    }
    // A null gradient makes draw skip that fill.
    void setGradient(CGradient* gradient)
    {
        normalGradient = gradient;
        setDirty();
    }
    void setGradientHighlighted(CGradient* gradient)
    {
        highlightedGradient = gradient;
        setDirty();
    }
    void setFrameColor(const CColor& color)
    {
        frameColor = color;
        setDirty();
    }
    // A width of 0 or less draws neither dividers nor outline.
    void setFrameWidth(CCoord width)
    {
        frameWidth = width;
        setDirty();
    }
    void setRoundRadius(CCoord radius)
    {
        roundRadius = radius;
        setDirty();
    }
    void setTextAlignment(CHoriTxtAlign align)
    {
        textAlignment = align;
        setDirty();
    }

    // Recomputes the segment rectangles after the base class resizes the view.
    void setViewSize(const CRect& rect, bool invalidate = true) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;

private:
    void updateSegmentSizes();
    // The path for clicks and keys: it sets the selection and notifies the listener.
    void selectByUser(uint32_t index);

    std::vector<Segment> segments;
    Style style = Style::kHorizontal;
    SelectionMode selectionMode = SelectionMode::kSingle;
    SharedPointer<CFontDesc> font;
    CColor textColor = kBlackCColor;
    CColor textColorHighlighted = kWhiteCColor;
    SharedPointer<CGradient> normalGradient;
    SharedPointer<CGradient> highlightedGradient;
    CColor frameColor = kBlackCColor;
    CCoord frameWidth = 1;
    CCoord roundRadius = 5;
    CHoriTxtAlign textAlignment = kCenterText;
};

}  // namespace VSTGUI
