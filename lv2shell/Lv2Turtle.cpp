/*
 * Writes the Turtle text of an LV2 bundle from the registration and the kernel. Each file writer
 * walks publishedConfigurations, so the manifest, the plug-in file and the UI statements name the
 * same set of URIs. writePlugin takes indices and symbols from Lv2PortLayout::forKernel, so the
 * ports it describes match that layout. A plug-in's ports go out as a single lv2:port list, with
 * nextPort joining the bracketed blocks. lv2VersionFor maps the project version onto LV2's minor
 * and micro numbers, and turtleNumber and turtleString write every numeric and string literal.
 */
#include "Lv2Turtle.h"

#include "Lv2PortLayout.h"
#include "PluginBase.h"
#include "PluginRegistration.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <sstream>

namespace Lv2Shell {

namespace {

// These prefixes cover the vocabularies the manifest, plug-in and preset files use; editorUiTurtle
// writes its own set.
constexpr const char* kPrefixes =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n\n";

// The LV2 unit for a kernel's unit text; null when LV2 has none.
const char* lv2Unit(const std::string& units)
{
    struct UnitRow {
        const char* text;
        const char* unit;
    };
    static constexpr UnitRow kUnits[] = {
        {"Sec", "units:s"}, {"s", "units:s"},        {"ms", "units:ms"},
        {"Hz", "units:hz"}, {"kHz", "units:khz"},    {"dB", "units:db"},
        {"%", "units:pc"},  {"cents", "units:cent"}, {"semitones", "units:semitone12TET"},
    };
    // Matching is exact and case-sensitive; "Sec" and "s" both map to seconds, while an unknown
    // text such as "KHz" gives null and no units:unit statement.
    for (const UnitRow& row : kUnits) {
        if (units == row.text) return row.unit;
    }
    return nullptr;
}

std::string uriRef(const std::string& uri) { return "<" + uri + ">"; }

// The plug-in's classes after lv2:Plugin: " , lv2:<class>" for the class its
// registration names, nothing when it names none.
std::string pluginClass(const char* lv2Class)
{
    // A null or empty class leaves the subject as just "a lv2:Plugin".
    if (lv2Class == nullptr || *lv2Class == '\0') return "";
    return std::string(" , lv2:") + lv2Class;
}

// The lines every port starts with: its classes, index, symbol and name
// (the statement left open after the name).
void writePortHead(std::ostream& out, const char* classes, uint32_t index,
                   const std::string& symbol, const std::string& name)
{
    // The name is left without a terminator, so each caller appends further properties with " ;"
    // or ends the block with a newline.
    out << "        a " << classes << " ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << turtleString(symbol) << " ;\n"
        << "        lv2:name " << turtleString(name);
}

void writeControlPort(std::ostream& out, uint32_t index, const std::string& symbol,
                      const PluginParameter& parameter)
{
    writePortHead(out, "lv2:InputPort , lv2:ControlPort", index, symbol, parameter.name());
    // Default, minimum and maximum pass through turtleNumber, so a whole number such as 5 is
    // written "5.0".
    out << " ;\n        lv2:default " << turtleNumber(parameter.defaultActual()) << " ;\n"
        << "        lv2:minimum " << turtleNumber(parameter.minimum()) << " ;\n"
        << "        lv2:maximum " << turtleNumber(parameter.maximum());
    // The first matching kind wins: a switch becomes a toggle; a list becomes an enumeration whose
    // scale points are numbered from 0 in entry order; an integer is marked integer; only a
    // VoltOctave taper on any other kind is marked logarithmic.
    if (parameter.isSwitch()) {
        out << " ;\n        lv2:portProperty lv2:integer , lv2:toggled";
    } else if (parameter.valueKind() == ValueKind::StringList) {
        out << " ;\n        lv2:portProperty lv2:integer , lv2:enumeration";
        const std::vector<std::string>& entries = parameter.listEntries();
        for (size_t entry = 0; entry < entries.size(); ++entry) {
            out << " ;\n        lv2:scalePoint [ rdfs:label " << turtleString(entries[entry])
                << " ; rdf:value " << entry << " ]";
        }
    } else if (parameter.valueKind() == ValueKind::IntegerValue) {
        out << " ;\n        lv2:portProperty lv2:integer";
    } else if (parameter.taper() == TaperKind::VoltOctave) {
        out << " ;\n        lv2:portProperty pprops:logarithmic";
    }
    // The unit is added for any kind whose unit text lv2Unit knows.
    if (const char* unit = lv2Unit(parameter.units())) {
        out << " ;\n        units:unit " << unit;
    }
    out << "\n";
}

void writeEnabledPort(std::ostream& out, uint32_t index)
{
    writePortHead(out, "lv2:InputPort , lv2:ControlPort", index, Lv2PortLayout::kEnabledSymbol,
                  "Enabled");
    // The range is fixed at 0 to 1 with a default of 1, so a host that leaves the port alone gets
    // processing.
    out << " ;\n        lv2:designation lv2:enabled ;\n"
        << "        lv2:default 1 ;\n"
        << "        lv2:minimum 0 ;\n"
        << "        lv2:maximum 1 ;\n"
        << "        lv2:portProperty lv2:integer , lv2:toggled\n";
}

// A meter: the kernel's value after each run, for hosts to show.
void writeMeterPort(std::ostream& out, uint32_t index, const std::string& symbol,
                    const PluginParameter& meter)
{
    writePortHead(out, "lv2:OutputPort , lv2:ControlPort", index, symbol, meter.name());
    // A meter output states its range but no default.
    out << " ;\n        lv2:minimum " << turtleNumber(meter.minimum()) << " ;\n"
        << "        lv2:maximum " << turtleNumber(meter.maximum()) << "\n";
}

void writeAudioPort(std::ostream& out, uint32_t index, bool input, uint32_t channel,
                    uint32_t channelCount)
{
    static constexpr const char* kStereoNames[] = {"Left", "Right"};
    std::string name = input ? "In" : "Out";
    // kStereoNames is indexed only when there are exactly two channels. One channel is named "In"
    // or "Out", and so is every channel of a wider layout; only their symbols differ.
    if (channelCount == 2) name = std::string(kStereoNames[channel]) + (input ? " In" : " Out");
    writePortHead(out, input ? "lv2:AudioPort , lv2:InputPort" : "lv2:AudioPort , lv2:OutputPort",
                  index, audioPortSymbol(input, channel, channelCount), name);
    out << "\n";
}

// The plug-ins' maintainer is stated on their project, the one subject the
// doap vocabulary allows it on (hosts look there for a plug-in's author).
void writeProject(std::ostream& out, const PluginRegistration& registration)
{
    out << uriRef(projectUri(registration)) << "\n"
        << "    a doap:Project ;\n"
        << "    doap:name " << turtleString(registration.pluginName) << " ;\n"
        << "    doap:maintainer [\n"
        << "        foaf:name " << turtleString(registration.vendorName);
    // The homepage and the mailbox are written only when the field is non-null and non-empty, each
    // inside angle brackets exactly as given.
    if (registration.vendorWebAddress && *registration.vendorWebAddress) {
        out << " ;\n        foaf:homepage " << uriRef(registration.vendorWebAddress);
    }
    if (registration.vendorContactAddress && *registration.vendorContactAddress) {
        out << " ;\n        foaf:mbox " << uriRef(registration.vendorContactAddress);
    }
    out << "\n    ] .\n\n";
}

void writePlugin(std::ostream& out, const PluginRegistration& registration,
                 const PluginBase& kernel, const Lv2Configuration& configuration,
                 const Lv2Version& version)
{
    // The layout is built per configuration because the audio channel counts, and so the later
    // port indices, differ between configurations.
    const Lv2PortLayout layout = Lv2PortLayout::forKernel(kernel, configuration);
    out << uriRef(pluginUri(registration, configuration)) << "\n"
        << "    a lv2:Plugin" << pluginClass(registration.lv2Class) << " ;\n"
        << "    doap:name "
        << turtleString(std::string(registration.pluginName) + configuration.nameSuffix) << " ;\n"
        << "    lv2:project " << uriRef(projectUri(registration)) << " ;\n"
        << "    lv2:minorVersion " << version.minor << " ;\n"
        << "    lv2:microVersion " << version.micro << " ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable ;\n"
        << "    lv2:port [\n";
    bool first = true;
    // The first port follows "lv2:port [" directly; each later one first closes the previous block
    // with "] , [". The bypass is always written, so the list is never empty, and the final "] ."
    // closes the last block.
    const auto nextPort = [&out, &first] {
        if (!first) out << "    ] , [\n";
        first = false;
    };
    // Ports go out in layout order, not index order: appended controls come before the bypass even
    // though their indices follow the meters. Hosts identify ports by lv2:index, not by position
    // in the file.
    for (size_t control = 0; control < layout.controls.size(); ++control) {
        nextPort();
        writeControlPort(out, layout.controlPorts[control], layout.controlSymbols[control],
                         *layout.controls[control]);
    }
    nextPort();
    writeEnabledPort(out, layout.enabledPort);
    for (uint32_t channel = 0; channel < layout.inputChannels; ++channel) {
        nextPort();
        writeAudioPort(out, layout.firstInputPort + channel, true, channel, layout.inputChannels);
    }
    for (uint32_t channel = 0; channel < layout.outputChannels; ++channel) {
        nextPort();
        writeAudioPort(out, layout.firstOutputPort + channel, false, channel,
                       layout.outputChannels);
    }
    for (size_t meter = 0; meter < layout.meters.size(); ++meter) {
        nextPort();
        writeMeterPort(out, layout.firstMeterPort + static_cast<uint32_t>(meter),
                       layout.meterSymbols[meter], *layout.meters[meter]);
    }
    out << "    ] .\n\n";
}

}  // namespace

bool lv2VersionFor(const std::string& projectVersion, Lv2Version& version)
{
    constexpr uint64_t kMajorStep = 1000;
    constexpr uint32_t kLastMinor = 499;  // 2 * minor stays below kMajorStep
    constexpr uint64_t kLargestMinorVersion = std::numeric_limits<int32_t>::max();
    uint32_t parts[3] = {};
    const char* at = projectVersion.data();
    const char* end = projectVersion.data() + projectVersion.size();
    // Exactly three dot-separated unsigned decimal parts are read, and nothing may follow. "1.2"
    // fails on the missing dot, "1.2.3-rc" fails on the trailing text, and a part that overflows
    // 32 bits or has a sign fails in from_chars. On failure `version` is left untouched.
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (at == end || *at != '.') return false;
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, parts[part]);
        if (error != std::errc() || next == at) return false;
        at = next;
    }
    if (at != end) return false;
    const auto [major, minor, patch] = parts;
    // The sum is computed in 64 bits. For example, 1.2.3 gives 1000 + 4 = 1004, with micro 3.
    const uint64_t minorVersion = kMajorStep * major + 2u * uint64_t{minor};
    // A minor above 499 would reach the next major's range, and 0 only comes from 0.0.x. The
    // signed 32-bit cap first bites at 2147483.324.x (2147483648), while 2147483.323.x
    // (2147483646) still passes.
    if (minor > kLastMinor || minorVersion == 0 || minorVersion > kLargestMinorVersion) {
        return false;
    }
    version.minor = static_cast<uint32_t>(minorVersion);
    version.micro = patch;
    return true;
}

