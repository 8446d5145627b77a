/*
 * Implements knob mouse, wheel and key handling and the filmstrip knob. onMouseDown fixes the drag
 * style from the frame's knob mode and Alt, and records the press point and value in the drag
 * record. onMouseMoved then turns each pointer position into a value in that style and passes the
 * old value to reportDrag. valueFromPoint maps angles to values for both circular styles.
 * CAnimKnob draws the frame of its background bitmap that the normalised value selects.
 */
#include "CKnob.h"

#include "../CFrame.h"
#include "../VSTGUIEditorInterface.h"

#include <cmath>
#include <numbers>

namespace VSTGUI {

namespace {

// Radians per degree; kLinearRange is the pixel distance that covers the whole value range in
// linear mode.
constexpr float kDegrees = std::numbers::pi_v<float> / 180.f;
constexpr float kLinearRange = 200.f;

}  // namespace

CKnobBase::CKnobBase(const CRect& size, IControlListener* knobListener, int32_t knobTag,
                     CBitmap* background)
    : CControl(size, knobListener, knobTag, background),
      startAngle(135.f * kDegrees),
      rangeAngle(270.f * kDegrees)
{
}

int32_t CKnobBase::effectiveKnobMode() const
{
    int32_t mode = getFrame() ? getFrame()->getKnobMode() : -1;
    // No frame, the -1 default and any unknown mode all fall back to circular.
    return mode == kLinearMode || mode == kRelativCircularMode ? mode : kCircularMode;
}

float CKnobBase::valueFromPoint(const CPoint& point) const
{
    double half = static_cast<double>(rangeAngle) * 0.5;
    double middleAngle = static_cast<double>(startAngle) + half;
    double dx = point.x - getWidth() / 2.;
    double dy = point.y - getHeight() / 2.;
    // Angle from the middle of the sweep, wrapped into [-pi, pi) so the wrap falls in the gap.
    // With the default 135 and 270 degrees the middle is 12 o'clock. A point right of the centre
    // has atan2 0, alpha -270 wraps to 90, and (90 + 135) / 270 gives 0.83.
    double alpha = std::atan2(dy, dx) - middleAngle;
    while (alpha >= std::numbers::pi) alpha -= 2 * std::numbers::pi;
    while (alpha < -std::numbers::pi) alpha += 2 * std::numbers::pi;
    double normalized = rangeAngle == 0.f ? 0. : (alpha + half) / static_cast<double>(rangeAngle);
    normalized = std::clamp(normalized, 0., 1.);
    return vmin + static_cast<float>(normalized) * getRange();
}

CMouseEventResult CKnobBase::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    beginEdit();
    // beginEdit comes first so a reset by checkDefaultValue falls between beginEdit and endEdit;
    // the press then asks for no further events.
    if (checkDefaultValue(buttons)) {
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    int32_t mode = effectiveKnobMode();
    bool alt = (buttons & kAlt) != 0;
    drag = Drag();
    drag.firstPoint = where;
    drag.startValue = value;
    drag.entryState = value;
    drag.oldButton = buttons;
    drag.linear = (mode == kLinearMode) != alt;
    drag.relative = mode == kRelativCircularMode && !alt;
    if (drag.linear) {
        drag.range = kLinearRange * ((buttons & kZoomModifier) ? zoomFactor : 1.f);
        drag.coefficient = getRange() / drag.range;
        drag.lastPoint = where;
        return kMouseEventHandled;
    }
    CPoint local(where);
    local.offset(-viewSize.left, -viewSize.top);
    drag.lastAngleValue = valueFromPoint(local);
    if (drag.relative) {
        drag.lastPoint = where;
        return kMouseEventHandled;
    }
    // Absolute circular: the value jumps to the pressed angle. drag.lastPoint was reset to (-1,
    // -1), so the duplicate-point check does not swallow this call.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CKnobBase::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!isEditing() || !(buttons & kLButton)) return kMouseEventNotHandled;
    if (where == drag.lastPoint) return kMouseEventHandled;
    drag.lastPoint = where;
    float previous = value;
    if (drag.linear) {
        // Pixels moved up plus pixels moved right since the press. For example, (10, 50) to (20,
        // 30) gives 20 + 10 = 30, worth 0.15 for a 0 to 1 range at 1 / 200 per pixel.
        auto diff =
            static_cast<float>((drag.firstPoint.y - where.y) + (where.x - drag.firstPoint.x));
        if (buttons != drag.oldButton) {
            // The modifier changed: continue from the current value at the new speed.
            drag.range = kLinearRange * ((buttons & kZoomModifier) ? zoomFactor : 1.f);
            float coefficient = getRange() / drag.range;
            // Rebases entryState so that entryState + diff * coefficient is unchanged at this
            // diff, so switching speed causes no jump.
            drag.entryState += diff * (drag.coefficient - coefficient);
            drag.coefficient = coefficient;
            drag.oldButton = buttons;
        }
        value = drag.entryState + diff * drag.coefficient;
        bounceValue();
    } else {
        CPoint local(where);
        local.offset(-viewSize.left, -viewSize.top);
        float angleValue = valueFromPoint(local);
        float half = getRange() * 0.5f;
        if (drag.relative) {
            float delta = angleValue - drag.lastAngleValue;
            drag.lastAngleValue = angleValue;
            // A step of half the range or more means the pointer crossed the gap between the
            // sweep's ends, so the step is dropped instead of flipping the value.
            if (std::abs(delta) < half) value += delta;
            bounceValue();
        } else {
            value = angleValue;
            // For a 0 to 1 range, a previous 0.1 and a new angle value of 0.95 rise by 0.85 > 0.5.
            // The pointer crossed the gap from the low end, so the value stays at vmin.
            if (value - previous > half)
                value = vmin;
            else if (previous - value > half)
                value = vmax;
        }
    }
    reportDrag(previous);
    return kMouseEventHandled;
}

CMouseEventResult CKnobBase::onMouseUp(CPoint&, const CButtonState&) { return endDrag(); }

bool CKnobBase::onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
                        const CButtonState& buttons)
{
    return stepByWheel(distance, buttons);
}

