// The sound does not depend on how many frames the host's blocks hold. With
// settings in force from the first block (every knob off its default, wide
// mode on and off, each input routing, each factory preset), the VST 3
// bundle (the settings as the first block's parameter changes, or as a
// project's state loaded before activation) and the LV2 library (port
// values) give the same output, sample for sample, at every block size and
// rate, with no warm-up. The audio runs past the first comb echoes and
// several synchronisations of the kernel (every fourth block).

#include "LoadedPlugin.h"
#include "Lv2Library.h"
#include "PresetTable.h"

#include "PluginBase.h"
#include "PluginRegistration.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TarrowTest {
namespace {

// Renders one noise-and-impulse input through the VST 3 bundle and the LV2 library at each size in
// kBlockSizes and requires every output frame to match, bit for bit, a VST 3 render made in single
// frames with the settings as first-block changes. The settings cases are five fixed knob
// combinations plus one case per row of the factory preset table, turned into normalized values
// through a kernel's parameter table. For VST 3 the settings arrive either as changes in the first
// block or as a state saved by a separate instance that has processed them. For LV2 they are
// written to the control ports before activation. The fixture loads both libraries in SetUp, and
// the suite runs once per sample rate.
constexpr int32 kBlockSizes[] = {1, 64, 477, 478, 512, 1024, 4096};
// The largest entry of kBlockSizes; each instance is started with it as its maximum block, so no
// block handed to process or run is larger than what was prepared.
constexpr int32 kMaxBlock = 4096;
// The input length is this many seconds, truncated to frames: 1.2 × 48000 gives 57600 frames.
constexpr double kSeconds = 1.2;

// A host's normalized value for one parameter.
struct Setting {
    ParamID id;
    double normalized;
};

struct SettingsCase {
    std::string name;
    std::vector<Setting> settings;
};

using Stereo = std::array<std::vector<float>, 2>;

// Noise from the first frame (different on each channel, so that every
// routing sounds different), an impulse on the left, then silence for the
// reverb to ring in.
Stereo testInput(size_t frames, double sampleRate)
{
    // Both channels are zero-filled at full length, so every frame after the burst stays silent.
    Stereo input{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    // A fixed seed gives every render in a run the same input.
    uint32_t state = 24680u;
    // 0.15 s of noise, for example 7200 frames at 48 kHz; the min below keeps a shorter input in
    // bounds.
    const auto burst = static_cast<size_t>(0.15 * sampleRate);
    for (size_t frame = 0; frame < std::min(frames, burst); ++frame) {
        for (auto& channel : input) {
            // A linear congruential step, wrapping modulo 2^32 through unsigned overflow; it
            // advances once per channel per frame, so left and right take alternate values and
            // differ.
            state = state * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^24 give [0, 1); centring and scaling give [-0.3, 0.3).
            channel[frame] = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.6f;
        }
    }
    // The impulse overwrites the first left noise sample.
    input[0][0] = 0.9f;
    return input;
}

// The kernel's parameter table, for names and conversions.
class ParameterTable {
public:
    // A kernel of its own, used only for lookups and never for processing.
    ParameterTable() : kernel(pluginRegistration().createKernel()) {}

    // A linear search; nullptr when no parameter has the name, which presetCases reports as a
    // failure.
    const PluginParameter* byName(const std::string& name) const
    {
        for (uint32_t position = 0; position < kernel->parameterCount(); ++position) {
            if (kernel->parameterAt(position)->name() == name) return kernel->parameterAt(position);
        }
        return nullptr;
    }
    // Expects an id from the kernel's table.
    const PluginParameter& byId(ParamID id) const
    {
        return *kernel->findParameterById(static_cast<int32_t>(id));
    }
    // The LV2 control port of a parameter: its position in the kernel's order.
    uint32_t portOf(ParamID id) const
    {
        for (uint32_t position = 0; position < kernel->parameterCount(); ++position) {
            if (kernel->parameterAt(position)->controlId() == static_cast<int32_t>(id))
                return position;
        }
        // An unknown id fails the test, but port 0 is returned so the render still runs.
        ADD_FAILURE() << "no parameter " << id;
        return 0;
    }
    uint32_t count() const { return kernel->parameterCount(); }
    uint32_t appended() const { return appendedControlCount(*kernel); }
    const PluginParameter& at(uint32_t position) const { return *kernel->parameterAt(position); }

private:
    std::unique_ptr<PluginBase> kernel;
};

// One row of the factory preset table per case: plain numbers, and list
// entries by their text.
std::vector<SettingsCase> presetCases(const ParameterTable& table)
{
    std::vector<SettingsCase> cases;
    for (const PresetRow& row : readPresetTable(TARROW_PRESET_TABLE)) {
        SettingsCase entry{"preset " + row.name, {}};
        for (const auto& [name, text] : row.values) {
            const PluginParameter* parameter = table.byName(name);
            if (parameter == nullptr) {
                ADD_FAILURE() << "no parameter " << name;
                continue;
            }
            // For list parameters, the text is looked up among the entries; a negative index means
            // no entry matched.
            const int32_t entryIndex = parameter->entryIndex(text);
            // The entry index is used when the parameter has list entries and the text names one;
            // otherwise the text is parsed as a number. Plain text "3.5" gives 3.5, and text
            // matching entry 2 gives 2.0. Either value is then normalized.
            const double actual = parameter->listEntries().empty() || entryIndex < 0
                                      ? std::stod(text)
                                      : static_cast<double>(entryIndex);
            entry.settings.push_back(
                {static_cast<ParamID>(parameter->controlId()), parameter->toNormalized(actual)});
        }
        cases.push_back(entry);
    }
    // An empty table fails the test, but settingsCases still returns its five fixed cases.
    EXPECT_FALSE(cases.empty()) << "no presets in " << TARROW_PRESET_TABLE;
    return cases;
}

std::vector<SettingsCase> settingsCases(const ParameterTable& table)
{
    // Every knob off its default, the effect on.
    const std::vector<Setting> knobs = {{Ids::volume, 0.8},
                                        {Ids::revTime, 0.7},
                                        {Ids::wetLevel, 0.45},
                                        {Ids::gain, 0.9},
                                        {Ids::offOn, 1.0}};
    // Copies the common knobs and appends the case's own settings after them.
    auto with = [&](std::vector<Setting> extra) {
        std::vector<Setting> settings = knobs;
        settings.insert(settings.end(), extra.begin(), extra.end());
        return settings;
    };
    // The input routing is given in normalized steps of one third, named in each case as the
    // strings read.
    std::vector<SettingsCase> cases = {
        {"knobs, wide mode off", with({{Ids::wideMode, 0.0}})},
        {"knobs, wide mode on", with({{Ids::wideMode, 1.0}})},
        {"knobs, input Left, wide mode on",
         with({{Ids::wideMode, 1.0}, {Ids::inputChannel, 1.0 / 3}})},
        {"knobs, input Right, wide mode off",
         with({{Ids::wideMode, 0.0}, {Ids::inputChannel, 2.0 / 3}})},
        {"knobs, input Swap, wide mode on", with({{Ids::wideMode, 1.0}, {Ids::inputChannel, 1.0}})},
    };
    // The preset cases follow the fixed ones, in table order.
    for (SettingsCase& preset : presetCases(table)) cases.push_back(std::move(preset));
    return cases;
}

// How the VST 3 bundle is given the settings.
enum class Delivery { FirstBlockChanges, LoadedState };

class SameSoundAtEveryBlockSizeTest : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        std::string error;
        module = TarrowHost::PluginModule::load(TARROW_BUNDLE_PATH, error);
        ASSERT_NE(module, nullptr) << error;
        ASSERT_TRUE(library.loaded()) << library.error();
        // Only the stereo plug-in's descriptor is used.
        lv2Descriptor = library.descriptor(std::string(TARROW_LV2_URI_BASE) + "/stereo");
        ASSERT_NE(lv2Descriptor, nullptr);
    }

