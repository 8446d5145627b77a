// Switching the bypass while a sine plays, through both bundles as hosts drive
// them: the VST 3 host places the switch inside a block, the LV2 host splits
// its run there (as hosts that honour automation points do). The switch must
// not click, a settled bypass must pass the input through bit for bit, and
// the two formats must stay bit-identical.

#include "LoadedPlugin.h"
#include "Lv2Library.h"

#include "PluginBase.h"
#include "PluginRegistration.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

namespace TarrowTest {
namespace {

struct FadeCase {
    const char* uriSuffix;
    SpeakerArrangement input;
    SpeakerArrangement output;
    uint32_t inputChannels;
    uint32_t outputChannels;
    double sampleRate;
    uint32_t blockFrames;
};

void PrintTo(const FadeCase& fade, std::ostream* out)
{
    *out << fade.uriSuffix << " at " << fade.sampleRate << " Hz in blocks of " << fade.blockFrames;
}

constexpr FadeCase kCases[] = {
    {"stereo", SpeakerArr::kStereo, SpeakerArr::kStereo, 2, 2, 44100.0, 64},
    {"stereo", SpeakerArr::kStereo, SpeakerArr::kStereo, 2, 2, 48000.0, 333},
    {"stereo", SpeakerArr::kStereo, SpeakerArr::kStereo, 2, 2, 96000.0, 1024},
    {"mono-stereo", SpeakerArr::kMono, SpeakerArr::kStereo, 1, 2, 48000.0, 512},
    {"mono", SpeakerArr::kMono, SpeakerArr::kMono, 1, 1, 44100.0, 100},
};

// The same fade time at every rate: 10 ms.
uint32_t fadeFrames(double sampleRate)
{
    return static_cast<uint32_t>(std::lround(0.010 * sampleRate));
}

// Whole signals, one vector per channel.
using Channels = std::vector<std::vector<float>>;

class BypassFadeTest : public ::testing::TestWithParam<FadeCase> {
protected:
    void SetUp() override
    {
        const FadeCase& fade = GetParam();
        frames = static_cast<uint32_t>(fade.sampleRate);  // one second
        // Mid-block switches, the first after the reverb has built up.
        bypassOn = switchFrameNear(0.4);
        bypassOff = switchFrameNear(0.7);
        input.assign(fade.inputChannels, std::vector<float>(frames));
        for (uint32_t channel = 0; channel < fade.inputChannels; ++channel) {
            const double phase = channel * std::numbers::pi / 3.0;
            for (uint32_t frame = 0; frame < frames; ++frame) {
                input[channel][frame] = static_cast<float>(
                    0.5 *
                    std::sin(2.0 * std::numbers::pi * 100.0 * frame / fade.sampleRate + phase));
            }
        }
    }

    uint32_t switchFrameNear(double seconds) const
    {
        const uint32_t block = GetParam().blockFrames;
        const auto frame = static_cast<uint32_t>(seconds * GetParam().sampleRate);
        return frame / block * block + block / 2;
    }

    Channels renderVst3()
    {
        const FadeCase& fade = GetParam();
        Channels output(fade.outputChannels, std::vector<float>(frames));
        std::string error;
        auto module = TarrowHost::PluginModule::load(TARROW_BUNDLE_PATH, error);
        EXPECT_NE(module, nullptr) << error;
        if (!module) return output;
        TarrowHost::HostContext hostContext;
        auto plugin = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
        EXPECT_NE(plugin, nullptr) << error;
        if (!plugin) return output;
        EXPECT_EQ(plugin->initialize(&hostContext), kResultOk);
        SpeakerArrangement in = fade.input;
        SpeakerArrangement out = fade.output;
        EXPECT_EQ(plugin->processor()->setBusArrangements(&in, 1, &out, 1), kResultTrue);
        startProcessing(*plugin, fade.sampleRate, static_cast<int32>(fade.blockFrames));
        TarrowHost::ProcessBlock block({static_cast<int32>(fade.inputChannels)},
                                       {static_cast<int32>(fade.outputChannels)},
                                       static_cast<int32>(fade.blockFrames));
        for (uint32_t start = 0; start < frames; start += fade.blockFrames) {
            const uint32_t count = std::min(fade.blockFrames, frames - start);
            block.prepare(static_cast<int32>(count));
            if (start == 0) block.inputChanges().addChange(Ids::offOn, 1.0);
            for (const auto& [frame, value] : {std::pair{bypassOn, 1.0}, {bypassOff, 0.0}}) {
                if (frame >= start && frame < start + count)
                    block.inputChanges().addChange(Ids::bypass, value,
                                                   static_cast<int32>(frame - start));
            }
            for (uint32_t channel = 0; channel < fade.inputChannels; ++channel)
                std::copy_n(&input[channel][start], count, block.input(0, channel));
            EXPECT_EQ(plugin->processor()->process(block.data()), kResultOk);
            for (uint32_t channel = 0; channel < fade.outputChannels; ++channel)
                std::copy_n(block.output(0, channel), count, &output[channel][start]);
        }
        stopProcessing(*plugin);
        return output;
    }