std::string turtleNumber(double value)
{
    char buffer[64];
    // to_chars without a format writes the shortest text that round-trips the double, and 64 bytes
    // hold any double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // Integral values come out without a point ("1"), so ".0" is added; exponent forms such as
    // "1e+20" are left as they are.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string turtleString(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string manifestTurtle(const PluginRegistration& registration, const PluginBase& kernel,
                           const Lv2BundleFiles& files, const std::vector<Lv2Preset>& presets)
{
    std::ostringstream out;
    out << kPrefixes;
    // Each published URI is tied to the library and the plug-in file. When the kernel publishes
    // none, only the prefixes remain and the presets apply to nothing.
    for (const Lv2Configuration* configuration : publishedConfigurations(kernel)) {
        out << uriRef(pluginUri(registration, *configuration)) << "\n"
            << "    a lv2:Plugin ;\n"
            << "    lv2:binary " << uriRef(files.binary) << " ;\n"
            << "    rdfs:seeAlso " << uriRef(files.pluginFile) << " .\n\n";
    }
    // Each preset lists every published URI in lv2:appliesTo and points to the preset file. With
    // no presets, files.presetFile is never written.
    for (const Lv2Preset& preset : presets) {
        out << uriRef(presetUri(registration, preset.name)) << "\n"
            << "    a pset:Preset ;\n";
        for (const Lv2Configuration* configuration : publishedConfigurations(kernel)) {
            out << "    lv2:appliesTo " << uriRef(pluginUri(registration, *configuration))
                << " ;\n";
        }
        out << "    rdfs:seeAlso " << uriRef(files.presetFile) << " .\n\n";
    }
    return out.str();
}

