// The LV2 library and the VST 3 bundle of the same kernel, fed the same
// noise, impulses, parameter changes, bypass and restarts in the same block
// sizes, give bit-identical output for every channel configuration and rate.

#include "LoadedPlugin.h"
#include "Lv2Library.h"

#include "PluginBase.h"
#include "PluginRegistration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <span>
#include <tuple>

namespace TarrowTest {
namespace {

// A channel layout: the LV2 URI suffix, the VST 3 bus arrangements, and the channel count on each
// side for both shells.
struct Configuration {
    const char* uriSuffix;
    SpeakerArrangement input;
    SpeakerArrangement output;
    uint32_t inputChannels;
    uint32_t outputChannels;
};

// gtest calls PrintTo to show a parameter in failure messages.
void PrintTo(const Configuration& configuration, std::ostream* out)
{
    *out << configuration.uriSuffix;
}

constexpr Configuration kConfigurations[] = {
    {"mono", SpeakerArr::kMono, SpeakerArr::kMono, 1, 1},
    {"mono-stereo", SpeakerArr::kMono, SpeakerArr::kStereo, 1, 2},
    {"stereo", SpeakerArr::kStereo, SpeakerArr::kStereo, 2, 2},
};

// One host action before a block: a parameter change (as the VST 3 host's
// normalized value; the LV2 port gets the kernel's actual value for it unless
// `lv2Value` says what a misbehaving host writes instead), or a restart.
struct Action {
    // The index of the block that the action comes before.
    int block;
    ParamID id;
    double normalized;
    // When this is set, the LV2 port gets this value while the VST 3 host still gets `normalized`.
    std::optional<float> lv2Value = std::nullopt;
};
// This id marks a restart. expectBitIdentical handles it before applyToLv2, so portOf never looks
// it up.
constexpr ParamID kRestart = 0xFFFFFFFF;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The order of entries does not matter, because every block scans the whole script. Out-of-range
// and infinite entries carry an `lv2Value`: at block 72, VST 3 receives 1.5 while the LV2 port is
// written 99.
const Action kScript[] = {
    {0, Ids::offOn, 1.0},
    {5, Ids::revTime, 0.8},
    {9, Ids::wetLevel, 0.6},
    {14, Ids::volume, 0.3},
    {20, Ids::inputChannel, 1.0},  // Swap
    {27, Ids::wideMode, 1.0},
    {31, Ids::gain, 0.9},
    {40, Ids::bypass, 1.0},
    {46, Ids::bypass, 0.0},
    {50, Ids::revTime, 0.1},
    {60, Ids::inputChannel, 1.0 / 3.0},  // Left
    {66, Ids::wetLevel, kNaN},           // ignored by both shells
    {72, Ids::revTime, 1.5, 99.0f},      // beyond the range: the maximum
    {77, Ids::wetLevel, -3.0, -kInfinity},
    {83, kRestart, 0.0},
    {88, Ids::volume, 1.0, kInfinity},
    {95, Ids::wideMode, 0.0},
};
// The sizes cycle every ten blocks, so block 13 uses kBlockSizes[3], which is 0 frames; sizes of 1
// and 0 are covered.
constexpr uint32_t kBlockSizes[] = {512, 1, 17, 0, 333, 64, 1024, 3, 128, 255};
// 110 blocks is eleven passes over kBlockSizes and reaches past the last action of both scripts.
constexpr int kBlockCount = 110;
constexpr int32 kMaxBlock = 1024;

// Noise with an impulse every 4000 frames, the same for every channel set-up.
class TestSignal {
public:
    float next()
    {
        // This linear congruential step wraps modulo 2^32 through unsigned overflow. The fixed
        // seed gives both shells the same sequence.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give [0, 1), which is shifted and scaled to [-0.2, 0.2).
        const float noise = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.4f;
        // `frame` counts calls, one per channel per frame, and the first call is the impulse. With
        // two channels the calls alternate channels, so because 4000 is even the impulse always
        // lands on channel 0, every 2000 frames.
        return (frame++ % 4000 == 0) ? 0.9f : noise;
    }

private:
    uint32_t state = 12345;
    uint64_t frame = 0;
};

class SameOutputAsVst3Test : public ::testing::TestWithParam<std::tuple<Configuration, double>> {
protected:
    // The kernel is used only for parameter metadata, never to process audio.
    void SetUp() override { kernel = pluginRegistration().createKernel(); }