    // The LV2 host runs the same blocks, split at the switches.
    Channels renderLv2()
    {
        const FadeCase& fade = GetParam();
        Channels output(fade.outputChannels, std::vector<float>(frames));
        const auto kernel = pluginRegistration().createKernel();
        Lv2Library library(std::string(TARROW_LV2_BUNDLE_PATH) + "/Tarrow.so");
        EXPECT_TRUE(library.loaded()) << library.error();
        const std::string uri = std::string(TARROW_LV2_URI_BASE) + "/" + fade.uriSuffix;
        const LV2_Descriptor* descriptor = library.descriptor(uri);
        EXPECT_NE(descriptor, nullptr) << uri;
        if (descriptor == nullptr) return output;
        const uint32_t controls = kernel->parameterCount();
        const uint32_t appended = appendedControlCount(*kernel);
        const uint32_t originals = controls - appended;
        Lv2Instance lv2(*descriptor, fade.sampleRate, originals, fade.inputChannels,
                        fade.outputChannels, fade.blockFrames, appended);
        EXPECT_TRUE(lv2.valid());
        for (uint32_t port = 0; port < controls; ++port) {
            const PluginParameter* parameter = kernel->parameterAt(port);
            lv2.control(port) = static_cast<float>(parameter->defaultActual());
            if (parameter->controlId() == static_cast<int32_t>(Ids::offOn))
                lv2.control(port) = 1.0f;
        }
        lv2.activate();
        std::vector<uint32_t> cuts;
        for (uint32_t start = 0; start < frames; start += fade.blockFrames) cuts.push_back(start);
        cuts.push_back(bypassOn);
        cuts.push_back(bypassOff);
        cuts.push_back(frames);
        std::sort(cuts.begin(), cuts.end());
        for (size_t cut = 0; cut + 1 < cuts.size(); ++cut) {
            const uint32_t start = cuts[cut];
            const uint32_t count = cuts[cut + 1] - start;
            if (start == bypassOn) lv2.enabled() = 0.0f;
            if (start == bypassOff) lv2.enabled() = 1.0f;
            for (uint32_t channel = 0; channel < fade.inputChannels; ++channel)
                lv2.connectRaw(*descriptor, originals + 1 + channel, &input[channel][start]);
            for (uint32_t channel = 0; channel < fade.outputChannels; ++channel)
                lv2.connectRaw(*descriptor, originals + 1 + fade.inputChannels + channel,
                               &output[channel][start]);
            lv2.run(count);
        }
        return output;
    }

    // Whether the step from frame - 1 to frame touches a fade (or its edges).
    bool touchesFade(uint32_t frame) const
    {
        const uint32_t length = fadeFrames(GetParam().sampleRate);
        return (frame >= bypassOn && frame <= bypassOn + length) ||
               (frame >= bypassOff && frame <= bypassOff + length);
    }

    uint32_t frames = 0;
    uint32_t bypassOn = 0;
    uint32_t bypassOff = 0;
    Channels input;
};

TEST_P(BypassFadeTest, SwitchesWithoutAClickAndPassesThroughOnceFaded)
{
    const FadeCase& fade = GetParam();
    const Channels vst3 = renderVst3();
    const Channels lv2 = renderLv2();
    ASSERT_FALSE(HasFailure());

    for (uint32_t channel = 0; channel < fade.outputChannels; ++channel) {
        ASSERT_EQ(vst3[channel], lv2[channel]) << "channel " << channel;
        const std::vector<float>& out = vst3[channel];
        const std::vector<float>& dry = input[std::min(channel, fade.inputChannels - 1)];

        // Exactly the input from the end of the fade to the switch back.
        const uint32_t settled = bypassOn + fadeFrames(fade.sampleRate);
        for (uint32_t frame = settled; frame < bypassOff; ++frame)
            ASSERT_EQ(out[frame], dry[frame]) << "frame " << frame << ", channel " << channel;
        // Processed again once it has faded back in.
        EXPECT_NE(out[bypassOff + fadeFrames(fade.sampleRate) + 100],
                  dry[bypassOff + fadeFrames(fade.sampleRate) + 100]);

        // The largest step of the signal itself, away from both fades, and at
        // each switch: over the whole fade-out, and over the first 2 ms of the
        // fade-in. Later in the fade-in the reverberators' held memory restarts
        // (its all-pass echoes of the input's jump since the bypass), a step of
        // the processed signal itself that the fade only scales down.
        const uint32_t fadeInWindow = static_cast<uint32_t>(0.002 * fade.sampleRate);
        float ownStep = 0.0f;
        float fadeOutStep = 0.0f;
        float fadeInStep = 0.0f;
        for (uint32_t frame = 1; frame < frames; ++frame) {
            const float step = std::fabs(out[frame] - out[frame - 1]);
            if (frame >= bypassOn && frame <= settled)
                fadeOutStep = std::max(fadeOutStep, step);
            else if (frame >= bypassOff && frame <= bypassOff + fadeInWindow)
                fadeInStep = std::max(fadeInStep, step);
            else if (!touchesFade(frame))
                ownStep = std::max(ownStep, step);
        }
        EXPECT_GT(ownStep, 0.0f);
        EXPECT_LE(fadeOutStep, ownStep * 1.25f) << "channel " << channel;
        EXPECT_LE(fadeInStep, ownStep * 1.25f) << "channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(RatesBlocksAndLayouts, BypassFadeTest, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace TarrowTest
