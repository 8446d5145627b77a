// tarrow-preset-sheet: writes the Markdown page of the factory presets. For
// each row of the preset table it loads the built .vstpreset into the real
// plug-in, reads back the settings the plug-in shows, and measures the
// preset's reverberation time from its impulse response with the same decay
// analysis as tarrow-render's demo.
//
//   tarrow-preset-sheet BUNDLE TABLE PRESET_DIR DEMO_LINK_DIR > presets.md
//
// Exit codes: 0 written, 1 failed, 2 usage error.

#include "AudioFile.h"
#include "DecayAnalysis.h"
#include "NumberText.h"
#include "PluginRenderer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;
constexpr double kMaxTailSeconds = 12.0;

struct Row {
    std::string name;
    std::vector<std::string> cells;
};

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
    return cells;
}

// The header's parameter titles and the rows' names, in table order.
bool readTable(const std::string& path, std::vector<std::string>& parameters,
               std::vector<Row>& rows)
{
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells = splitTabs(line);
        const std::string name = cells.front();
        cells.erase(cells.begin());
        if (parameters.empty())
            parameters = cells;
        else
            rows.push_back({name, cells});
    }
    return !parameters.empty();
}

// Seconds, or 0 when the preset adds no reverb (switched off, or no wet
// signal in the mix).
bool measureRt60(PluginRenderer& renderer, double& rt60, std::string& error)
{
    AudioData impulse;
    impulse.sampleRate = kSampleRate;
    impulse.channels.assign(2, std::vector<float>(1, 1.0f));
    const auto response = renderer.render(
        impulse, 512, static_cast<uint64_t>(kMaxTailSeconds * kSampleRate), false, {}, error);
    if (!response) return false;
    auto wet = response->channels;
    for (auto& channel : wet)
        if (!channel.empty()) channel[0] = 0.0f;  // the dry impulse itself
    rt60 = estimateRt60(energyDecayCurve(wet, kSampleRate));
    return true;
}

// A relative link whose spaces survive Markdown renderers.
std::string linkTarget(const std::string& folder, const std::string& file)
{
    std::string target = folder + "/";
    for (char c : file) target += c == ' ' ? std::string("%20") : std::string(1, c);
    return target;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "tarrow-preset-sheet: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: tarrow-preset-sheet BUNDLE TABLE PRESET_DIR DEMO_LINK_DIR\n", stderr);
        return 2;
    }
    const std::string bundle = argv[1];
    const std::string tablePath = argv[2];
    const std::filesystem::path presetDir = argv[3];
    const std::string demoLinks = argv[4];

    std::vector<std::string> parameters;
    std::vector<Row> rows;
    if (!readTable(tablePath, parameters, rows)) return fail("cannot read the table " + tablePath);

    std::string page =
        "# Factory presets\n\n"
        "Tarrowind comes with these presets as `.vstpreset` files. The main job installs them to\n"
        "`~/.vst3/presets/Brightmoss Labs/Tarrowind/` and the Debian package to\n"
        "`/usr/share/vst3/presets/Brightmoss Labs/Tarrowind/`; a DAW lists them in its preset\n"
        "browser for Tarrowind. Each demo is the plucked phrase of `demo/dry.wav` through the "
        "preset\n"
        "(made by `./scripts/run.sh`). RT60 is measured from the preset's impulse response\n"
        "(energy decay, T30 extrapolated to -60 dB), the same analysis as `demo/decay.png`.\n\n"
        "This page is written by `tarrow-preset-sheet` from `presets/presets.tsv` and the built\n"
        "presets; edit the table, not this page.\n\n| Preset |";
    std::string rule = "|---|";
    for (const std::string& parameter : parameters) {
        page += " " + parameter + " |";
        rule += "---|";
    }
    page += " RT60 | Demo |\n" + rule + "---|---|\n";

    for (const Row& row : rows) {
        std::string error;
        auto renderer = PluginRenderer::open(bundle, error);
        if (!renderer) return fail(error);
        const std::string preset = (presetDir / (row.name + ".vstpreset")).string();
        if (!renderer->loadPresetFile(preset, error)) return fail(error);
        const auto shown = renderer->parameters();
        page += "| " + row.name + " |";
        for (const std::string& parameter : parameters) {
            std::string text = "?";
            for (const auto& p : shown)
                if (p.title == parameter)
                    text = p.currentText + (p.units.empty() ? "" : " " + p.units);
            page += " " + text + " |";
        }
        double rt60 = 0.0;
        if (!measureRt60(*renderer, rt60, error)) return fail(row.name + ": " + error);
        const std::string seconds = NumberText::fixed(rt60, 2) + " s";
        const std::string wav = row.name + ".wav";
        page += std::string(" ") + (rt60 > 0.0 ? seconds : std::string("none (no reverb)")) +
                " | [" + wav + "](" + linkTarget(demoLinks, wav) + ") |\n";
    }
    std::fputs(page.c_str(), stdout);
    return 0;
}
