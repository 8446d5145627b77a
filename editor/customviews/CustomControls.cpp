/*
 * Mouse handling for the library's extended controls. A shared helper turns a left click with the
 * reset modifier into a complete default-value edit. CAnimKnobEx adds step snapping and a drag
 * that is either linear, with its speed recomputed whenever the held buttons change, or angular,
 * with a guard against wrapping past the ends. The two momentary buttons report press and release
 * according to their ButtonEventMode. In joystick mode, CXYPadEx keeps its handle inside a diamond
 * checked by an even-odd crossing test. The overridden mouse-downs begin an edit that the matching
 * mouse-up ends, or that ends at once when a knob click resets it or a joystick drag leaves the
 * pad.
 */
#include "CustomControls.h"

#include "lib/CFrame.h"

#include <algorithm>

namespace VSTGUI {

namespace {

// onlyLeftButton accepts a state only when its bits under this mask equal kLButton alone, so any
// other bit inside the mask rejects the click while bits outside it are ignored.
constexpr int32_t kAnyButtonMask = 0x30E;
// Pixels of linear drag for the knob's whole value range; the fine-adjust modifier scales it by
// the zoom factor in startLinearRange.
constexpr float kKnobDragPixels = 200.f;

bool onlyLeftButton(const CButtonState& buttons) { return (buttons & kAnyButtonMask) == kLButton; }

bool reportsPress(ButtonEventMode mode)
{
    return mode == ButtonEventMode::BothEdges || mode == ButtonEventMode::PressOnly;
}

bool reportsRelease(ButtonEventMode mode)
{
    return mode == ButtonEventMode::BothEdges || mode == ButtonEventMode::ReleaseOnly;
}

}  // namespace

// Returning false leaves the click to the caller: a wrong button, a modifier set that is not
// exactly the reset key (Control plus Shift does not count), or a value already at the default, so
// no empty edit is sent.
bool resetToDefaultOnClick(CControl& control, const CButtonState& buttons, bool remap)
{
    const int32_t resetModifier = remap ? kAlt : kControl;
    if (!onlyLeftButton(buttons) || buttons.getModifierState() != resetModifier ||
        control.getDefaultValue() == control.getValue())
        return false;
    // The begin, set, report, end order gives the listener the reset as one complete edit.
    control.beginEdit();
    control.setValue(control.getDefaultValue());
    control.valueChanged();
    control.endEdit();
    return true;
}

// --- CAnimKnobEx -----------------------------------------------------------------

CAnimKnobEx::CAnimKnobEx(const CRect& size, IControlListener* listener, int32_t tag,
                         int32_t frameCount, CCoord frameHeight, CBitmap* background,
                         const CPoint& offset, bool switchModeOn)
    : CAnimKnob(size, listener, tag, frameCount, frameHeight, background, offset),
      switchMode(switchModeOn)
{
}

// Truncation moves the value down to the step at or below it: with 4 steps and a normalized 0.6,
// trunc(2.4) = 2 gives 0.5, stored as min + 0.5 × range. Zero or negative steps would divide by
// zero, hence the early return.
void CAnimKnobEx::snapToSwitchSteps()
{
    if (!switchMode || switchSteps <= 0.f) return;
    const float snapped = std::trunc(getValueNormalized() * switchSteps) / switchSteps;
    // Writes the member directly rather than through setValue, which itself calls this function,
    // so nothing is reported to the listener here.
    value = getMin() + snapped * getRange();
}

void CAnimKnobEx::setValue(float newValue)
{
    CAnimKnob::setValue(newValue);
    snapToSwitchSteps();
}

void CAnimKnobEx::draw(CDrawContext* context)
{
    // Values reached by dragging are written straight to the member, so they are snapped only
    // here, just before drawing.
    snapToSwitchSteps();
    CAnimKnob::draw(context);
}

bool CAnimKnobEx::checkDefaultValue(CButtonState buttons)
{
    return resetToDefaultOnClick(*this, buttons, remapModifiers);
}

void CAnimKnobEx::startLinearRange(const CButtonState& buttons)
{
    const int32_t fineModifier = remapModifiers ? kControl : kShift;
    // Example: with fine adjust and a zoom factor of 10 the range is 2000 pixels, so a knob with a
    // range of 1 moves 0.0005 per pixel instead of 0.005.
    drag.range = kKnobDragPixels * ((buttons & fineModifier) ? getZoomFactor() : 1.f);
    drag.coefficient = getRange() / drag.range;
}

CMouseEventResult CAnimKnobEx::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!onlyLeftButton(buttons)) return kMouseEventNotHandled;
    beginEdit();
    // On a reset, the edit opened above is closed at once and no move or up events are requested.
    if (checkDefaultValue(buttons)) {
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // A fresh Drag puts lastPoint at (-1, -1), so the first move is not skipped as a repeat of the
    // previous point.
    drag = Drag();
    drag.firstPoint = where;
    drag.startValue = value;
    drag.entryValue = value;
    drag.coefficient = getRange() / drag.range;
    drag.buttonState = buttons;
    const bool alt = (buttons & kAlt) != 0;
    const bool linearMode = effectiveKnobMode() == kLinearMode;
    // Alt inverts the knob's configured mode: linear mode with Alt drags angularly, and any other
    // mode with Alt drags linearly.
    drag.linear = linearMode != alt;
    if (drag.linear) {
        startLinearRange(buttons);
        return kMouseEventHandled;
    }
    // An angular drag jumps to the clicked point at once by running the move handler.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CAnimKnobEx::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!isEditing()) return kMouseEventNotHandled;
    if (!(buttons & kLButton)) return kMouseEventHandled;
    // Repeated events at the same point change nothing.
    if (where == drag.lastPoint) return kMouseEventHandled;
    drag.lastPoint = where;
    const float previous = value;
    float next = value;
    if (drag.linear) {
        // Example: after dragging 50 pixels at 0.005 per pixel, pressing the fine key restarts
        // from the current value and point at the finer speed, so the 50 pixels already covered
        // are not applied again at the new rate.
        if (static_cast<int32_t>(buttons) != drag.buttonState) {
            // A modifier changed mid-drag: continue from here at the new speed.
            drag.buttonState = buttons;
            startLinearRange(buttons);
            drag.startValue = value;
            drag.firstPoint = where;
        }
        // Right and up both increase the value: 10 pixels right and 5 up count as 15 pixels,
        // +0.075 at 0.005 per pixel, while left or down subtracts.
        const CCoord moved = (where.x - drag.firstPoint.x) + (drag.firstPoint.y - where.y);
        next = drag.startValue + drag.coefficient * static_cast<float>(moved);
    } else {
        CPoint local(where);
        local.offset(-viewSize.left, -viewSize.top);
        next = valueFromPoint(local);
        // A jump of more than half the range means the pointer crossed the gap between the arc's
        // ends, so the value pins to the end it came from instead of wrapping: from near the
        // maximum, a reading near the minimum gives the maximum.
        if (next - value > getRange() / 2.f)
            next = getMin();
        else if (value - next > getRange() / 2.f)
            next = getMax();
    }
    // The clamped value is compared with the old one, so the listener hears only real changes.
    value = std::clamp(next, getMin(), getMax());
    if (value != previous) valueChanged();
    if (isDirty()) invalid();
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnobEx::onMouseUp(CPoint&, const CButtonState&)
{
    // Ends only an edit that is still open, because the reset path has already closed its own.
    if (isEditing()) endEdit();
    return kMouseEventHandled;
}

// --- CKickButtonEx ---------------------------------------------------------------

CMouseEventResult CKickButtonEx::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!onlyLeftButton(buttons)) return kMouseEventNotHandled;
    // A press always sets the value to 1 and records it as the entry value; the press is reported
    // only in BothEdges or PressOnly mode.
    value = 1.f;
    entryValue = 1.f;
    beginEdit();
    if (reportsPress(eventMode) && value != 0.f) valueChanged();
    if (isDirty()) invalid();
    // The base move handler then tracks the pointer while the button is held.
    return CKickButton::onMouseMoved(where, buttons);
}

