#pragma once

#include "UIAttributes.h"

#include <functional>
#include <string>
#include <vector>

namespace VSTGUI {

class CView;
class IUIDescription;

// Builds the standard view classes by name and applies description
// attributes to views. Each class contributes one creator: `create` makes a
// default instance (null for abstract bases), `apply` sets the attributes it
// knows on any view of that class or a subclass.
class UIViewFactory {
public:
    struct ViewCreator {
        std::string className;
        std::function<CView*()> create;
        std::function<void(CView*, const UIAttributes&, const IUIDescription*)> apply;
    };

    static UIViewFactory& standard();

    // Creators must be added base classes first.
    void registerCreator(ViewCreator creator);
    // The class named by "class", with its attributes applied; null for an
    // unknown class.
    CView* createView(const UIAttributes& attributes, const IUIDescription* description) const;
    // Applies every creator that fits the view, base classes first, and the
    // control tag (listener, then tag) last, so that a controller binding the
    // tag sees the control's range and default already set.
    void applyAttributeValues(CView* view, const UIAttributes& attributes,
                              const IUIDescription* description) const;

private:
    std::vector<ViewCreator> creators;
};

// Fills the standard factory (views, containers and controls).
void registerStandardViewCreators(UIViewFactory& factory);

}  // namespace VSTGUI