int32_t CKnobBase::onKeyDown(VstKeyCode& keyCode)
{
    float step = keyCode.virt == VKEY_UP || keyCode.virt == VKEY_RIGHT    ? 1.f
                 : keyCode.virt == VKEY_DOWN || keyCode.virt == VKEY_LEFT ? -1.f
                                                                          : 0.f;
    if (step == 0.f) return -1;
    float distance = step;
    // distance is a local because onWheel takes it by reference; Shift is passed on as the wheel's
    // modifier.
    onWheel(CPoint(), kMouseWheelAxisY, distance,
            (keyCode.modifier & MODIFIER_SHIFT) ? CButtonState(kShift) : CButtonState());
    return 1;
}

CAnimKnob::CAnimKnob(const CRect& size, IControlListener* knobListener, int32_t knobTag,
                     CBitmap* background, const CPoint& offset)
    : CKnobBase(size, knobListener, knobTag, nullptr)
{
    backOffset = offset;
    // The height is set before the background, so countFrames, which both setters call, counts
    // with the view height as the frame height.
    setHeightOfOneImage(size.getHeight());
    setBackground(background);
}

CAnimKnob::CAnimKnob(const CRect& size, IControlListener* knobListener, int32_t knobTag,
                     int32_t frameCount, CCoord frameHeight, CBitmap* background,
                     const CPoint& offset)
    : CKnobBase(size, knobListener, knobTag, nullptr)
{
    backOffset = offset;
    IMultiBitmapControl::setHeightOfOneImage(frameHeight);
    setNumSubPixmaps(frameCount);
    // The qualified calls skip CAnimKnob's overrides, so countFrames is not run here and the given
    // frame count is the one set.
    CKnobBase::setBackground(background);
}

void CAnimKnob::setBackground(CBitmap* background)
{
    CKnobBase::setBackground(background);
    countFrames(background);
}

void CAnimKnob::setHeightOfOneImage(const CCoord& height)
{
    IMultiBitmapControl::setHeightOfOneImage(height);
    countFrames(getBackground());
}

CCoord CAnimKnob::frameOffsetFor(float normalized) const
{
    if (heightOfOneImage <= 0 || subPixmaps <= 0) return 0;
    float v = inverseBitmap ? 1.f - normalized : normalized;
    if (v < 0.f) return 0;
    double offset = std::floor(heightOfOneImage * (subPixmaps - 1) * static_cast<double>(v));
    // For height 30, 11 frames and v 0.52: floor(30 * 10 * 0.52) = 156, minus 156 mod 30 gives
    // 150, the top of frame 5.
    return offset - std::fmod(offset, heightOfOneImage);
}

void CAnimKnob::draw(CDrawContext* context)
{
    if (CBitmap* bitmap = getBackground())
        bitmap->draw(context, viewSize,
                     CPoint(backOffset.x, backOffset.y + frameOffsetFor(getValueNormalized())));
    setDirty(false);
}

}  // namespace VSTGUI