    // The state a host saves with a project after these settings were played.
    TarrowHost::ByteVector savedState(const SettingsCase& settingsCase, double sampleRate)
    {
        // A separate instance, so the render that later loads the state starts fresh.
        auto instance = createStereoInstance(*module, &hostContext);
        startProcessing(*instance, sampleRate, kMaxBlock);
        TarrowHost::ProcessBlock block({2}, {2}, kMaxBlock);
        // A single frame is enough to carry the changes to the processor before its state is read.
        block.prepare(1);
        for (const Setting& setting : settingsCase.settings)
            block.inputChanges().addChange(setting.id, setting.normalized);
        EXPECT_EQ(instance->processor()->process(block.data()), kResultOk);
        stopProcessing(*instance);
        auto stream = TarrowHost::emptyStream();
        EXPECT_EQ(instance->component()->getState(stream), kResultOk);
        return TarrowHost::bytesOf(*stream);
    }

    Stereo renderVst3(const SettingsCase& settingsCase, Delivery delivery, const Stereo& input,
                      double sampleRate, int32 blockSize)
    {
        // The state is saved at the render's own sample rate, before the render's instance exists.
        const TarrowHost::ByteVector state = delivery == Delivery::LoadedState
                                                 ? savedState(settingsCase, sampleRate)
                                                 : TarrowHost::ByteVector{};
        auto instance = createStereoInstance(*module, &hostContext);
        if (delivery == Delivery::LoadedState) {
            auto stream = TarrowHost::streamWithBytes(state);
            // The state is set before startProcessing, so the first processed block already runs
            // with the loaded settings.
            EXPECT_EQ(instance->component()->setState(stream), kResultOk);
        }
        startProcessing(*instance, sampleRate, kMaxBlock);
        TarrowHost::ProcessBlock block({2}, {2}, kMaxBlock);
        const size_t frames = input[0].size();
        Stereo output{std::vector<float>(frames), std::vector<float>(frames)};
        // The last block may be short: 57600 frames in blocks of 477 give 120 full blocks (57240
        // frames) and one of 360.
        for (size_t start = 0; start < frames; start += static_cast<size_t>(blockSize)) {
            const size_t count = std::min(frames - start, static_cast<size_t>(blockSize));
            block.prepare(static_cast<int32>(count));
            // The changes are added after prepare readies the block for this frame count, and only
            // to the first block.
            if (start == 0 && delivery == Delivery::FirstBlockChanges) {
                for (const Setting& setting : settingsCase.settings)
                    block.inputChanges().addChange(setting.id, setting.normalized);
            }
            for (size_t channel = 0; channel < 2; ++channel)
                std::copy_n(input[channel].begin() + static_cast<std::ptrdiff_t>(start), count,
                            block.input(0, channel));
            EXPECT_EQ(instance->processor()->process(block.data()), kResultOk);
            for (size_t channel = 0; channel < 2; ++channel)
                std::copy_n(block.output(0, channel), count,
                            output[channel].begin() + static_cast<std::ptrdiff_t>(start));
        }
        stopProcessing(*instance);
        return output;
    }

