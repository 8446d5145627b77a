/*
 * Pairs one parameter copy with the controls bound to its id, and holds a reference on each
 * control from addControl until removeControl or destruction. pushValueToControls stores the value
 * and then calls showValue for each bound control, which draws it according to the control's kind.
 * Labels get the display text, menus are refilled and set, and axis pairs rewrite only the axis
 * that belongs to this id. Meters are skipped, and any other control takes the normalized value.
 */
#include "ParameterBinding.h"

#include "AxisPairControl.h"

#include "lib/controls/COptionMenu.h"
#include "lib/controls/CTextLabel.h"
#include "lib/controls/CVuMeter.h"

#include <algorithm>
#include <cmath>

using namespace VSTGUI;

// The base is copy-constructed from the kernel parameter when there is one and default-constructed
// otherwise; withParameter records which, and it decides whether controls get a default value.
ParameterBinding::ParameterBinding(CControl* firstControl, const PluginParameter* copy)
    : PluginParameter(copy ? PluginParameter(*copy) : PluginParameter()),
      withParameter(copy != nullptr)
{
    addControl(firstControl);
}

ParameterBinding::~ParameterBinding()
{
    for (CControl* control : controls) control->forget();
}

void ParameterBinding::addControl(CControl* control)
{
    if (control == nullptr || hasControl(control)) return;
    control->remember();
    controls.push_back(control);
    if (withParameter) control->setDefaultValue(static_cast<float>(normalizedDefault()));
}

void ParameterBinding::removeControl(CControl* control)
{
    auto found = std::find(controls.begin(), controls.end(), control);
    if (found == controls.end()) return;
    controls.erase(found);
    control->forget();
}

bool ParameterBinding::hasControl(const CControl* control) const
{
    return std::find(controls.begin(), controls.end(), control) != controls.end();
}

void ParameterBinding::pushValueToControls(float actualValue, CControl* originator)
{
    // The value is not stored either, so it is dropped rather than applied later.
    if (originator == nullptr &&
        std::any_of(controls.begin(), controls.end(), [](CControl* c) { return c->isEditing(); }))
        return;
    storeValue(actualValue);
    // Each SharedPointer keeps its control alive through the sub-listener loop, even when
    // following a control unbinds it and releases this binding's reference.
    std::vector<SharedPointer<CControl>> shown;
    for (CControl* control : controls) {
        if (control == originator) continue;
        showValue(control);
        shown.emplace_back(control);
    }
    // Views that follow a control (the page container follows the page
    // switch) catch up; the originator told its own when the user moved it.
    // Following may rebuild views, binding and unbinding controls of this
    // binding, so only once every control shows the value, and only those
    // still bound.
    for (const SharedPointer<CControl>& control : shown)
        if (hasControl(control)) control->notifySubListeners();
}

void ParameterBinding::showValue(CControl* control)
{
    if (dynamic_cast<CVuMeter*>(control)) return;
    if (auto* label = dynamic_cast<CTextLabel*>(control)) {
        label->setText(displayText());
    } else if (auto* menu = dynamic_cast<COptionMenu*>(control)) {
        menu->removeAllEntry();
        for (const std::string& entry : listEntries()) menu->addEntry(entry);
        // The entries are rebuilt before the value is set, so the selected index always refers to
        // the parameter's current list.
        menu->setValue(value());
    } else if (auto* pad = dynamic_cast<IAxisPairControl*>(control)) {
        XYPadValue axes = XYPadValue::decode(control->getValue());
        float x = axes.x;
        // The pad's y grows downwards while the parameter's grows upwards, so y is flipped here
        // and flipped back when encoding. For example, a pad y of 0.2 stands for a parameter value
        // of 0.8.
        float y = 1.f - axes.y;
        if (pad->getXTag() == controlId()) x = static_cast<float>(normalizedValue());
        if (pad->getYTag() == controlId()) y = static_cast<float>(normalizedValue());
        // A new pad value is written only when both axes have an id and the pad is not being
        // edited; the pad is still redrawn in every case.
        if (pad->getXTag() >= 0 && pad->getYTag() >= 0 && !control->isEditing())
            control->setValue(XYPadValue::encode(x, 1.f - y));
    } else if (!control->isEditing()) {
        control->setValueNormalized(static_cast<float>(normalizedValue()));
    }
    control->invalid();
}
