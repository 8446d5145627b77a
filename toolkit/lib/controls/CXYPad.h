#pragma once

#include "CParamDisplay.h"

namespace VSTGUI {

// A two-dimensional control. Its one float value packs both axes:
// value = round3(x) + round3(y) / 10000 (three decimals each), see
// calculateValue/calculateXY. Dragging moves the handle under the pointer;
// with stop-tracking-on-exit the drag ends when the pointer leaves the pad.
class CXYPad : public CParamDisplay {
public:
    explicit CXYPad(const CRect& size);

    void setStopTrackingOnMouseExit(bool state) { stopTrackingOnMouseExit = state; }
    bool getStopTrackingOnMouseExit() const { return stopTrackingOnMouseExit; }
    // Diameter of the round handle, in pixels.
    CCoord getHandleSize() const;

    static float calculateValue(float x, float y);
    static void calculateXY(float value, float& x, float& y);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;

protected:
    // The pointer as pad coordinates 0..1 (unclamped).
    void pointToXY(const CPoint& where, float& x, float& y) const;

    bool stopTrackingOnMouseExit = false;
};

}  // namespace VSTGUI