CMouseEventResult CKickButtonEx::onMouseUp(CPoint&, const CButtonState&)
{
    // A release returns to the minimum and is reported in BothEdges or ReleaseOnly mode.
    value = getMin();
    if (reportsRelease(eventMode)) valueChanged();
    if (isDirty()) invalid();
    if (isEditing()) endEdit();
    return kMouseEventHandled;
}

// --- TextButtonEx ----------------------------------------------------------------

void TextButtonEx::draw(CDrawContext* context)
{
    drawButton(context, value > 0.5f);
    setDirty(false);
}

CMouseEventResult TextButtonEx::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!onlyLeftButton(buttons)) return kMouseEventNotHandled;
    // A kick-style button starts each press from the pressed value, while an on/off button keeps
    // its current value as the entry value to toggle from.
    if (getStyle() == kKickStyle) {
        value = 1.f;
        entryValue = 1.f;
    } else {
        entryValue = value;
    }
    beginEdit();
    if (getStyle() == kKickStyle && reportsPress(eventMode)) valueChanged();
    return onMouseMoved(where, buttons);
}

CMouseEventResult TextButtonEx::onMouseMoved(CPoint& where, const CButtonState&)
{
    if (!isEditing()) return kMouseEventNotHandled;
    const bool inside = getViewSize().pointInside(where);
    // away is the end opposite the entry value and pressed is the entry's own end. A kick button
    // shows pressed only while the pointer is inside, and an on/off button always takes the
    // opposite end, so releasing it anywhere toggles it.
    const float away = getMin() == entryValue ? getMax() : getMin();
    const float pressed = getMin() == entryValue ? getMin() : getMax();
    if (!inside || getStyle() == kOnOffStyle)
        value = away;
    else
        value = pressed;
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult TextButtonEx::onMouseUp(CPoint&, const CButtonState&)
{
    if (!isEditing()) return kMouseEventNotHandled;
    // A kick release always differs from its entry value of 1, so it takes the else branch: back
    // to the minimum, reported only in BothEdges or ReleaseOnly mode.
    if (getStyle() == kKickStyle) value = 0.f;
    if (value != entryValue) {
        entryValue = value;
        // An on/off toggle is reported whatever the event mode.
        if (getStyle() == kOnOffStyle) {
            valueChanged();
        } else {
            value = getMin();
            if (reportsRelease(eventMode)) {
                valueChanged();
                setDirty();
            }
        }
    }
    if (isDirty()) invalid();
    endEdit();
    return kMouseEventHandled;
}

// --- CXYPadEx --------------------------------------------------------------------

bool CXYPadEx::insideJoystick(float x, float y) const
{
    // Casts a ray to the right of the point and flips inside at each diamond edge it crosses. The
    // centre (0.5, 0.5) crosses only the lower-right edge and is inside; the corner (0, 0) crosses
    // both upper edges and is outside.
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        if ((cornersY[i] > y) != (cornersY[j] > y) &&
            x < (cornersX[j] - cornersX[i]) * (y - cornersY[i]) / (cornersY[j] - cornersY[i]) +
                    cornersX[i])
            inside = !inside;
    }
    return inside;
}