    // The actual value the VST 3 shell stores for `normalized`.
    float actualFor(ParamID id, double normalized) const
    {
        // The normalized value is clamped to [0, 1] before conversion, so the LV2 port never gets
        // an actual value outside what a normalized value in range maps to.
        const PluginParameter* parameter = kernel->findParameterById(static_cast<int32_t>(id));
        return static_cast<float>(parameter->toActual(std::clamp(normalized, 0.0, 1.0), true));
    }

    // A control port's index is the parameter's position. An unknown id records a failure and
    // falls back to port 0.
    uint32_t portOf(ParamID id) const
    {
        for (uint32_t position = 0; position < kernel->parameterCount(); ++position) {
            if (kernel->parameterAt(position)->controlId() == static_cast<int32_t>(id)) {
                return position;
            }
        }
        ADD_FAILURE() << "no parameter " << id;
        return 0;
    }

    void applyToLv2(const Action& action, Lv2Instance& lv2) const
    {
        // Bypass goes to the enabled port, inverted: a normalized value above 0.5 disables the
        // plug-in.
        if (action.id == Ids::bypass) {
            lv2.enabled() = action.normalized > 0.5 ? 0.0f : 1.0f;
            return;
        }
        float& port = lv2.control(portOf(action.id));
        // An explicit `lv2Value` wins, then NaN is passed through as NaN, and otherwise the port
        // gets the actual value the VST 3 shell would store.
        if (action.lv2Value)
            port = *action.lv2Value;
        else if (std::isnan(action.normalized))
            port = std::numeric_limits<float>::quiet_NaN();
        else
            port = actualFor(action.id, action.normalized);
    }

    void expectBitIdentical(std::span<const Action> script);

