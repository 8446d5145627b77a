#pragma once

// Custom views by name. Where a view of a UI description carries a
// "custom-view-name", the GUI asks this registry for a factory of that name;
// a name nobody registered gets the standard class the description gives
// (the pedal's "UnitsEdit" and "UnitsLabel" are plain CTextEdit and
// CTextLabel views). Sub-controllers named by "sub-controller" are looked up
// the same way. The registry starts empty: a library of custom views adds its
// names through an explicit registration call (editor/customviews/), so a
// module links only the views it registers.
//
// Threads: register while the module loads or before the first editor
// opens; look-ups run on the user-interface thread.

#include <string>
#include <string_view>
#include <vector>

namespace VSTGUI {

class CView;
class IController;
class IUIDescription;
class PluginGUI;
class UIAttributes;

// What a factory builds a view from: the name as the description spells it
// (it may carry settings, as in "TrackPad_X2_Y3"), the view's attributes and
// description, and the GUI (its parameter copies; the listener of views
// without a control tag).
struct CustomViewRequest {
    const std::string& name;
    const UIAttributes& attributes;
    const IUIDescription* description;
    PluginGUI& gui;
};

// A new view (one reference, the caller's), or null when the attributes do
// not make one; the description then builds nothing for that view.
using CustomViewFactory = CView* (*)(const CustomViewRequest& request);
// A new sub-controller over `parent`, owned by the view that names it.
using SubControllerFactory = IController* (*)(IController* parent);

// How a registered name selects a description's name.
enum class NameMatch {
    Whole,  // the names are equal
    Part,   // the registered name appears anywhere in it (names carrying settings)
};

class CustomViewRegistry {
public:
    // A later entry of the same name and match replaces the earlier one, so
    // registering a library twice changes nothing.
    void addView(std::string name, NameMatch match, CustomViewFactory create);
    void addSubController(std::string name, NameMatch match, SubControllerFactory create);

    // The factory for `name`: a whole-name entry first, else the first
    // registered part-name entry it contains; null when none matches.
    CustomViewFactory findView(std::string_view name) const;
    SubControllerFactory findSubController(std::string_view name) const;

private:
    template <class Factory>
    struct Entry {
        std::string name;
        NameMatch match;
        Factory create;
    };
    template <class Factory>
    static void add(std::vector<Entry<Factory>>& entries, std::string name, NameMatch match,
                    Factory create);
    template <class Factory>
    static Factory find(const std::vector<Entry<Factory>>& entries, std::string_view name);

    std::vector<Entry<CustomViewFactory>> views;
    std::vector<Entry<SubControllerFactory>> subControllers;
};

// The registry every PluginGUI of this module consults.
CustomViewRegistry& customViewRegistry();

}  // namespace VSTGUI