void CXYPadEx::setValue(float newValue)
{
    if (!joystickMode) {
        CXYPad::setValue(newValue);
        return;
    }
    float x = 0.f, y = 0.f;
    calculateXY(newValue, x, y);
    if (isEditing()) y = 1.f - y;
    // A value outside the diamond is dropped, and the pad keeps the value it had.
    if (insideJoystick(x, y)) CXYPad::setValue(XYPadValue::encode(x, 1.f - y));
}

void CXYPadEx::draw(CDrawContext* context)
{
    if (!joystickMode) {
        CXYPad::draw(context);
        return;
    }
    const CRect& r = getViewSize();
    std::vector<CPoint> diamond;
    for (int i = 0; i < 4; ++i)
        diamond.emplace_back(r.left + static_cast<double>(cornersX[i]) * r.getWidth(),
                             r.top + static_cast<double>(cornersY[i]) * r.getHeight());
    // The diamond is filled, outlined and crossed by the centre lines before the handle, so the
    // handle draws on top.
    context->setFillColor(getBackColor());
    context->drawPolygon(diamond, kDrawFilled);
    context->setFrameColor(getFrameColor());
    context->drawPolygon(diamond, kDrawStroked);
    context->drawLine(CPoint(r.left, r.getCenter().y), CPoint(r.right, r.getCenter().y));
    context->drawLine(CPoint(r.getCenter().x, r.top), CPoint(r.getCenter().x, r.bottom));
    float x = 0.f, y = 0.f;
    calculateXY(value, x, y);
    const CCoord handle = getHandleSize();
    CRect handleRect(0, 0, handle, handle);
    // The handle's top-left corner moves over the width minus the handle size, so at x = 1 it sits
    // flush with the right edge; y is flipped because value y grows upward.
    handleRect.offset(r.left + static_cast<double>(x) * (r.getWidth() - handle),
                      r.top + static_cast<double>(1.f - y) * (r.getHeight() - handle));
    context->setFillColor(getFontColor());
    context->drawEllipse(handleRect, kDrawFilled);
    setDirty(false);
}

CMouseEventResult CXYPadEx::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!joystickMode) return CXYPad::onMouseDown(where, buttons);
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    // Shifting by half the handle size puts the pointer at the handle's centre, since draw
    // positions the handle by its top-left corner.
    const CCoord half = getHandleSize() / 2.;
    CPoint shifted(where.x - half, where.y - half);
    if (!isEditing()) beginEdit();
    return onMouseMoved(shifted, buttons);
}

CMouseEventResult CXYPadEx::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!joystickMode) return CXYPad::onMouseMoved(where, buttons);
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    // With stopTrackingOnMouseExit, leaving the view ends the edit and asks for no more move
    // events.
    if (stopTrackingOnMouseExit && !getViewSize().pointInside(where)) {
        if (isEditing()) endEdit();
        return kMouseMoveEventHandledButDontNeedMoreEvents;
    }
    float x = 0.f, y = 0.f;
    pointToXY(where, x, y);
    // Outside the diamond the last accepted position is kept, so the handle stays at the last
    // point reached inside.
    if (insideJoystick(x, y)) {
        lastX = std::clamp(x, 0.f, 1.f);
        lastY = std::clamp(y, 0.f, 1.f);
    }
    // The value is reported on every move, even when the position did not change.
    CXYPad::setValue(XYPadValue::encode(lastX, 1.f - lastY));
    valueChanged();
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CXYPadEx::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    if (!joystickMode) return CXYPad::onMouseUp(where, buttons);
    if (isEditing()) endEdit();
    return kMouseEventHandled;
}

}  // namespace VSTGUI
