#pragma once

// What an LV2 host sees of a kernel, stated once for the library and for the
// Turtle files the build writes: which channel configurations become plug-ins
// (one URI each), and the port of every kernel parameter, the bypass and the
// audio channels. Hosts store URIs and port symbols in their projects, and
// LV2 ties port indices to the plug-in's version: none of them may change
// once released, so ports follow the kernel's registration order and new
// parameters go at its end.
//
// Threads: built on the host's main thread (instantiate, lv2_descriptor) or
// by the build's Turtle tool; never touched by run.

#include "KernelRecords.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class PluginBase;
class PluginParameter;
struct PluginRegistration;

namespace Lv2Shell {

// A main channel configuration a kernel may declare, and the last part of the
// URI of its plug-in.
struct Lv2Configuration {
    const char* uriSuffix;
    const char* nameSuffix;  // appended to the plug-in's name in host lists
    ChannelPair channels;
};

// Every configuration the shell can publish, in the order of the module's
// descriptors.
std::span<const Lv2Configuration> allConfigurations();

// The configurations `kernel` declares among its main pairs, in the shell's order.
std::vector<const Lv2Configuration*> publishedConfigurations(const PluginBase& kernel);

// The project every configuration of the plug-in belongs to:
// "<vendor web address>/plugins/<plug-in name as a slug>"; without a vendor
// address, a URN from the class id. The URIs below are made from it.
std::string projectUri(const PluginRegistration& registration);
// "<project>/<configuration>".
std::string pluginUri(const PluginRegistration& registration,
                      const Lv2Configuration& configuration);
// Where the plug-in's presets live: "<project>/presets/<preset slug>".
std::string presetUri(const PluginRegistration& registration, const std::string& presetName);
// "<project>/ui": one editor UI serves every configuration, whose control ports agree.
std::string editorUiUri(const PluginRegistration& registration);

// Lower case, every run of other characters as one '-': "Tarrow Tremolo" -> "tarrow-tremolo".
std::string slug(const std::string& text);

// The ports of one configuration. Control inputs come first, one per kernel
// parameter that is not a meter, in registration order; then the bypass
// (designated lv2:enabled, 1 = processing); then the audio inputs and
// outputs; then one control output per meter, in registration order; last,
// the control inputs of parameters appended after the first release, so the
// ports an earlier release had keep their indices.
struct Lv2PortLayout {
    static constexpr const char* kEnabledSymbol = "enabled";

    std::vector<const PluginParameter*> controls;  // not owned: the kernel's
    std::vector<std::string> controlSymbols;
    std::vector<uint32_t> controlPorts;          // each control's port index
    std::vector<const PluginParameter*> meters;  // not owned: the kernel's
    std::vector<std::string> meterSymbols;
    uint32_t enabledPort = 0;
    uint32_t firstInputPort = 0;
    uint32_t firstOutputPort = 0;
    uint32_t firstMeterPort = 0;
    uint32_t inputChannels = 0;
    uint32_t outputChannels = 0;
    uint32_t portCount = 0;

    static Lv2PortLayout forKernel(const PluginBase& kernel, const Lv2Configuration& configuration);
};

// A port symbol from a parameter's name: a C identifier in lower case, never
// the bypass's symbol, unique among `taken`.
std::string portSymbol(const std::string& name, const std::vector<std::string>& taken);

// The symbols of the audio ports: "in"/"out" for one channel, "in_l"/"in_r"
// and "out_l"/"out_r" for two.
std::string audioPortSymbol(bool input, uint32_t channel, uint32_t channelCount);

}  // namespace Lv2Shell
