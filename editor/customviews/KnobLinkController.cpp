/*
 * Relays a knob group's events to the parent controller and, while the link button is on, copies a
 * moved knob's normalized value to the rest of the group; verifyView collects the group as the
 * description builds it.
 */
#include "KnobLinkController.h"

#include "lib/controls/CKnob.h"
#include "lib/controls/CTextButton.h"

#include <algorithm>

namespace VSTGUI {

void KnobLinkController::valueChanged(CControl* control)
{
    // The switch, each copied knob and the moved control are all reported to the parent, and a
    // knob outside the group is forwarded unchanged.
    if (control == linkSwitch) {
        linked = control->getValueNormalized() != 0.f;
    } else if (linked) {
        auto found = std::find(linkedKnobs.begin(), linkedKnobs.end(), control);
        if (found != linkedKnobs.end()) {
            for (CAnimKnob* knob : linkedKnobs) {
                if (knob == control) continue;
                knob->setValueNormalized(control->getValueNormalized());
                parent->valueChanged(knob);
                knob->invalid();
            }
        }
    }
    parent->valueChanged(control);
}

// The GUI binds only controls that report to it, so for the tag callbacks
// the control is lent to the GUI and then taken back.
void KnobLinkController::controlTagWillChange(CControl* control)
{
    // The listener is restored after the call, so later events come back here.
    control->setListener(parent);
    parent->controlTagWillChange(control);
    control->setListener(this);
}

void KnobLinkController::controlTagDidChange(CControl* control)
{
    control->setListener(parent);
    parent->controlTagDidChange(control);
    control->setListener(this);
}

CView* KnobLinkController::verifyView(CView* view, const UIAttributes&, const IUIDescription*)
{
    // Any text button becomes the link switch, the last one verified winning, and sets linked from
    // its current value; any animated knob joins the group.
    if (auto* button = dynamic_cast<CTextButton*>(view)) {
        linkSwitch = button;
        linked = button->getValueNormalized() != 0.f;
    } else if (auto* knob = dynamic_cast<CAnimKnob*>(view)) {
        linkedKnobs.push_back(knob);
    }
    return view;
}

}  // namespace VSTGUI
