#pragma once

#include "../CControl.h"

namespace VSTGUI {

// Mouse handling shared by the knobs. The frame's knob mode decides the
// drag: circular (the value follows the pointer's angle around the centre;
// a move that would jump by more than half the range is held at the end it
// came from), relative circular (the angle moves the value from where it
// was), or linear (right and up increase the value by range / 200 per
// pixel; Shift divides the speed by the zoom factor). Alt swaps linear and
// circular. Control-click resets to the default value; the wheel adds
// wheel-inc per step (a tenth of it with Shift).
class CKnobBase : public CControl {
public:
    CKnobBase(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background);

    // Angles in radians, measured clockwise from 3 o'clock (screen y points down).
    void setStartAngle(float angle)
    {
        startAngle = angle;
        setDirty();
    }
    float getStartAngle() const { return startAngle; }
    void setRangeAngle(float angle)
    {
        rangeAngle = angle;
        setDirty();
    }
    float getRangeAngle() const { return rangeAngle; }
    void setZoomFactor(float factor) { zoomFactor = factor; }
    float getZoomFactor() const { return zoomFactor; }
    void setInsetValue(CCoord inset) { insetValue = inset; }
    CCoord getInsetValue() const { return insetValue; }

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;

    // The value at `point` (view coordinates, origin at the view's corner) in circular terms.
    float valueFromPoint(const CPoint& point) const;

protected:
    int32_t effectiveKnobMode() const;

    float startAngle;
    float rangeAngle;
    float zoomFactor = 1.5f;
    CCoord insetValue = 3;

private:
    struct Drag {
        CPoint firstPoint;
        CPoint lastPoint{-1, -1};
        float startValue = 0;
        float entryState = 0;
        float range = 200;
        float coefficient = 0;
        float lastAngleValue = 0;
        CButtonState oldButton;
        bool linear = false;
        bool relative = false;
    } drag;
};

class CAnimKnob : public CKnobBase, public IMultiBitmapControl {
public:
    CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, CBitmap* background,
              const CPoint& offset = CPoint());
    CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
              CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint());

    void setInverseBitmap(bool state)
    {
        inverseBitmap = state;
        setDirty();
    }
    bool getInverseBitmap() const { return inverseBitmap; }
    void setBackground(CBitmap* background) override;
    void setHeightOfOneImage(const CCoord& height) override;
    // Vertical offset of the frame that `normalized` selects.
    CCoord frameOffsetFor(float normalized) const;
    void draw(CDrawContext* context) override;

private:
    bool inverseBitmap = false;
};

}  // namespace VSTGUI
