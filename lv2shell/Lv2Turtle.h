#pragma once

// The Turtle files of an LV2 bundle, written from the kernel's registration
// and parameter table (by the build's Turtle tool, tools/product/lv2ttl), so that
// what hosts read without loading the library matches the library:
//   manifest.ttl      every plug-in URI with its library and data file, and the presets;
//   <plug-in>.ttl     one plug-in per published configuration, with its ports;
//   presets.ttl       the factory presets as pset:Preset, each applying to every URI;
// and, for a bundle with the editor, the statements its manifest adds for the UI.

#include <cstdint>
#include <string>
#include <vector>

class PluginBase;
struct PluginRegistration;

namespace Lv2Shell {

// The plug-in's LV2 version. LV2 has no major version (a new one would need
// new URIs, and the URIs never change), and hosts take an lv2:minorVersion of
// 0 or an odd one for a development release, which they hide or rank below
// any release. A released project version "major.minor.patch" therefore maps
// to an even, non-zero minor version and the patch as the micro version:
//   minor = 1000 * major + 2 * minor,  micro = patch
// (1.0.0 gives 1000.0, 1.2.3 gives 1004.3, 2.0.0 gives 2000.0). For minor
// numbers up to 499 no two releases share an LV2 version, and a later release
// always has the greater one.
struct Lv2Version {
    uint32_t minor = 0;
    uint32_t micro = 0;
};
// False unless `projectVersion` is "major.minor.patch" in decimal digits and
// the rule above maps it: not 0.0.x, minor at most 499, and an LV2 minor
// version that hosts read as a 32-bit signed integer.
bool lv2VersionFor(const std::string& projectVersion, Lv2Version& version);

// One preset: the values of the ports it sets, by port symbol.
struct Lv2PresetValue {
    std::string symbol;
    double value = 0.0;
};
struct Lv2Preset {
    std::string name;
    std::vector<Lv2PresetValue> values;
};

// File names inside the bundle; `presetFile` is unused without presets.
struct Lv2BundleFiles {
    std::string binary;
    std::string pluginFile;
    std::string presetFile;
};

std::string manifestTurtle(const PluginRegistration& registration, const PluginBase& kernel,
                           const Lv2BundleFiles& files, const std::vector<Lv2Preset>& presets);
std::string pluginTurtle(const PluginRegistration& registration, const PluginBase& kernel,
                         const Lv2Version& version);
std::string presetTurtle(const PluginRegistration& registration, const PluginBase& kernel,
                         const std::vector<Lv2Preset>& presets);

// Manifest statements for the editor's ui:X11UI in library `uiBinary` (a file
// name inside the bundle): the host features it needs and takes, and the link
// from every plug-in URI to it. The prefixes are the statements' own.
std::string editorUiTurtle(const PluginRegistration& registration, const PluginBase& kernel,
                           const std::string& uiBinary);

// A number as Turtle reads it back exactly: the shortest text that gives the
// same double, always with a decimal point or an exponent.
std::string turtleNumber(double value);
// A string literal with quotes, backslashes and control characters escaped.
std::string turtleString(const std::string& text);

}  // namespace Lv2Shell