    std::unique_ptr<PluginBase> kernel;
};

// The player's options at work: Trails and Smooth on, knobs moved and the
// foot switch stamped off (a tail and a crossover) and on again.
constexpr ParamID kTrails = 40;
constexpr ParamID kSmooth = 41;
// Several actions on one block, such as the three at block 0, are applied in script order.
const Action kOptionsScript[] = {
    {0, Ids::offOn, 1.0},  {0, kTrails, 1.0},        {0, kSmooth, 1.0},     {8, Ids::volume, 0.2},
    {12, Ids::gain, 1.0},  {16, Ids::wetLevel, 0.9}, {30, Ids::offOn, 0.0}, {44, Ids::volume, 0.9},
    {52, Ids::offOn, 1.0}, {60, Ids::offOn, 0.0},    {64, kTrails, 0.0},    {70, Ids::offOn, 1.0},
    {80, kSmooth, 0.0},    {84, Ids::gain, 0.1},     {88, Ids::offOn, 0.0}, {96, kRestart, 0.0},
};

TEST_P(SameOutputAsVst3Test, EveryBlockIsBitIdentical) { expectBitIdentical(kScript); }

TEST_P(SameOutputAsVst3Test, EveryBlockIsBitIdenticalWithTheOptionsAtWork)
{
    expectBitIdentical(kOptionsScript);
}

void SameOutputAsVst3Test::expectBitIdentical(std::span<const Action> script)
{
    // Each test instance runs one layout at one sample rate.
    const auto& [configuration, sampleRate] = GetParam();

    Lv2Library library(std::string(TARROW_LV2_BUNDLE_PATH) + "/Tarrow.so");
    ASSERT_TRUE(library.loaded()) << library.error();
    const std::string uri = std::string(TARROW_LV2_URI_BASE) + "/" + configuration.uriSuffix;
    const LV2_Descriptor* descriptor = library.descriptor(uri);
    ASSERT_NE(descriptor, nullptr) << uri;
    // The appended controls are passed to Lv2Instance apart from the rest of the parameter count.
    const uint32_t appended = appendedControlCount(*kernel);
    Lv2Instance lv2(*descriptor, sampleRate, kernel->parameterCount() - appended,
                    configuration.inputChannels, configuration.outputChannels, kMaxBlock, appended);
    ASSERT_TRUE(lv2.valid());
    // Every control port, the appended ones included, starts at the kernel's default actual value,
    // and the plug-in starts enabled.
    for (uint32_t port = 0; port < kernel->parameterCount(); ++port) {
        lv2.control(port) = static_cast<float>(kernel->parameterAt(port)->defaultActual());
    }
    lv2.enabled() = 1.0f;

    std::string error;
    auto module = TarrowHost::PluginModule::load(TARROW_BUNDLE_PATH, error);
    ASSERT_NE(module, nullptr) << error;
    TarrowHost::HostContext hostContext;
    auto vst3 = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
    ASSERT_NE(vst3, nullptr) << error;
    ASSERT_EQ(vst3->initialize(&hostContext), kResultOk);
    SpeakerArrangement input = configuration.input;
    SpeakerArrangement output = configuration.output;
    ASSERT_EQ(vst3->processor()->setBusArrangements(&input, 1, &output, 1), kResultTrue);
    // Processing is started before the first ProcessBlock is built and before LV2 is activated,
    // and no block is processed until both are.
    startProcessing(*vst3, sampleRate, kMaxBlock);
    TarrowHost::ProcessBlock block({static_cast<int32>(configuration.inputChannels)},
                                   {static_cast<int32>(configuration.outputChannels)}, kMaxBlock);
    lv2.activate();

    TestSignal signal;
    for (int index = 0; index < kBlockCount; ++index) {
        const uint32_t frames = kBlockSizes[static_cast<size_t>(index) % std::size(kBlockSizes)];
        block.prepare(static_cast<int32>(frames));
        for (const Action& action : script) {
            if (action.block != index) continue;
            if (action.id == kRestart) {
                // A restart deactivates and reactivates both shells before that block's audio, so
                // the next block tests that each restarts the same way.
                vst3->component()->setActive(false);
                lv2.deactivate();
                ASSERT_EQ(vst3->component()->setActive(true), kResultOk);
                lv2.activate();
                continue;
            }
            // The VST 3 side receives the raw normalized value, NaN and out-of-range values
            // included; the LV2 side gets it through applyToLv2.
            block.inputChanges().addChange(action.id, action.normalized);
            applyToLv2(action, lv2);
        }
        // One generator feeds both shells frame by frame and channel by channel, so both see
        // identical input.
        for (uint32_t frame = 0; frame < frames; ++frame) {
            for (uint32_t channel = 0; channel < configuration.inputChannels; ++channel) {
                const float sample = signal.next();
                block.input(0, channel)[frame] = sample;
                lv2.input(channel)[frame] = sample;
            }
        }
        ASSERT_EQ(vst3->processor()->process(block.data()), kResultOk);
        lv2.run(frames);
        for (uint32_t channel = 0; channel < configuration.outputChannels; ++channel) {
            // memcmp compares bytes, so NaN payloads and signed zeros must match too; a 0-frame
            // block compares nothing.
            ASSERT_EQ(
                std::memcmp(block.output(0, channel), lv2.output(channel), frames * sizeof(float)),
                0)
                << "block " << index << " (" << frames << " frames), channel " << channel;
        }
    }
    // This is skipped when an ASSERT above returns early.
    stopProcessing(*vst3);
}

// Three layouts times three rates give nine cases for each test.
INSTANTIATE_TEST_SUITE_P(
    ConfigurationsAndRates, SameOutputAsVst3Test,
    ::testing::Combine(::testing::ValuesIn(kConfigurations),
                       ::testing::Values(44100.0, 48000.0, 96000.0)),
    [](const ::testing::TestParamInfo<std::tuple<Configuration, double>>& case_) {
        std::string name = std::string(std::get<0>(case_.param).uriSuffix);
        name += "_";
        name += std::to_string(static_cast<int>(std::get<1>(case_.param)));
        // gtest parameter names may hold only letters, digits and underscores, so "mono-stereo" at
        // 48000 becomes "mono_stereo_48000".
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

}  // namespace
}  // namespace TarrowTest
