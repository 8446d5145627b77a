/*
 * Holds one creator per view class, in registration order, and builds views from the "class"
 * attribute. It then applies attributes by running the creators' apply functions, and binds
 * control tags through the description.
 */
#include "UIViewFactory.h"

#include "IUIDescription.h"

#include "../lib/CControl.h"
#include "../lib/CView.h"

namespace VSTGUI {

UIViewFactory& UIViewFactory::standard()
{
    // The factory is filled once, on first use; the initialisation of a function-local static is
    // thread-safe.
    static UIViewFactory factory = [] {
        UIViewFactory f;
        registerStandardViewCreators(f);
        return f;
    }();
    return factory;
}

void UIViewFactory::registerCreator(ViewCreator creator) { creators.push_back(std::move(creator)); }

CView* UIViewFactory::createView(const UIAttributes& attributes,
                                 const IUIDescription* description) const
{
    const std::string* className = attributes.getAttributeValue("class");
    if (!className) return nullptr;
    for (const auto& creator : creators) {
        // The first creator with a matching name and a non-null create function wins.
        if (creator.className != *className || !creator.create) continue;
        CView* view = creator.create();
        applyAttributeValues(view, attributes, description);
        return view;
    }
    return nullptr;
}

void UIViewFactory::applyAttributeValues(CView* view, const UIAttributes& attributes,
                                         const IUIDescription* description) const
{
    if (!view) return;
    // Every creator's apply runs on every view, so each apply must leave alone views that are not
    // of its class.
    for (const auto& creator : creators) creator.apply(view, attributes, description);
    auto* control = dynamic_cast<CControl*>(view);
    const std::string* tagName = attributes.getAttributeValue("control-tag");
    if (!control || !tagName || tagName->empty() || !description) return;
    control->setListener(description->getControlListener(*tagName));
    int32_t tag = description->getTagForName(*tagName);
    // The listener is set even when it is null. A tag of -1 leaves the control's existing tag
    // unchanged.
    if (tag != -1) control->setTag(tag);
}

}  // namespace VSTGUI