std::string pluginTurtle(const PluginRegistration& registration, const PluginBase& kernel,
                         const Lv2Version& version)
{
    std::ostringstream out;
    out << kPrefixes;
    // The project block is written once, and every published configuration follows it as its own
    // plug-in block in the same file.
    writeProject(out, registration);
    for (const Lv2Configuration* configuration : publishedConfigurations(kernel)) {
        writePlugin(out, registration, kernel, *configuration, version);
    }
    return out.str();
}

std::string presetTurtle(const PluginRegistration& registration, const PluginBase&,
                         const std::vector<Lv2Preset>& presets)
{
    std::ostringstream out;
    out << kPrefixes;
    // Each preset sets its ports by symbol, in the order of preset.values; the kernel parameter is
    // not used, so the symbols are written without being checked against any layout.
    for (const Lv2Preset& preset : presets) {
        out << uriRef(presetUri(registration, preset.name)) << "\n"
            << "    a pset:Preset ;\n"
            << "    rdfs:label " << turtleString(preset.name);
        for (const Lv2PresetValue& value : preset.values) {
            out << " ;\n    lv2:port [ lv2:symbol " << turtleString(value.symbol)
                << " ; pset:value " << turtleNumber(value.value) << " ]";
        }
        out << " .\n\n";
    }
    return out.str();
}

std::string editorUiTurtle(const PluginRegistration& registration, const PluginBase& kernel,
                           const std::string& uiBinary)
{
    // A single UI subject serves every published plug-in URI, each of which points to it with
    // ui:ui.
    const std::string ui = uriRef(editorUiUri(registration));
    std::ostringstream out;
    out << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        << "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
        << "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
        << "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";
    for (const Lv2Configuration* configuration : publishedConfigurations(kernel))
        out << uriRef(pluginUri(registration, *configuration)) << " ui:ui " << ui << " .\n";
    // Without a parent there is nothing to embed in; everything else is
    // used when offered: sizes, gestures, the idle call (else the UI runs
    // its own thread) and the scale factor (which needs urid:map to read).
    out << "\n"
        << ui << "\n"
        << "    a ui:X11UI ;\n"
        << "    ui:binary " << uriRef(uiBinary) << " ;\n"
        << "    lv2:requiredFeature ui:parent ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch , ui:idleInterface , opts:options ,\n"
        << "        urid:map ;\n"
        << "    opts:supportedOption ui:scaleFactor ;\n"
        << "    lv2:extensionData ui:idleInterface .\n";
    return out.str();
}

}  // namespace Lv2Shell
