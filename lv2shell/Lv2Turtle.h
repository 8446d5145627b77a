#pragma once

// The Turtle files of an LV2 bundle, written from the kernel's registration
// and parameter table (by the build's Turtle tool, tools/product/lv2ttl), so that
// what hosts read without loading the library matches the library:
//   manifest.ttl      every plug-in URI with its library and data file, and the presets;
//   <plug-in>.ttl     one plug-in per published configuration, with its ports;
//   presets.ttl       the factory presets as pset:Preset, each applying to every URI.

#include <cstdint>
#include <string>
#include <vector>

class PluginBase;
struct PluginRegistration;

namespace Lv2Shell {

// The plug-in's LV2 version. LV2 has no major version (a new major version is
// a new URI), so a project version "major.minor.patch" gives minor and micro.
struct Lv2Version {
    uint32_t minor = 0;
    uint32_t micro = 0;
};
// False unless `text` is "major.minor.patch" in decimal digits.
bool parseProjectVersion(const std::string& text, Lv2Version& version);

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

// A number as Turtle reads it back exactly: the shortest text that gives the
// same double, always with a decimal point or an exponent.
std::string turtleNumber(double value);
// A string literal with quotes, backslashes and control characters escaped.
std::string turtleString(const std::string& text);

}  // namespace Lv2Shell
