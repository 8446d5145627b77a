/*
 * Shows one page at a time, built from a list of template names through the description and
 * controller given by setDescription. While attached, it looks for a control with switchControlTag
 * anywhere in the view tree, listens to it, and maps the control's normalised value onto a page
 * index. Without such a control it starts at page 0. The control is unregistered on removal and on
 * destruction.
 */
#include "UIViewSwitchContainer.h"

#include "IUIDescription.h"

#include <cmath>
#include <functional>

namespace VSTGUI {

UIViewSwitchContainer::UIViewSwitchContainer(const CRect& size) : CViewContainer(size) {}

UIViewSwitchContainer::~UIViewSwitchContainer() { releaseSwitchControl(); }

void UIViewSwitchContainer::setDescription(IUIDescription* newDescription,
                                           IController* newController)
{
    description = newDescription;
    // dynamic_cast gives null for a description that is not a CBaseObject.
    descriptionReference = dynamic_cast<CBaseObject*>(newDescription);
    controller = newController;
}

void UIViewSwitchContainer::setCurrentViewIndex(int32_t index)
{
    // An out-of-range index, or the page already shown, is ignored.
    if (index < 0 || static_cast<size_t>(index) >= templateNames.size() || index == currentIndex)
        return;
    // Holds a reference to this container while the old pages are released.
    SharedPointer<UIViewSwitchContainer> guard(this);
    removeAll(true);
    // The index is set even if building the page fails, so the same index is not rebuilt on the
    // next call.
    currentIndex = index;
    if (description) {
        if (CView* page =
                description->createView(templateNames[static_cast<size_t>(index)], controller))
            addView(page);
    }
    invalid();
}

CControl* UIViewSwitchContainer::findSwitchControl() const
{
    if (switchControlTag == -1) return nullptr;
    // The search starts from the topmost ancestor, so the control may be anywhere in the tree.
    const CView* top = this;
    while (top->getParentView()) top = top->getParentView();
    CControl* found = nullptr;
    // Depth-first over the whole tree, leaving out this container's own pages.
    std::function<void(const CView*)> search = [&](const CView* view) {
        // Skipping this container keeps a control inside one of its own pages from being chosen.
        if (found || view == this) return;
        if (auto* control = dynamic_cast<CControl*>(const_cast<CView*>(view));
            control && control->getTag() == switchControlTag) {
            found = control;
            return;
        }
        if (auto* container = dynamic_cast<const CViewContainer*>(view))
            container->forEachChild([&](CView* child) { search(child); });
    };
    search(top);
    return found;
}

void UIViewSwitchContainer::releaseSwitchControl()
{
    if (switchControl) switchControl->unregisterControlListener(this);
    switchControl = nullptr;
}

bool UIViewSwitchContainer::attached(CView* parent)
{
    if (!CViewContainer::attached(parent)) return false;
    // The old control is released first, so attaching again does not register twice.
    releaseSwitchControl();
    switchControl = findSwitchControl();
    if (switchControl) {
        switchControl->registerControlListener(this);
        // The shown page is synced with the control's current value at once.
        valueChanged(switchControl);
    } else if (currentIndex < 0) {
        setCurrentViewIndex(0);
    }
    return true;
}

bool UIViewSwitchContainer::removed(CView* parent)
{
    releaseSwitchControl();
    return CViewContainer::removed(parent);
}

void UIViewSwitchContainer::valueChanged(CControl* control)
{
    // This return guards against an empty list, where size() - 1 would wrap around.
    if (templateNames.empty()) return;
    // With 3 templates, 0.6 gives 1.2, which rounds to page 1; 0.75 gives 1.5, which rounds to
    // page 2.
    float spread = control->getValueNormalized() * static_cast<float>(templateNames.size() - 1);
    setCurrentViewIndex(static_cast<int32_t>(std::lround(spread)));
}

}  // namespace VSTGUI
