/*
 * Works out what an LV2 host sees of a kernel: its names, URIs and port numbers. The fixed
 * configuration table is filtered by the kernel's declared main pairs. The project URI comes from
 * the vendor address or, failing that, the class id, and every plug-in, preset and UI URI is
 * appended to it through projectPart. forKernel walks the kernel's parameters once, giving each a
 * unique symbol and sorting it into controls or meters. It then numbers the ports so that original
 * controls, the bypass, audio and meters all come before appended controls.
 */
#include "Lv2PortLayout.h"

#include "PluginBase.h"
#include "PluginRegistration.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Lv2Shell {

namespace {

// The order of this table is the order of published configurations and descriptors; each uriSuffix
// becomes the last part of that plug-in's URI.
constexpr std::array<Lv2Configuration, 3> kConfigurations{{
    {"mono", " (Mono)", {ChannelFormats::kMono, ChannelFormats::kMono}},
    {"mono-stereo", " (Mono to Stereo)", {ChannelFormats::kMono, ChannelFormats::kStereo}},
    {"stereo", " (Stereo)", {ChannelFormats::kStereo, ChannelFormats::kStereo}},
}};

// `part` under the project's URI, as a path or as the URN's next part.
std::string projectPart(const PluginRegistration& registration, const std::string& part)
{
    const std::string project = projectUri(registration);
    // A URN project takes the part after a colon ("urn:uuid:<id>:mono"); an address project takes
    // it as a path ("<address>/plugins/<slug>/mono").
    return project + (project.starts_with("urn:") ? ":" : "/") + part;
}

}  // namespace

std::span<const Lv2Configuration> allConfigurations() { return kConfigurations; }

// A configuration is published when any main pair matches both its input and output format. The
// break keeps a pair the kernel lists twice from publishing the configuration twice. The pointers
// point into the static table, so they stay valid.
std::vector<const Lv2Configuration*> publishedConfigurations(const PluginBase& kernel)
{
    std::vector<const Lv2Configuration*> published;
    for (const Lv2Configuration& configuration : kConfigurations) {
        for (const ChannelPair& pair : kernel.getDescription().mainPairs) {
            if (pair.inputFormat == configuration.channels.inputFormat &&
                pair.outputFormat == configuration.channels.outputFormat) {
                published.push_back(&configuration);
                break;
            }
        }
    }
    return published;
}

// Any character that is not a letter or digit only marks a dash as pending. The dash is written
// before the next letter or digit, and never at the start, so leading and trailing runs vanish: "
// A  b/C " gives "a-b-c". Text without letters or digits gives an empty slug.
std::string slug(const std::string& text)
{
    std::string result;
    bool pendingDash = false;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            if (pendingDash && !result.empty()) result += '-';
            pendingDash = false;
            result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            pendingDash = true;
        }
    }
    return result;
}

std::string projectUri(const PluginRegistration& registration)
{
    // A null address counts as empty. Trailing slashes are stripped so that "/plugins/" is not
    // preceded by another slash.
    std::string address = registration.vendorWebAddress ? registration.vendorWebAddress : "";
    while (!address.empty() && address.back() == '/') address.pop_back();
    if (address.empty()) {
        std::string id = registration.classIdText;
        // Every brace is removed wherever it stands, so "{1234}" gives "urn:uuid:1234".
        std::erase_if(id, [](char c) { return c == '{' || c == '}'; });
        return "urn:uuid:" + id;
    }
    return address + "/plugins/" + slug(registration.pluginName);
}

std::string pluginUri(const PluginRegistration& registration, const Lv2Configuration& configuration)
{
    return projectPart(registration, configuration.uriSuffix);
}

std::string presetUri(const PluginRegistration& registration, const std::string& presetName)
{
    // The part separator matches projectPart's: "<urn>:presets:<slug>" for a URN project and
    // "<project>/presets/<slug>" otherwise.
    const bool urn = projectUri(registration).starts_with("urn:");
    return projectPart(registration, (urn ? "presets:" : "presets/") + slug(presetName));
}

