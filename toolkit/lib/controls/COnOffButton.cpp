/*
 * Two bitmap-driven buttons: COnOffButton flips between its minimum and maximum on a left click,
 * Return or Space, and CKickButton holds its maximum only while a left-button press stays inside
 * it. Both choose the bitmap frame by comparing the value with the maximum, stepping down one
 * frame height at the maximum. Value changes are reported to the listener between beginEdit and
 * endEdit.
 */
#include "COnOffButton.h"

namespace VSTGUI {

COnOffButton::COnOffButton(const CRect& size, IControlListener* listener, int32_t tag,
                           CBitmap* background, int32_t)
    : CControl(size, listener, tag, background)
{
    // One frame is the full view height, so the "on" frame sits directly below the "off" frame in
    // the bitmap.
    setHeightOfOneImage(size.getHeight());
    setWantsFocus(true);
}

void COnOffButton::draw(CDrawContext* context)
{
    if (CBitmap* bitmap = getBackground()) {
        // Example: with a frame height of 20 and the value at the maximum, drawing starts at
        // backOffset.y + 20; any other value draws the first frame.
        CCoord offset = value == getMax() ? heightOfOneImage : 0;
        bitmap->draw(context, viewSize, CPoint(backOffset.x, backOffset.y + offset));
    }
    setDirty(false);
}

void COnOffButton::toggle()
{
    // Any value other than the maximum, including one between the limits, goes to the maximum.
    value = value == getMax() ? getMin() : getMax();
    invalid();
    beginEdit();
    valueChanged();
    endEdit();
}

CMouseEventResult COnOffButton::onMouseDown(CPoint&, const CButtonState& buttons)
{
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    toggle();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

int32_t COnOffButton::onKeyDown(VstKeyCode& keyCode)
{
    // Returning -1 leaves other keys to other handlers; 1 marks the key as consumed.
    if (keyCode.virt != VKEY_RETURN && keyCode.virt != VKEY_SPACE) return -1;
    toggle();
    return 1;
}

CKickButton::CKickButton(const CRect& size, IControlListener* listener, int32_t tag,
                         CBitmap* background, const CPoint& offset)
    : CKickButton(size, listener, tag, size.getHeight(), background, offset)
{
}

CKickButton::CKickButton(const CRect& size, IControlListener* listener, int32_t tag,
                         CCoord frameHeight, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background)
{
    backOffset = offset;
    setHeightOfOneImage(frameHeight);
    setWantsFocus(true);
}

void CKickButton::draw(CDrawContext* context)
{
    if (CBitmap* bitmap = getBackground()) {
        CCoord offset = value == getMax() ? heightOfOneImage : 0;
        bitmap->draw(context, viewSize, CPoint(backOffset.x, backOffset.y + offset));
    }
    setDirty(false);
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    entryState = value;
    beginEdit();
    // Running the move handler at once sets the pressed state for the starting point.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    // Only a press that began in onMouseDown, which started the edit, is followed.
    if (!isEditing()) return kMouseEventNotHandled;
    if (buttons.isLeftButton()) {
        float previous = value;
        value = getViewSize().pointInside(where) ? getMax() : getMin();
        // Only a change to the maximum is reported here: leaving the view drops to the minimum
        // silently, and re-entering reports again.
        if (value != previous && value == getMax()) valueChanged();
        if (isDirty()) invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint&, const CButtonState&)
{
    if (!isEditing()) return kMouseEventNotHandled;
    // The release always returns to the minimum; the change is reported only when the button was
    // pressed at that moment.
    bool wasPressed = value == getMax();
    value = getMin();
    if (wasPressed) valueChanged();
    if (isDirty()) invalid();
    endEdit();
    return kMouseEventHandled;
}

}  // namespace VSTGUI
