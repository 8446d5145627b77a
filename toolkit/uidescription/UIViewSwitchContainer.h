#pragma once

#include "../lib/CControl.h"
#include "../lib/CViewContainer.h"

#include <string>
#include <vector>

namespace VSTGUI {

class IController;
class IUIDescription;

// Shows one of several templates, chosen by a switch control elsewhere in
// the frame (the control carrying the switch tag). The page index is the
// control's normalized value spread over the templates:
// round(normalized * (count - 1)). Changing page removes the old page's
// views (the frame reports each to its observers) and builds the new
// template through the description with the controller that was in effect
// when this container was created.
class UIViewSwitchContainer : public CViewContainer, public IControlListener {
public:
    explicit UIViewSwitchContainer(const CRect& size);
    ~UIViewSwitchContainer() override;

    void setDescription(IUIDescription* description, IController* controller);
    void setTemplateNames(const std::vector<std::string>& names) { templateNames = names; }
    const std::vector<std::string>& getTemplateNames() const { return templateNames; }
    // -1: no switch control.
    void setSwitchControlTag(int32_t tag) { switchControlTag = tag; }
    int32_t getSwitchControlTag() const { return switchControlTag; }
    // Kept for the description; pages change without animation.
    void setAnimationTime(uint32_t milliseconds) { animationTime = milliseconds; }
    uint32_t getAnimationTime() const { return animationTime; }

    void setCurrentViewIndex(int32_t index);
    int32_t getCurrentViewIndex() const { return currentIndex; }
    CControl* getSwitchControl() const { return switchControl.get(); }

    bool attached(CView* parent) override;
    bool removed(CView* parent) override;
    void valueChanged(CControl* control) override;

private:
    CControl* findSwitchControl() const;
    void releaseSwitchControl();

    IUIDescription* description = nullptr;
    SharedPointer<CBaseObject> descriptionReference;
    IController* controller = nullptr;
    std::vector<std::string> templateNames;
    int32_t switchControlTag = -1;
    uint32_t animationTime = 0;
    int32_t currentIndex = -1;
    SharedPointer<CControl> switchControl;
};

}  // namespace VSTGUI
