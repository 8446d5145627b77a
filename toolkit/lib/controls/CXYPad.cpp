/*
 * Implements a 2D pad that packs both coordinates into one float value: x in thousandths forms the
 * main part, and y is scaled down into the digits below. The mouse handlers map the pointer to x
 * and y, clamp and pack them with calculateValue, and report the change. draw unpacks the value
 * with calculateXY to place a round handle.
 */
#include "CXYPad.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

CXYPad::CXYPad(const CRect& size) : CParamDisplay(size)
{
    setWantsFocus(true);
    setFontColor(kWhiteCColor);
}

float CXYPad::calculateValue(float x, float y)
{
    // Both coordinates are rounded to thousandths before packing. Example: x 0.25 and y 0.5 give
    // 0.25 + 500 * 0.0000001 = 0.25005.
    x = std::floor(x * 1000.f + 0.5f) * 0.001f;
    y = std::floor(y * 1000.f + 0.5f) * 0.0000001f;
    return x + y;
}

void CXYPad::calculateXY(float value, float& x, float& y)
{
    x = std::floor(value * 1000.f + 0.5f) * 0.001f;
    // y is recovered from the remainder after x is removed; 0.25005 gives x 0.25 and a remainder
    // of 0.00005, so 500 thousandths, that is, y 0.5.
    y = std::floor((value - x) * 10000000.f + 0.5f) * 0.001f;
}

CCoord CXYPad::getHandleSize() const
{
    // The handle is a quarter of the shorter side, bounded between 4 and 20; for example, a 60×40
    // pad gives 10.
    return std::max<CCoord>(4, std::min<CCoord>(20, std::min(getWidth(), getHeight()) / 4.));
}

void CXYPad::pointToXY(const CPoint& where, float& x, float& y) const
{
    CCoord handle = getHandleSize();
    // The pointer maps to the handle's centre, and the divisor is at least 1 for views no larger
    // than the handle.
    x = static_cast<float>((where.x - viewSize.left - handle / 2.) /
                           std::max<CCoord>(1, getWidth() - handle));
    y = static_cast<float>((where.y - viewSize.top - handle / 2.) /
                           std::max<CCoord>(1, getHeight() - handle));
}

void CXYPad::draw(CDrawContext* context)
{
    drawBack(context);
    float x = 0, y = 0;
    calculateXY(value, x, y);
    CCoord handle = getHandleSize();
    CRect handleRect(0, 0, handle, handle);
    handleRect.offset(viewSize.left + static_cast<CCoord>(x) * (getWidth() - handle),
                      viewSize.top + static_cast<CCoord>(y) * (getHeight() - handle));
    context->setFillColor(getFontColor());
    context->drawEllipse(handleRect, kDrawFilled);
    setDirty(false);
}

CMouseEventResult CXYPad::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    return onMouseMoved(where, buttons);
}

CMouseEventResult CXYPad::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!isEditing() || !buttons.isLeftButton()) return kMouseEventNotHandled;
    // With stopTrackingOnMouseExit, leaving the view ends the edit and asks for no more move
    // events.
    if (stopTrackingOnMouseExit && !getViewSize().pointInside(where)) {
        endEdit();
        return kMouseMoveEventHandledButDontNeedMoreEvents;
    }
    float x = 0, y = 0;
    pointToXY(where, x, y);
    float previous = value;
    // Clamped to 0..1 before packing, so a pointer outside the view pins the handle to the nearest
    // edge.
    setValue(calculateValue(std::clamp(x, 0.f, 1.f), std::clamp(y, 0.f, 1.f)));
    reportDrag(previous);
    return kMouseEventHandled;
}

CMouseEventResult CXYPad::onMouseUp(CPoint&, const CButtonState&) { return endDrag(); }

}  // namespace VSTGUI
