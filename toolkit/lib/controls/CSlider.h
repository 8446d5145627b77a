#pragma once

#include "../CControl.h"

namespace VSTGUI {

enum CSliderStyle : int32_t {
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kLeft = 1 << 2,
    kRight = 1 << 3,
    kTop = 1 << 4,
    kBottom = 1 << 5,
};

// A handle moving along a track. The value's minimum sits at the style's
// origin edge (left, right, top or bottom). A click on the handle drags it
// relatively, a click elsewhere moves it under the pointer first; Shift
// slows the drag by the zoom factor; Control-click resets to the default.
// Without bitmaps the track is filled with the back colour and the handle
// drawn in the value colour.
class CSlider : public CControl {
public:
    CSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPosition,
            int32_t maxPosition, CBitmap* handle, CBitmap* background,
            const CPoint& offset = CPoint(), int32_t style = kLeft | kHorizontal);

    void setHandle(CBitmap* handle);
    CBitmap* getHandle() const { return handleBitmap.get(); }
    void setOffsetHandle(const CPoint& offset)
    {
        handleOffset = offset;
        setDirty();
    }
    const CPoint& getOffsetHandle() const { return handleOffset; }
    void setStyle(int32_t newStyle)
    {
        sliderStyle = newStyle;
        setDirty();
    }
    int32_t getStyle() const { return sliderStyle; }
    void setZoomFactor(float factor) { zoomFactor = factor; }
    float getZoomFactor() const { return zoomFactor; }
    void setBackColor(const CColor& color)
    {
        backColor = color;
        setDirty();
    }
    void setValueColor(const CColor& color)
    {
        valueColor = color;
        setDirty();
    }
    void setFrameColor(const CColor& color)
    {
        frameColor = color;
        setDirty();
    }

    // The handle's rectangle for the current value (parent coordinates).
    CRect getHandleRect() const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;

protected:
    bool isHorizontal() const { return (sliderStyle & kVertical) == 0; }
    // The minimum lies at the right edge (horizontal, kRight) or at the
    // bottom edge (vertical unless kTop).
    bool minimumAtFarEdge() const
    {
        return isHorizontal() ? (sliderStyle & kRight) != 0 : (sliderStyle & kTop) == 0;
    }
    CPoint handleSize() const;
    CCoord travel() const;
    float normalizedFromPosition(const CPoint& where) const;

private:
    SharedPointer<CBitmap> handleBitmap;
    CPoint handleOffset;
    int32_t sliderStyle;
    float zoomFactor = 10.f;
    CColor backColor = kGreyCColor;
    CColor valueColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    struct Drag {
        CPoint lastPoint;
        float grabOffset = 0;  // normalized distance between pointer and handle
        CButtonState oldButtons;
    } drag;
};

class CHorizontalSlider : public CSlider {
public:
    CHorizontalSlider(const CRect& size, IControlListener* listener, int32_t tag,
                      int32_t minPosition, int32_t maxPosition, CBitmap* handle,
                      CBitmap* background, const CPoint& offset = CPoint(), int32_t style = kLeft);
};

class CVerticalSlider : public CSlider {
public:
    CVerticalSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t minPosition,
                    int32_t maxPosition, CBitmap* handle, CBitmap* background,
                    const CPoint& offset = CPoint(), int32_t style = kBottom);
};

}  // namespace VSTGUI
