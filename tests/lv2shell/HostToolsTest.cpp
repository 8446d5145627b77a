// The built Tarrow.lv2 in Debian's own LV2 tools, as a user meets it:
// lv2apply renders a file through each URI exactly as tarrow-render does
// through the VST 3 bundle, and lv2info lists the ports the kernel's
// parameter table declares.

#include "PluginBase.h"
#include "PluginRegistration.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct Audio {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved
};

bool writeFloatWav(const std::string& path, const Audio& audio)
{
    SF_INFO info{};
    info.channels = audio.channels;
    info.samplerate = audio.rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    const auto frames = static_cast<sf_count_t>(audio.samples.size()) / audio.channels;
    const bool written = sf_writef_float(file, audio.samples.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

Audio readWav(const std::string& path)
{
    Audio audio;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return audio;
    audio.channels = info.channels;
    audio.rate = info.samplerate;
    audio.samples.resize(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    return audio;
}

// Noise with an impulse, from the very first frame: both hosts have the
// settings in force from the first sample and the sound does not depend on
// the block sizes they run, so nothing needs to lead in.
Audio testInput(int channels, int rate)
{
    Audio audio{channels, rate, {}};
    const int frames = rate / 4;
    uint32_t state = 987654321u;
    for (int frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            state = state * 1664525u + 1013904223u;
            float sample = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.5f;
            if (frame == 100) sample = 0.95f;
            audio.samples.push_back(sample);
        }
    }
    return audio;
}

class Lv2HostToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("tarrow-lv2-hosts-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "lv2");
        // Only the bundle under test and the LV2 vocabularies are on the path.
        fs::create_directory_symlink(TARROW_LV2_BUNDLE_PATH, folder / "lv2" / "Tarrow.lv2");
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    // Runs `command` with the test's LV2 path; its standard output, or "" on failure.
    std::string run(const std::string& command) const
    {
        const std::string output = path("output.txt");
        const std::string line = "LV2_PATH=" + quote(path("lv2") + ":/usr/lib/lv2") + " " +
                                 command + " >" + quote(output) + " 2>" + quote(path("errors.txt"));
        const int status = std::system(line.c_str());
        std::ifstream in(output);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::ifstream errors(path("errors.txt"));
            ADD_FAILURE() << command << " failed:\n"
                          << std::string((std::istreambuf_iterator<char>(errors)),
                                         std::istreambuf_iterator<char>());
            return "";
        }
        return text;
    }

    static std::string uri(const std::string& suffix)
    {
        return std::string(TARROW_LV2_URI_BASE) + "/" + suffix;
    }

    fs::path folder;
};

// One setting as each host takes it: an LV2 port value, and the VST 3
// parameter's title and value text for tarrow-render.
struct Setting {
    const char* symbol;
    const char* portValue;
    const char* title;
    const char* renderValue;
};

struct RenderCase {
    const char* uriSuffix;
    int inputChannels;
    int rate;
    std::vector<Setting> settings;
};

TEST_F(Lv2HostToolsTest, Lv2applyRendersEachUriAsTarrowRenderDoesThroughVst3)
{
#if defined(TARROW_SANITIZED_BUILD)
    // Debian's lv2apply carries no sanitizer runtime, so it cannot load a
    // sanitizer build's library; the optimised tree runs this.
    GTEST_SKIP() << "lv2apply cannot load a sanitizer build's library";
#endif
    const std::vector<RenderCase> cases = {
        {"stereo",
         2,
         48000,
         {{"offon", "1", "OffOn", "SWITCH ON"},
          {"revtime", "1.2", "RevTime", "1.2"},
          {"wetlevel", "0.5", "WetLevel", "0.5"},
          {"widemodeoffon", "1", "WideModeOFFON", "SWITCH ON"},
          {"inputchannel", "3", "InputChannel", "Swap"}}},
        {"mono",
         1,
         44100,
         {{"offon", "1", "OffOn", "SWITCH ON"},
          {"revtime", "0.7", "RevTime", "0.7"},
          {"gain", "0.9", "Gain", "0.9"}}},
        // Mono in, stereo out: one reverberator, its output on both channels,
        // which is the mono render's.
        {"mono-stereo",
         1,
         96000,
         {{"offon", "1", "OffOn", "SWITCH ON"}, {"revtime", "2", "RevTime", "2"}}},
    };
    for (const RenderCase& testCase : cases) {
        SCOPED_TRACE(testCase.uriSuffix);
        const Audio input = testInput(testCase.inputChannels, testCase.rate);
        ASSERT_TRUE(writeFloatWav(path("in.wav"), input));

        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on
        // a string literal plus a temporary string.
        std::string lv2apply = "lv2apply -i ";
        lv2apply.append(quote(path("in.wav"))).append(" -o ").append(quote(path("lv2.wav")));
        std::string render = quote(TARROW_RENDER_PATH);
        render.append(" --plugin ").append(quote(TARROW_BUNDLE_PATH)).append(" --tail 0 --quiet");
        for (const Setting& setting : testCase.settings) {
            lv2apply.append(" -c ").append(setting.symbol).append(" ").append(setting.portValue);
            std::string assignment = setting.title;
            assignment.append("=").append(setting.renderValue);
            render.append(" --set ").append(quote(assignment));
        }
        lv2apply.append(" ").append(quote(uri(testCase.uriSuffix)));
        render.append(" ")
            .append(quote(path("in.wav")))
            .append(" ")
            .append(quote(path("vst3.wav")));
        run(lv2apply);
        run(render);

        const Audio lv2 = readWav(path("lv2.wav"));
        const Audio vst3 = readWav(path("vst3.wav"));
        ASSERT_EQ(vst3.channels, testCase.inputChannels);
        const int outputChannels =
            std::string(testCase.uriSuffix) == "mono-stereo" ? 2 : vst3.channels;
        ASSERT_EQ(lv2.channels, outputChannels);
        ASSERT_EQ(lv2.samples.size() / static_cast<size_t>(lv2.channels),
                  vst3.samples.size() / static_cast<size_t>(vst3.channels));
        size_t differing = 0;
        for (size_t index = 0; index < lv2.samples.size(); ++index) {
            const size_t frame = index / static_cast<size_t>(lv2.channels);
            const size_t channel = index % static_cast<size_t>(lv2.channels);
            const float expected =
                vst3.samples[frame * static_cast<size_t>(vst3.channels) +
                             std::min(channel, static_cast<size_t>(vst3.channels) - 1)];
            if (std::memcmp(&expected, &lv2.samples[index], sizeof expected) != 0) ++differing;
        }
        EXPECT_EQ(differing, 0u);
        // The settings were heard: the reverb changed the sound.
        EXPECT_NE(std::memcmp(lv2.samples.data() + lv2.samples.size() / 2,
                              input.samples.data() + input.samples.size() / 2, sizeof(float) * 64),
                  0);
    }
}

// The fields lv2info prints for one port.
using PortFields = std::map<std::string, std::string>;

std::vector<PortFields> lv2infoPorts(const std::string& text)
{
    std::vector<PortFields> ports;
    std::istringstream lines(text);
    std::string line;
    std::string key;
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of('\t');
        if (start == std::string::npos) continue;
        const std::string content = line.substr(start);
        if (start == 1 && content.starts_with("Port ")) {
            ports.emplace_back();
            key.clear();
            continue;
        }
        // Fields at two tabs; a field's further values indented beyond its
        // name (properties) or at three tabs (scale points).
        if (ports.empty() || start < 2) continue;
        const bool continuation = start > 2 || content.front() == ' ';
        const size_t colon = content.find(':');
        std::string value = content;
        if (!continuation && colon != std::string::npos) {
            key = content.substr(0, colon);
            value = content.substr(colon + 1);
        }
        value.erase(0, value.find_first_not_of(" \t"));
        if (!key.empty()) {
            std::string& field = ports.back()[key];
            field += (field.empty() ? "" : " ") + value;
        }
    }
    return ports;
}

