#pragma once

#include <cstdint>
#include <string>

namespace VSTGUI {

// Names a resource of the module: a file in its resource folder (see
// Resources.h), matched without regard to case.
class CResourceDescription {
public:
    CResourceDescription() = default;
    CResourceDescription(const char* name) : resourceName(name ? name : "") {}
    CResourceDescription(const std::string& name) : resourceName(name) {}

    const std::string& getName() const { return resourceName; }
    bool empty() const { return resourceName.empty(); }

private:
    std::string resourceName;
};

}  // namespace VSTGUI
