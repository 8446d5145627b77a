#pragma once

#include <optional>
#include <string>
#include <vector>

namespace VSTGUI {

// Where resources come from. A plug-in points the toolkit at its own module:
// the module file lies in <bundle>/Contents/<arch>/, its resources in
// <bundle>/Contents/Resources/. Tests and tools set the folder directly.

// `addressInModule` is any address inside the module (a function of it).
// False when the module's file cannot be found.
bool setModuleHandle(const void* addressInModule);
void setResourceFolder(const std::string& folder);
const std::string& getResourceFolder();

// Full path of the resource file named `name` (case-insensitive), if any.
std::optional<std::string> findResourcePath(const std::string& name);
// Whole file content as bytes; nullopt when the file cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace VSTGUI
