#pragma once

// A sub-controller for a group of knobs that a text button can link: while
// the button is on, turning one knob of the group turns all of them. Controls
// of the group report to it; it forwards everything to the GUI, which binds
// and reports the knobs as usual. Owned by the view that named it.

#include "uidescription/IController.h"

#include <vector>

namespace VSTGUI {

class CAnimKnob;
class CTextButton;

class KnobLinkController : public IController {
public:
    explicit KnobLinkController(IController* parentController) : parent(parentController) {}

    void valueChanged(CControl* control) override;
    int32_t controlModifierClicked(CControl*, CButtonState) override { return 0; }
    void controlBeginEdit(CControl* control) override { parent->controlBeginEdit(control); }
    void controlEndEdit(CControl* control) override { parent->controlEndEdit(control); }
    void controlTagWillChange(CControl* control) override;
    void controlTagDidChange(CControl* control) override;
    IControlListener* getControlListener(const char*) override { return this; }
    CView* createView(const UIAttributes& attributes, const IUIDescription* description) override
    {
        return parent->createView(attributes, description);
    }
    CView* verifyView(CView* view, const UIAttributes& attributes,
                      const IUIDescription* description) override;
    IController* createSubController(const char*, const IUIDescription*) override
    {
        return nullptr;
    }

    bool isLinked() const { return linked; }
    const std::vector<CAnimKnob*>& getLinkedKnobs() const { return linkedKnobs; }

private:
    IController* parent;
    CTextButton* linkSwitch = nullptr;    // not owned: the group's views own it
    std::vector<CAnimKnob*> linkedKnobs;  // not owned
    bool linked = false;
};

}  // namespace VSTGUI
