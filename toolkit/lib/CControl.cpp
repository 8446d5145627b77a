/*
 * Keeps a control's value between vmin and vmax and tells others when it changes. Edits are
 * bracketed by beginEdit and endEdit, which count nesting and notify the main listener and the
 * owning frame. valueChanged notifies the main listener, then the registered sub-listeners. Wheel
 * steps and the default-value click go through the same begin, change and end sequence, and the
 * dirty state compares value with oldValue.
 */
#include "CControl.h"

#include "CFrame.h"

#include <algorithm>

namespace VSTGUI {

CControl::CControl(const CRect& size, IControlListener* listenerArgument, int32_t tagArgument,
                   CBitmap* background)
    : CView(size), controlListener(listenerArgument), controlTag(tagArgument)
{
    if (background) setBackground(background);
    setWantsFocus(true);
}

// Sub-listeners and the edit count are not in this list, so a copy takes their member defaults
// instead of the original's.
CControl::CControl(const CControl& other)
    : CView(other),
      value(other.value),
      vmin(other.vmin),
      vmax(other.vmax),
      defaultValue(other.defaultValue),
      oldValue(other.oldValue),
      wheelInc(other.wheelInc),
      backOffset(other.backOffset),
      controlListener(other.controlListener),
      controlTag(other.controlTag)
{
}

void CControl::setValue(float newValue) { value = newValue; }

void CControl::setValueNormalized(float normalized)
{
    normalized = std::clamp(normalized, 0.f, 1.f);
    // A zero range yields vmin; otherwise, with vmin 0 and a range of 10, normalized 0.3 gives 3.
    setValue(getRange() == 0.f ? vmin : vmin + normalized * getRange());
}

float CControl::getValueNormalized() const
{
    float range = getRange();
    if (range == 0.f) return 0.f;
    return (value - vmin) / range;
}

void CControl::setTag(int32_t newTag)
{
    // The listener hears of the change both before and after the tag switches.
    if (controlListener) controlListener->controlTagWillChange(this);
    controlTag = newTag;
    if (controlListener) controlListener->controlTagDidChange(this);
}

void CControl::registerControlListener(IControlListener* subListener)
{
    // Null and already registered listeners are ignored, so each appears at most once.
    if (subListener &&
        std::find(subListeners.begin(), subListeners.end(), subListener) == subListeners.end())
        subListeners.push_back(subListener);
}

void CControl::unregisterControlListener(IControlListener* subListener)
{
    std::erase(subListeners, subListener);
}

void CControl::beginEdit()
{
    ++editing;
    if (controlListener) controlListener->controlBeginEdit(this);
    if (CFrame* owner = getFrame()) owner->beginEdit(controlTag);
}

// An unmatched endEdit is ignored. The frame hears before the listener, the reverse of the order
// in beginEdit.
void CControl::endEdit()
{
    if (editing == 0) return;
    if (CFrame* owner = getFrame()) owner->endEdit(controlTag);
    if (controlListener) controlListener->controlEndEdit(this);
    --editing;
}

void CControl::valueChanged()
{
    // Holds a reference so the control outlives a listener that drops the last one.
    SharedPointer<CControl> guard(this);
    if (controlListener) controlListener->valueChanged(this);
    notifySubListeners();
}

// A listener may rebuild views when told, unregistering others (or itself):
// walk a copy, and skip any that left meanwhile.
void CControl::notifySubListeners()
{
    SharedPointer<CControl> guard(this);
    const auto others = subListeners;
    for (auto* subListener : others) {
        if (std::find(subListeners.begin(), subListeners.end(), subListener) != subListeners.end())
            subListener->valueChanged(this);
    }
}

void CControl::bounceValue()
{
    // Ordering the bounds lets an inverted range, with vmin above vmax, clamp too.
    float low = std::min(vmin, vmax);
    float high = std::max(vmin, vmax);
    value = std::clamp(value, low, high);
}

bool CControl::checkDefaultValue(CButtonState buttons)
{
    // Only a left click with exactly the default modifier counts. It returns true and consumes the
    // click even when the value is already the default.
    if (!buttons.isLeftButton() || buttons.getModifierState() != kDefaultValueModifier)
        return false;
    if (defaultValue != value) {
        beginEdit();
        setValue(defaultValue);
        valueChanged();
        endEdit();
        if (isDirty()) invalid();
    }
    return true;
}

void CControl::setDirty(bool state)
{
    CView::setDirty(state);
    // Marking dirty picks an oldValue that differs from value (0 when value is -1), so isDirty
    // reports true.
    if (state)
        oldValue = value == -1.f ? 0.f : -1.f;
    else
        oldValue = value;
}

bool CControl::isDirty() const { return oldValue != value || CView::isDirty(); }

bool CControl::onWheel(const CPoint&, const CMouseWheelAxis&, const float&, const CButtonState&)
{
    return false;
}

void IMultiBitmapControl::countFrames(const CBitmap* bitmap)
{
    // Frames count as whole images: a 300-pixel bitmap with 50-pixel images gives 6. A null bitmap
    // or a height of zero or less leaves the count unchanged.
    if (bitmap && heightOfOneImage > 0)
        subPixmaps = static_cast<int32_t>(bitmap->getHeight() / heightOfOneImage);
}

bool CControl::stepByWheel(float distance, const CButtonState& buttons)
{
    float step = distance * wheelInc;
    // With wheelInc 0.1 and distance 1 the step is 0.1, or 0.01 with the zoom modifier;
    // setValueNormalized then clamps the result.
    if (buttons & kZoomModifier) step *= 0.1f;
    setValueNormalized(getValueNormalized() + step);
    // Listeners are told only when the step actually changed something.
    if (isDirty()) {
        invalid();
        beginEdit();
        valueChanged();
        endEdit();
    }
    return true;
}

void CControl::reportDrag(float previous)
{
    if (value != previous) valueChanged();
    if (isDirty()) invalid();
}

CMouseEventResult CControl::endDrag()
{
    if (!isEditing()) return kMouseEventNotHandled;
    endEdit();
    return kMouseEventHandled;
}

}  // namespace VSTGUI
