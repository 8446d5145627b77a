/*
 * Keeps view factories and sub-controller factories in two vectors of name entries, and both kinds
 * share one add template and one find template. The add template replaces the factory of an entry
 * with the same name and match, and otherwise appends a new entry. The find template scans the
 * vector twice, so a whole-name entry wins over any part-name entry whatever order they were
 * registered in.
 */
#include "CustomViewRegistry.h"

#include <algorithm>

namespace VSTGUI {

template <class Factory>
void CustomViewRegistry::add(std::vector<Entry<Factory>>& entries, std::string name,
                             NameMatch match, Factory create)
{
    auto same = std::find_if(entries.begin(), entries.end(), [&](const Entry<Factory>& entry) {
        return entry.name == name && entry.match == match;
    });
    // The entry is only replaced when both the name and the match are equal, so a Whole entry and
    // a Part entry with the same name exist side by side.
    if (same != entries.end())
        same->create = create;
    else
        entries.push_back({std::move(name), match, create});
}

template <class Factory>
Factory CustomViewRegistry::find(const std::vector<Entry<Factory>>& entries, std::string_view name)
{
    for (const Entry<Factory>& entry : entries)
        if (entry.match == NameMatch::Whole && entry.name == name) return entry.create;
    // This second scan runs only when no whole-name entry equals the name, and among part-name
    // entries the earlier registration wins. For example, if part entries "Pad" and then
    // "TrackPad" are registered, "TrackPad_X2_Y3" contains both names and gets the factory of
    // "Pad".
    for (const Entry<Factory>& entry : entries)
        if (entry.match == NameMatch::Part && name.find(entry.name) != std::string_view::npos)
            return entry.create;
    return nullptr;
}

void CustomViewRegistry::addView(std::string name, NameMatch match, CustomViewFactory create)
{
    add(views, std::move(name), match, create);
}

void CustomViewRegistry::addSubController(std::string name, NameMatch match,
                                          SubControllerFactory create)
{
    add(subControllers, std::move(name), match, create);
}

CustomViewFactory CustomViewRegistry::findView(std::string_view name) const
{
    return find(views, name);
}

SubControllerFactory CustomViewRegistry::findSubController(std::string_view name) const
{
    return find(subControllers, name);
}

CustomViewRegistry& customViewRegistry()
{
    // Made on first use, so registration from another file's static
    // initialiser finds it ready.
    static CustomViewRegistry registry;
    return registry;
}

}  // namespace VSTGUI