std::string editorUiUri(const PluginRegistration& registration)
{
    return projectPart(registration, "ui");
}

std::string portSymbol(const std::string& name, const std::vector<std::string>& taken)
{
    std::string symbol;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Letters and digits are lowered and kept; every other byte, including each byte of a
        // multi-byte character, becomes '_': "Gain (dB)" gives "gain__db_".
        symbol += std::isalnum(byte) != 0 || c == '_' ? static_cast<char>(std::tolower(byte)) : '_';
    }
    // An empty or digit-led symbol gets a leading '_' ("2nd" gives "_2nd"), keeping it a C
    // identifier.
    if (symbol.empty() || std::isdigit(static_cast<unsigned char>(symbol.front())) != 0) {
        symbol.insert(symbol.begin(), '_');
    }
    const auto isTaken = [&taken](const std::string& candidate) {
        return candidate == Lv2PortLayout::kEnabledSymbol ||
               std::find(taken.begin(), taken.end(), candidate) != taken.end();
    };
    std::string unique = symbol;
    // Suffixes count up from 2 on the adjusted symbol until it is neither taken nor the bypass's
    // symbol: a second "Gain" gives "gain_2", and a parameter named "Enabled" gives "enabled_2".
    for (int suffix = 2; isTaken(unique); ++suffix) unique = symbol + "_" + std::to_string(suffix);
    return unique;
}

std::string audioPortSymbol(bool input, uint32_t channel, uint32_t channelCount)
{
    std::string symbol = input ? "in" : "out";
    if (channelCount == 2)
        symbol += channel == 0 ? "_l" : "_r";
    else if (channelCount > 2)
        symbol.append("_").append(std::to_string(channel + 1));
    return symbol;
}

Lv2PortLayout Lv2PortLayout::forKernel(const PluginBase& kernel,
                                       const Lv2Configuration& configuration)
{
    Lv2PortLayout layout;
    std::vector<std::string> taken;  // symbols are unique across controls and meters
    for (uint32_t position = 0; position < kernel.parameterCount(); ++position) {
        const PluginParameter* parameter = kernel.parameterAt(position);
        // Null parameters are skipped and take neither a symbol nor a port.
        if (parameter == nullptr) continue;
        taken.push_back(portSymbol(parameter->name(), taken));
        const bool meter = parameter->valueKind() == ValueKind::MeterValue;
        (meter ? layout.meterSymbols : layout.controlSymbols).push_back(taken.back());
        (meter ? layout.meters : layout.controls).push_back(parameter);
    }
    // The original controls occupy ports 0 to n-1, so the bypass takes index n. For example, 3
    // original controls, 1 appended control, stereo in and out, and 2 meters give: controls 0 to
    // 2, enabled 3, inputs 4 and 5, outputs 6 and 7, meters 8 and 9, the appended control 10, and
    // a portCount of 11.
    uint32_t originalControls = 0;
    for (const PluginParameter* control : layout.controls)
        originalControls += control->appended() ? 0u : 1u;
    layout.enabledPort = originalControls;
    layout.firstInputPort = originalControls + 1;
    layout.inputChannels = PluginBase::channelCountForFormat(configuration.channels.inputFormat);
    layout.outputChannels = PluginBase::channelCountForFormat(configuration.channels.outputFormat);
    layout.firstOutputPort = layout.firstInputPort + layout.inputChannels;
    layout.firstMeterPort = layout.firstOutputPort + layout.outputChannels;
    uint32_t nextOriginal = 0;
    uint32_t nextAppended = layout.firstMeterPort + static_cast<uint32_t>(layout.meters.size());
    // controlPorts runs parallel to controls. Appended controls take the indices after the meters,
    // in registration order.
    for (const PluginParameter* control : layout.controls)
        layout.controlPorts.push_back(control->appended() ? nextAppended++ : nextOriginal++);
    layout.portCount = nextAppended;
    return layout;
}

}  // namespace Lv2Shell
