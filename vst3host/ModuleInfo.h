#pragma once

// The moduleinfo.json a VST 3 bundle carries in Contents/Resources, from
// which hosts list its classes without loading it: the module's name and
// version, the factory's vendor, address, mail link and flags, and per class
// its id (32 hexadecimal digits), category, name, vendor, version, SDK
// version, sub-categories, flags and cardinality. Written from a loaded
// module's factory, so that it says exactly what the factory says.

#include "pluginterfaces/base/ipluginbase.h"

#include <string>

namespace TarrowHost {

// The JSON text (UTF-8, two-space indentation, ending in a newline). A class
// with an empty vendor lists the factory's vendor, which applies to it.
std::string moduleInfoJson(Steinberg::IPluginFactory& factory, const std::string& moduleName,
                           const std::string& moduleVersion);

}  // namespace TarrowHost
