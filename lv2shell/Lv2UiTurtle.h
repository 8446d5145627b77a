#pragma once

// What an LV2 bundle with the editor adds to its manifest: the editor's
// ui:X11UI, its library, the host features it needs and takes, and the
// link from every plug-in URI to it. Written by the build's Turtle tool
// beside the rest of the manifest, so that it names the same URIs.

#include <string>

class PluginBase;
struct PluginRegistration;

namespace Lv2Shell {

// "<vendor web address>/plugins/<plug-in slug>/ui" (the plug-in URIs' folder
// with "ui"); one UI serves every configuration, whose control ports agree.
std::string editorUiUri(const PluginRegistration& registration);

// Manifest statements for the UI in library `uiBinary` (a file name inside
// the bundle); the prefixes are the statements' own.
std::string editorUiTurtle(const PluginRegistration& registration, const PluginBase& kernel,
                           const std::string& uiBinary);

}  // namespace Lv2Shell