    Stereo renderLv2(const SettingsCase& settingsCase, const Stereo& input, double sampleRate,
                     int32 blockSize)
    {
        const uint32_t appended = table.appended();
        Lv2Instance lv2(*lv2Descriptor, sampleRate, table.count() - appended, 2, 2, kMaxBlock,
                        appended);
        EXPECT_TRUE(lv2.valid());
        // Every port, appended ones included, first gets its default actual value, so a control a
        // case leaves out matches the VST 3 default.
        for (uint32_t port = 0; port < table.count(); ++port)
            lv2.control(port) = static_cast<float>(table.at(port).defaultActual());
        // The value the VST 3 shell applies for the host's normalized value.
        for (const Setting& setting : settingsCase.settings) {
            lv2.control(table.portOf(setting.id)) =
                static_cast<float>(table.byId(setting.id).toActual(setting.normalized, true));
        }
        // Activation comes after every control value is written, so the first run already sees
        // them.
        lv2.activate();
        const size_t frames = input[0].size();
        Stereo output{std::vector<float>(frames), std::vector<float>(frames)};
        for (size_t start = 0; start < frames; start += static_cast<size_t>(blockSize)) {
            const size_t count = std::min(frames - start, static_cast<size_t>(blockSize));
            for (size_t channel = 0; channel < 2; ++channel)
                std::copy_n(input[channel].begin() + static_cast<std::ptrdiff_t>(start), count,
                            lv2.input(channel));
            lv2.run(static_cast<uint32_t>(count));
            for (size_t channel = 0; channel < 2; ++channel)
                std::copy_n(lv2.output(channel), count,
                            output[channel].begin() + static_cast<std::ptrdiff_t>(start));
        }
        lv2.deactivate();
        return output;
    }

