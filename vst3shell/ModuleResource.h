#pragma once

// Reading a resource embedded in a Windows module (the UI description is the
// resource of type "DATA" named PLUGINGUI.UIDESC). Linux bundles keep their
// resources as files instead, which the toolkit finds from the module's path.

#include <optional>
#include <string>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

// The resource of type "DATA" called `name` (matched without regard to case,
// as Windows matches resource names) in the module `moduleHandle` (an
// HMODULE: the plug-in's own, see moduleHandle in missing/moduleinit.h), as
// bytes; none when the module has no such resource. Any thread; the bytes
// are a copy, valid after the module is unloaded.
std::optional<std::string> readModuleResource(void* moduleHandle, const std::string& name);

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
