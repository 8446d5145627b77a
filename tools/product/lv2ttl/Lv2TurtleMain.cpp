// Writes an LV2 bundle's Turtle files from the kernel it is linked with:
//   tarrow-lv2ttl [--ui UI_LIBRARY] BUNDLE_DIR NAME [PRESETS.tsv]
// BUNDLE_DIR/manifest.ttl and BUNDLE_DIR/NAME.ttl always; with a preset table
// (one row per preset: its name, then one column per parameter named as the
// kernel names it, numbers as actual values, list entries as their texts)
// also BUNDLE_DIR/presets.ttl. Exit code 0 on success, 1 when the table does
// not match the kernel or a file cannot be written, 2 for usage errors.
// With --ui, the manifest also declares the editor's UI in UI_LIBRARY.

#include "Lv2PortLayout.h"
#include "Lv2Turtle.h"
#include "PluginBase.h"
#include "PluginRegistration.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lv2Shell::Lv2Preset;

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) fields.push_back(field);
    return fields;
}

// The control ports and their symbols, which every configuration shares.
const Lv2Shell::Lv2PortLayout& symbolLayout(const PluginBase& kernel)
{
    static const Lv2Shell::Lv2PortLayout layout =
        Lv2Shell::Lv2PortLayout::forKernel(kernel, Lv2Shell::allConfigurations().front());
    return layout;
}

bool presetValue(const PluginParameter& parameter, const std::string& text, double& value)
{
    if (parameter.valueKind() == ValueKind::StringList) {
        const int32_t index = parameter.entryIndex(text);
        value = index;
        return index >= 0;
    }
    try {
        size_t used = 0;
        value = std::stod(text, &used);
        return used == text.size() && value >= parameter.minimum() && value <= parameter.maximum();
    } catch (...) {
        return false;
    }
}

bool readPresets(const std::string& path, const PluginBase& kernel, std::vector<Lv2Preset>& presets)
{
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "tarrow-lv2ttl: cannot read %s\n", path.c_str());
        return false;
    }
    const Lv2Shell::Lv2PortLayout& layout = symbolLayout(kernel);
    std::vector<size_t> columnControls;  // control port of each column after the name
    std::string line;
    bool haveHeader = false;
    while (std::getline(file, line)) {
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string> fields = splitTabs(line);
        if (!haveHeader) {
            for (size_t column = 1; column < fields.size(); ++column) {
                size_t control = 0;
                while (control < layout.controls.size() &&
                       layout.controls[control]->name() != fields[column])
                    ++control;
                if (control == layout.controls.size()) {
                    std::fprintf(stderr, "tarrow-lv2ttl: %s: no parameter \"%s\"\n", path.c_str(),
                                 fields[column].c_str());
                    return false;
                }
                columnControls.push_back(control);
            }
            haveHeader = true;
            continue;
        }
        if (fields.size() != columnControls.size() + 1) {
            std::fprintf(stderr, "tarrow-lv2ttl: %s: row \"%s\" has %zu fields, not %zu\n",
                         path.c_str(), fields.front().c_str(), fields.size(),
                         columnControls.size() + 1);
            return false;
        }
        Lv2Preset preset;
        preset.name = fields.front();
        for (size_t column = 0; column < columnControls.size(); ++column) {
            const size_t control = columnControls[column];
            double value = 0.0;
            if (!presetValue(*layout.controls[control], fields[column + 1], value)) {
                std::fprintf(stderr, "tarrow-lv2ttl: %s: \"%s\" is no value of %s\n", path.c_str(),
                             fields[column + 1].c_str(), layout.controls[control]->name().c_str());
                return false;
            }
            preset.values.push_back({layout.controlSymbols[control], value});
        }
        presets.push_back(std::move(preset));
    }
    return true;
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) {
        std::fprintf(stderr, "tarrow-lv2ttl: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string uiLibrary;
    if (argc > 2 && std::string(argv[1]) == "--ui") {
        uiLibrary = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: tarrow-lv2ttl [--ui UI_LIBRARY] BUNDLE_DIR NAME [PRESETS.tsv]\n");
        return 2;
    }
    const std::string bundle = argv[1];
    const std::string name = argv[2];
    // The version every format states is the registration's.
    const PluginRegistration& registration = pluginRegistration();
    Lv2Shell::Lv2Version version;
    if (!Lv2Shell::lv2VersionFor(registration.version, version)) {
        std::fprintf(stderr,
                     "tarrow-lv2ttl: version \"%s\" is not a release major.minor.patch with "
                     "an LV2 version (not 0.0.x, minor at most 499)\n",
                     registration.version);
        return 2;
    }
    const std::unique_ptr<PluginBase> kernel = registration.createKernel();

    std::vector<Lv2Preset> presets;
    if (argc == 4 && !readPresets(argv[3], *kernel, presets)) return 1;
    const Lv2Shell::Lv2BundleFiles files{name + ".so", name + ".ttl", "presets.ttl"};
    std::string manifest = Lv2Shell::manifestTurtle(registration, *kernel, files, presets);
    if (!uiLibrary.empty())
        manifest.append("\n").append(Lv2Shell::editorUiTurtle(registration, *kernel, uiLibrary));
    bool written = writeFile(bundle + "/manifest.ttl", manifest) &&
                   writeFile(bundle + "/" + files.pluginFile,
                             Lv2Shell::pluginTurtle(registration, *kernel, version));
    if (written && !presets.empty()) {
        written = writeFile(bundle + "/" + files.presetFile,
                            Lv2Shell::presetTurtle(registration, *kernel, presets));
    }
    return written ? 0 : 1;
}
