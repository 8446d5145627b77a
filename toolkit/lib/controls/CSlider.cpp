/*
 * Implements a slider whose handle position along the track maps the control's normalized value to
 * pixels and back. handleSize and travel define the geometry. getHandleRect turns the value into
 * the handle rectangle used by draw and by the mouse-down hit test, and normalizedFromPosition
 * inverts that mapping for the mouse handlers. Drag state lives in `drag`: onMouseDown resets and
 * seeds it, each onMouseMoved reads and updates it, and the edit begun on mouse-down is closed by
 * endDrag on mouse up. CHorizontalSlider and CVerticalSlider only force the orientation bits of
 * the style.
 */
#include "CSlider.h"

#include <algorithm>

namespace VSTGUI {

namespace {

// Handle thickness along the track when no loaded handle bitmap exists; across the track the
// handle fills the slider.
constexpr CCoord kDefaultHandleExtent = 10;

}  // namespace

CSlider::CSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t, int32_t,
                 CBitmap* handle, CBitmap* background, const CPoint& offset, int32_t style)
    : CControl(size, listener, tag, background), handleBitmap(handle), sliderStyle(style)
{
    backOffset = offset;
    setWantsFocus(true);
}

void CSlider::setHandle(CBitmap* handle)
{
    handleBitmap = handle;
    setDirty();
}

CPoint CSlider::handleSize() const
{
    // A handle bitmap that is set but not loaded is treated like no bitmap, so the geometry does
    // not depend on its size.
    if (handleBitmap && handleBitmap->isLoaded()) return handleBitmap->getSize();
    return isHorizontal() ? CPoint(kDefaultHandleExtent, getHeight())
                          : CPoint(getWidth(), kDefaultHandleExtent);
}

CCoord CSlider::travel() const
{
    CPoint handle = handleSize();
    // Pixels the handle can move, which is the view length minus the handle length. It is clamped
    // to at least 1 so that callers dividing by it never divide by zero or by a negative length;
    // for example, a 100-wide slider with a 120-wide handle still yields 1.
    CCoord extent = isHorizontal() ? getWidth() - handle.x : getHeight() - handle.y;
    return std::max<CCoord>(extent, 1);
}

CRect CSlider::getHandleRect() const
{
    CPoint handle = handleSize();
    // Example: width 110 and handle 10 give a travel of 100. Value 0.25 puts the handle 25 px from
    // the left, or 75 px when the minimum sits at the far edge.
    CCoord position = static_cast<CCoord>(getValueNormalized()) * travel();
    if (minimumAtFarEdge()) position = travel() - position;
    // The rect starts at the view's top-left with the handle's size, is moved along the track, and
    // is centred across it.
    CRect rect(viewSize.getTopLeft(), handle);
    if (isHorizontal())
        rect.offset(position, (getHeight() - handle.y) / 2.);
    else
        rect.offset((getWidth() - handle.x) / 2., position);
    return rect.offset(handleOffset);
}

void CSlider::draw(CDrawContext* context)
{
    if (CBitmap* background = getBackground()) {
        background->draw(context, viewSize, backOffset);
    } else {
        context->setFillColor(backColor);
        context->drawRect(viewSize, kDrawFilled);
        context->setFrameColor(frameColor);
        context->drawRect(viewSize, kDrawStroked);
    }
    CRect handle = getHandleRect();
    if (handleBitmap && handleBitmap->isLoaded()) {
        handleBitmap->draw(context, handle);
    } else {
        context->setFillColor(valueColor);
        context->drawRect(handle, kDrawFilled);
    }
    setDirty(false);
}

float CSlider::normalizedFromPosition(const CPoint& where) const
{
    CPoint handle = handleSize();
    // Half the handle is subtracted so the pointer maps to the handle's centre. In the 110/10
    // example, x = left + 30 gives (30 - 5) / 100 = 0.25.
    double position = isHorizontal() ? where.x - viewSize.left - handle.x / 2.
                                     : where.y - viewSize.top - handle.y / 2.;
    double normalized = position / travel();
    if (minimumAtFarEdge()) normalized = 1. - normalized;
    // A pointer beyond either end pins the value to 0 or 1.
    return static_cast<float>(std::clamp(normalized, 0., 1.));
}

CMouseEventResult CSlider::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    // When checkDefaultValue reports the click as handled, the edit is closed at once and no move
    // or up events are requested.
    if (checkDefaultValue(buttons)) {
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // Each press starts with a fresh drag, so grabOffset from an earlier drag cannot leak in.
    drag = Drag();
    drag.lastPoint = where;
    drag.oldButtons = buttons;
    if (getHandleRect().pointInside(where)) {
        // A click on the handle keeps the gap between value and pointer, so later moves shift the
        // value without a jump.
        drag.grabOffset = getValueNormalized() - normalizedFromPosition(where);
    } else {
        float previous = value;
        // A click elsewhere jumps the value under the pointer, and grabOffset stays 0, so the
        // handle centre then follows the pointer.
        setValueNormalized(normalizedFromPosition(where));
        reportDrag(previous);
    }
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!isEditing() || !(buttons & kLButton)) return kMouseEventNotHandled;
    float previous = value;
    if (buttons & kZoomModifier) {
        // Fine adjustment: the pointer's movement counts zoomFactor times less.
        float delta = normalizedFromPosition(where) - normalizedFromPosition(drag.lastPoint);
        setValueNormalized(getValueNormalized() + delta / zoomFactor);
        // grabOffset is recomputed after each fine step, so releasing the modifier mid-drag
        // continues from the current value instead of jumping back.
        drag.grabOffset = getValueNormalized() - normalizedFromPosition(where);
    } else {
        // The coarse drag is absolute: pointer position plus the offset captured when the handle
        // was grabbed.
        setValueNormalized(normalizedFromPosition(where) + drag.grabOffset);
    }
    drag.lastPoint = where;
    reportDrag(previous);
    return kMouseEventHandled;
}

CMouseEventResult CSlider::onMouseUp(CPoint&, const CButtonState&) { return endDrag(); }

bool CSlider::onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
                      const CButtonState& buttons)
{
    return stepByWheel(distance, buttons);
}

CHorizontalSlider::CHorizontalSlider(const CRect& size, IControlListener* listener, int32_t tag,
                                     int32_t minPosition, int32_t maxPosition, CBitmap* handle,
                                     CBitmap* background, const CPoint& offset, int32_t style)
    : CSlider(size, listener, tag, minPosition, maxPosition, handle, background, offset,
              (style & ~kVertical) | kHorizontal)
{
}

CVerticalSlider::CVerticalSlider(const CRect& size, IControlListener* listener, int32_t tag,
                                 int32_t minPosition, int32_t maxPosition, CBitmap* handle,
                                 CBitmap* background, const CPoint& offset, int32_t style)
    : CSlider(size, listener, tag, minPosition, maxPosition, handle, background, offset,
              (style & ~kHorizontal) | kVertical)
{
}

}  // namespace VSTGUI
