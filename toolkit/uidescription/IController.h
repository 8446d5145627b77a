#pragma once

#include "../lib/IControlListener.h"
#include "../lib/VSTGUIBase.h"

#include <cstdint>

namespace VSTGUI {

class CView;
class UIAttributes;
class IUIDescription;

// The object a UI description consults while it builds views. Sub-controllers
// created through createSubController are owned by the view that named them.
class IController : public IControlListener {
public:
    // The tag for a control-tag name; `registeredTag` is the description's
    // own entry (-1 when the name is not in its table).
    virtual int32_t getTagForName(const char* /*name*/, int32_t registeredTag) const
    {
        return registeredTag;
    }
    virtual IControlListener* getControlListener(const char* /*controlTagName*/) { return this; }
    // A view for `attributes`, or null to let the description build the
    // standard class named by "class".
    virtual CView* createView(const UIAttributes& /*attributes*/,
                              const IUIDescription* /*description*/)
    {
        return nullptr;
    }
    // Last word on a finished view (its children included); returns the view to use.
    virtual CView* verifyView(CView* view, const UIAttributes& /*attributes*/,
                              const IUIDescription* /*description*/)
    {
        return view;
    }
    virtual IController* createSubController(const char* /*name*/,
                                             const IUIDescription* /*description*/)
    {
        return nullptr;
    }
};

// Ends a view's hold on its sub-controller: a reference-counted controller
// is shared and loses one reference; anything else is the view's alone.
inline void disposeController(IController* controller)
{
    if (auto* counted = dynamic_cast<IReference*>(controller))
        counted->forget();
    else
        delete controller;
}

}  // namespace VSTGUI