std::string sixDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

TEST_F(Lv2HostToolsTest, Lv2infoListsThePortsOfTheParameterTable)
{
    const std::unique_ptr<PluginBase> kernel = pluginRegistration().createKernel();
    const std::vector<std::pair<std::string, std::vector<std::string>>> audio = {
        {"mono", {"in", "out"}},
        {"mono-stereo", {"in", "out_l", "out_r"}},
        {"stereo", {"in_l", "in_r", "out_l", "out_r"}},
    };
    for (const auto& [suffix, audioSymbols] : audio) {
        SCOPED_TRACE(suffix);
        const std::vector<PortFields> ports = lv2infoPorts(run("lv2info " + quote(uri(suffix))));
        // The parameters added after the first release (last in the table)
        // come after the audio ports, so the others keep their indices.
        const uint32_t controls = kernel->parameterCount();
        uint32_t originals = 0;
        while (originals < controls && !kernel->parameterAt(originals)->appended()) ++originals;
        ASSERT_EQ(ports.size(), controls + 1 + audioSymbols.size());
        for (uint32_t index = 0; index < controls; ++index) {
            const PluginParameter& parameter = *kernel->parameterAt(index);
            const size_t portIndex = index < originals ? index : index + 1 + audioSymbols.size();
            PortFields port = ports[portIndex];
            SCOPED_TRACE(parameter.name());
            EXPECT_EQ(port["Name"], parameter.name());
            EXPECT_EQ(port["Minimum"], sixDecimals(parameter.minimum()));
            EXPECT_EQ(port["Maximum"], sixDecimals(parameter.maximum()));
            EXPECT_EQ(port["Default"], sixDecimals(parameter.defaultActual()));
            const std::string& properties = port["Properties"];
            const bool list = parameter.valueKind() == ValueKind::StringList;
            EXPECT_EQ(properties.find("#toggled") != std::string::npos, parameter.isSwitch());
            EXPECT_EQ(properties.find("#enumeration") != std::string::npos,
                      list && !parameter.isSwitch());
            EXPECT_EQ(properties.find("#integer") != std::string::npos, list);
            EXPECT_EQ(properties.find("#logarithmic") != std::string::npos,
                      parameter.taper() == TaperKind::VoltOctave && !list);
            if (list && !parameter.isSwitch()) {
                for (const std::string& entry : parameter.listEntries()) {
                    EXPECT_NE(port["Scale Points"].find("\"" + entry + "\""), std::string::npos)
                        << entry;
                }
            }
        }
        PortFields bypass = ports[originals];
        EXPECT_EQ(bypass["Symbol"], "enabled");
        EXPECT_EQ(bypass["Designation"], "http://lv2plug.in/ns/lv2core#enabled");
        EXPECT_EQ(bypass["Default"], sixDecimals(1.0));
        for (size_t channel = 0; channel < audioSymbols.size(); ++channel) {
            PortFields port = ports[originals + 1 + channel];
            EXPECT_EQ(port["Symbol"], audioSymbols[channel]);
            EXPECT_NE(port["Type"].find("#AudioPort"), std::string::npos);
        }
    }
}

}  // namespace