    std::unique_ptr<TarrowHost::PluginModule> module;
    TarrowHost::HostContext hostContext;
    Lv2Library library{std::string(TARROW_LV2_BUNDLE_PATH) + "/Tarrow.so"};
    const LV2_Descriptor* lv2Descriptor = nullptr;
    ParameterTable table;
};

// The first frame at which two renders differ, or none.
std::string firstDifference(const Stereo& expected, const Stereo& actual)
{
    for (size_t channel = 0; channel < 2; ++channel) {
        for (size_t frame = 0; frame < expected[channel].size(); ++frame) {
            // A byte comparison is stricter than ==: -0.0 and 0.0 differ, and a NaN matches only
            // the same bit pattern.
            if (std::memcmp(&expected[channel][frame], &actual[channel][frame], sizeof(float)))
                return "channel " + std::to_string(channel) + ", frame " + std::to_string(frame);
        }
    }
    // An empty string means the two renders are identical, which is what the test expects.
    return "";
}

TEST_P(SameSoundAtEveryBlockSizeTest, EveryBlockSizeGivesTheSameOutputInBothFormats)
{
    const double sampleRate = GetParam();
    // One input serves every case and block size at this rate.
    const Stereo input = testInput(static_cast<size_t>(kSeconds * sampleRate), sampleRate);
    for (const SettingsCase& settingsCase : settingsCases(table)) {
        SCOPED_TRACE(settingsCase.name);
        // Single frames: a synchronisation every fourth frame, long before
        // any echo.
        const Stereo reference =
            renderVst3(settingsCase, Delivery::FirstBlockChanges, input, sampleRate, 1);
        for (const int32 blockSize : kBlockSizes) {
            SCOPED_TRACE("blocks of " + std::to_string(blockSize));
            // Blocks of one with first-block changes would repeat the reference, so that render is
            // skipped; the loaded state and LV2 are still compared at size 1.
            if (blockSize != 1) {
                EXPECT_EQ(
                    firstDifference(reference, renderVst3(settingsCase, Delivery::FirstBlockChanges,
                                                          input, sampleRate, blockSize)),
                    "")
                    << "VST 3, the settings in the first block";
            }
            EXPECT_EQ(firstDifference(reference, renderVst3(settingsCase, Delivery::LoadedState,
                                                            input, sampleRate, blockSize)),
                      "")
                << "VST 3, the settings loaded as a state";
            EXPECT_EQ(
                firstDifference(reference, renderLv2(settingsCase, input, sampleRate, blockSize)),
                "")
                << "LV2";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, SameSoundAtEveryBlockSizeTest,
                         ::testing::Values(44100.0, 48000.0, 96000.0),
                         [](const ::testing::TestParamInfo<double>& rate) {
                             // The test name is the integer rate, for example 44100.
                             return std::to_string(static_cast<int>(rate.param));
                         });

}  // namespace
}  // namespace TarrowTest
