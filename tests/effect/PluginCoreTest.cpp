#include "FlushDenormals.h"
#include "KernelHarness.h"
#include "PluginCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

using Block = std::vector<std::vector<float>>;

std::vector<float> noise(size_t frames, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    std::vector<float> out(frames);
    for (float& s : out) s = sample(random);
    return out;
}

std::vector<float> impulse(size_t frames)
{
    std::vector<float> out(frames, 0.0f);
    out[0] = 1.0f;
    return out;
}

struct ResetCore {
    std::unique_ptr<PluginCore> core = std::make_unique<PluginCore>();
    KernelHarness harness{*core};

    explicit ResetCore(double rate = 44100.0)
    {
        ResetSettings settings{rate, 32};
        core->reset(settings);
    }
    void set(int32_t id, double value) { core->storeParameterValue(id, value); }
    // Stores values as a host does, then runs silent blocks up to the
    // synchronisation that brings them in.
    void setAndSync(std::initializer_list<std::pair<int32_t, double>> values)
    {
        for (const auto& [id, value] : values) set(id, value);
        do {
            harness.runSilence(1);
        } while (core->getBlockCounter() != 0);
    }
};

std::vector<int32_t> delays(const SchroederReverb& reverb)
{
    return {reverb.comb1.delaySamples(),    reverb.comb2.delaySamples(),
            reverb.comb3.delaySamples(),    reverb.comb4.delaySamples(),
            reverb.allPass1.delaySamples(), reverb.allPass2.delaySamples()};
}

}  // namespace

TEST(PluginCore, FreshInstancePassesInputScaledByVolume)
{
    PluginCore core;
    KernelHarness harness(core);
    harness.midi.pendingEvents = 1;
    const Block input = {noise(256, 1), noise(256, 2)};
    for (int block = 0; block < 6; ++block) {  // across the first synchronisation
        EXPECT_EQ(harness.run(input, 2), input) << "block " << block;
    }
    EXPECT_EQ(harness.midi.deliveries, 6u * 256u);  // one delivery per frame

    harness.midi.pendingEvents = 0;  // nothing due: no per-frame calls
    harness.run(input, 2);
    EXPECT_EQ(harness.midi.deliveries, 6u * 256u);
}

TEST(PluginCore, DelaysFollowSampleRateAndScaling)
{
    struct Case {
        double rate;
        bool wide;
        std::vector<int32_t> left, right;
    };
    const std::vector<int32_t> left44 = {1183, 2406, 1756, 2678, 110, 198};
    const std::vector<int32_t> left48 = {1287, 2619, 1911, 2915, 120, 216};
    const Case cases[] = {
        {44100.0, false, left44, left44},
        {44100.0, true, left44, {1774, 1604, 2634, 1785, 165, 132}},
        {48000.0, false, left48, left48},
        {48000.0, true, left48, {1931, 1746, 2867, 1943, 180, 144}},
        {48000.7, false, left48, left48},  // the rate is truncated before use
    };
    for (const Case& c : cases) {
        PluginCore core;
        core.storeParameterValue(controlID::m_uWideModeOFFON, c.wide ? 1 : 0);
        KernelHarness(core).runSilence(4);  // bring wide mode into the bound member
        ResetSettings settings{c.rate, 24};
        core.reset(settings);
        EXPECT_EQ(core.getIntegerSampleRate(), static_cast<int32_t>(c.rate));
        EXPECT_EQ(delays(core.leftReverb()), c.left) << c.rate << " wide " << c.wide;
        EXPECT_EQ(delays(core.rightReverb()), c.right) << c.rate << " wide " << c.wide;
    }

    // Before the first reset: 44.1 samples per ms and positive gains.
    PluginCore fresh;
    EXPECT_EQ(delays(fresh.leftReverb()), (std::vector<int32_t>{1183, 1604, 1756, 1785, 110, 132}));
    EXPECT_NEAR(fresh.leftReverb().comb1.gain, 0.70795, 1e-5);
    EXPECT_NEAR(fresh.leftReverb().allPass2.gain, 0.59979, 1e-5);
    EXPECT_EQ(fresh.leftReverb().maxDelay, 44100);
}

TEST(PluginCore, GainsAreIndividualAfterResetAndSharedAfterEverySynchronisation)
{
    ResetCore c;
    const SchroederReverb& left = c.core->leftReverb();
    EXPECT_NEAR(left.comb1.gain, -0.69027, 1e-5);
    EXPECT_NEAR(left.comb2.gain, -0.60495, 1e-5);
    EXPECT_NEAR(left.comb3.gain, -0.57679, 1e-5);
    EXPECT_NEAR(left.comb4.gain, -0.57156, 1e-5);
    EXPECT_NEAR(left.allPass1.gain, -0.59979, 1e-5);
    EXPECT_NEAR(left.allPass2.gain, -0.59979, 1e-5);

    // A synchronisation that rebuilds the reverberators for wide mode (on
    // from the first block, switched on or off later) leaves the shared gain
    // too: per-comb gains lasting until the next one would make the first
    // echoes depend on the host's block size.
    const struct {
        const char* synchronisation;
        int wideAtStart;
        std::optional<int> wideLater;
    } cases[] = {{"the reset's, nothing rebuilt", 0, std::nullopt},
                 {"the reset's, rebuilt for wide mode", 1, std::nullopt},
                 {"a later one, rebuilt for wide mode on", 0, 1},
                 {"a later one, rebuilt for wide mode off", 1, 0}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.synchronisation);
        ResetCore fresh;
        fresh.set(controlID::m_uWideModeOFFON, entry.wideAtStart);
        fresh.harness.runSilence(1);
        if (entry.wideLater) fresh.setAndSync({{controlID::m_uWideModeOFFON, *entry.wideLater}});
        ASSERT_EQ(fresh.core->getAppliedWideMode(), entry.wideLater.value_or(entry.wideAtStart));
        for (const SchroederReverb* reverb :
             {&fresh.core->leftReverb(), &fresh.core->rightReverb()}) {
            for (double gain :
                 {reverb->comb1.gain, reverb->comb2.gain, reverb->comb3.gain, reverb->comb4.gain}) {
                EXPECT_NEAR(gain, -0.69027, 1e-5);
            }
        }
    }
}

TEST(PluginCore, FirstBlockAfterAResetSynchronisesThenEveryFourth)
{
    ResetCore c;
    c.set(controlID::m_uOffOn, 1);
    c.set(controlID::m_dRevTime, 1.0);
    const Block input = {impulse(32), impulse(32)};
    EXPECT_NE(c.harness.run(input, 2), input) << "the settings are in force from the first sample";
    EXPECT_EQ(c.core->getBlockCounter(), 0);
    EXPECT_DOUBLE_EQ(c.core->leftReverb().comb4.gain, -std::pow(10.0, -0.003 * 26.83 / 1.0));
    // Changes that arrive while processing wait for every fourth block.
    c.set(controlID::m_dRevTime, 2.0);
    c.harness.runSilence(3);
    EXPECT_DOUBLE_EQ(c.core->rightReverb().comb4.gain, -std::pow(10.0, -0.003 * 26.83 / 1.0));
    c.harness.runSilence(1);
    EXPECT_DOUBLE_EQ(c.core->rightReverb().comb4.gain, -std::pow(10.0, -0.003 * 26.83 / 2.0));
    // Values loaded as a whole ask for the next block, and the count restarts there.
    c.harness.runSilence(1);
    c.set(controlID::m_dRevTime, 0.5);
    c.core->requestRefresh();
    c.harness.runSilence(1);
    EXPECT_DOUBLE_EQ(c.core->rightReverb().comb4.gain, -std::pow(10.0, -0.003 * 26.83 / 0.5));
    EXPECT_EQ(c.core->getBlockCounter(), 0);
}

TEST(PluginCore, RoutingWithTheEffectOff)
{
    struct Case {
        int inputChannel;
        int leftSource, rightSource;  // 0 left input, 1 right input
    };
    const Case cases[] = {{0, 0, 1}, {1, 0, 0}, {2, 1, 1}, {3, 1, 0}};
    const Block input = {noise(64, 3), noise(64, 4)};
    for (const Case& r : cases) {
        ResetCore c;
        c.setAndSync({{controlID::m_uInputChannel, r.inputChannel}, {controlID::m_dVolume, 0.5}});
        const Block out = c.harness.run(input, 2);
        for (size_t n = 0; n < 64; ++n) {
            ASSERT_EQ(out[0][n],
                      static_cast<float>(
                          static_cast<double>(input[static_cast<size_t>(r.leftSource)][n]) * 0.5));
            ASSERT_EQ(out[1][n],
                      static_cast<float>(
                          static_cast<double>(input[static_cast<size_t>(r.rightSource)][n]) * 0.5));
        }
    }
}

TEST(PluginCore, LeftRoutingWithTheEffectOnGivesIdenticalChannels)
{
    ResetCore c;
    c.setAndSync({{controlID::m_uInputChannel, 1}, {controlID::m_uOffOn, 1}});
    const Block out = c.harness.run({noise(4096, 5), noise(4096, 6)}, 2);
    EXPECT_EQ(out[0], out[1]);
    EXPECT_NE(c.core->rightReverb().getOutput(), 0.0);
}

TEST(PluginCore, MixLaw)
{
    // Dry at unit weight, reverb at weight w, normalised by 1 + 2w, times Gain and Volume.
    ResetCore c;
    c.setAndSync({{controlID::m_uOffOn, 1},
                  {controlID::m_dWetLevel, 0.0},
                  {controlID::m_dGain, 0.5},
                  {controlID::m_dVolume, 0.25}});
    const Block input = {noise(512, 7), noise(512, 8)};
    const Block out = c.harness.run(input, 2);
    for (size_t n = 0; n < 512; ++n)
        ASSERT_EQ(out[0][n], static_cast<float>(0.5 * static_cast<double>(input[0][n]) * 0.25));
    EXPECT_NE(c.core->leftReverb().getOutput(), 0.0);  // the reverberators still run

    // At the defaults the first output sample of an impulse is the dry path only:
    // Gain / (1 + 2 w) = 0.52381 with w = 0.13 in single precision.
    ResetCore d;
    d.setAndSync({{controlID::m_uOffOn, 1}});
    const Block first = d.harness.run({impulse(8), impulse(8)}, 2);
    const double w = static_cast<double>(0.13f);
    const double gain = static_cast<double>(0.66f);
    // Four combs pass the impulse; each all-pass scales it by -g = 10^(-4.44 / 20).
    const double reverbAtZero = 4.0 * std::pow(10.0, -4.44 * 0.05 * 2.0);
    EXPECT_NEAR(first[0][0], gain / (2.0 * w + 1.0) * (1.0 + w * reverbAtZero), 1e-5);
}

TEST(PluginCore, MonoInput)
{
    ResetCore c;
    c.setAndSync({{controlID::m_uOffOn, 1}});
    const Block stereoOut =
        c.harness.run({noise(1024, 9)}, 2, ChannelFormats::kMono, ChannelFormats::kStereo);
    EXPECT_EQ(stereoOut[0], stereoOut[1]);
    EXPECT_EQ(c.core->rightReverb().getOutput(), 0.0);  // idle for mono input

    ResetCore routed;
    routed.setAndSync({{controlID::m_uInputChannel, 3}});  // ignored for mono
    const Block input = {noise(64, 10)};
    EXPECT_EQ(routed.harness.run(input, 1), input);
}

TEST(PluginCore, UnsupportedConfigurationsWriteNothing)
{
    PluginCore core;
    float in[2] = {0.5f, 0.25f};
    float out[2] = {-1.0f, -1.0f};
    CountingMidiQueue midi;
    struct Case {
        ChannelFormat input, output;
    };
    for (const Case& c : {Case{2, 1}, Case{1, 3}, Case{3, 3}, Case{0, 2}}) {
        AudioFrameInfo frame;
        frame.inputFrame = in;
        frame.outputFrame = out;
        frame.inputFormat = c.input;
        frame.outputFormat = c.output;
        frame.midiQueue = &midi;
        EXPECT_FALSE(core.processFrame(frame)) << c.input << "->" << c.output;
        EXPECT_EQ(out[0], -1.0f);
        EXPECT_EQ(out[1], -1.0f);
    }
}

TEST(PluginCore, InputCleaning)
{
    const float belowThreshold = 9.999999960041972e-13f;  // the float nearest 1e-12
    const float aboveThreshold = 1.0000001044244144e-12f;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, out;
    };
    const Case cases[] = {{5e-13f, 0.0f},  {belowThreshold, 0.0f}, {aboveThreshold, aboveThreshold},
                          {-5e-13f, 0.0f}, {std::nanf(""), 0.0f},  {inf, 0.0f},
                          {-inf, 0.0f},    {0.75f, 0.75f}};
    for (const Case& c : cases) {
        PluginCore core;
        KernelHarness harness(core);
        const Block out = harness.run({{c.in}, {c.in}}, 2);
        EXPECT_EQ(out[0][0], c.out) << c.in;
    }

    // A bad sample must not poison the reverberators: the tail stays finite.
    ResetCore c;
    c.setAndSync({{controlID::m_uOffOn, 1}});
    std::vector<float> bad = noise(512, 11);
    bad[100] = inf;
    bad[200] = std::nanf("");
    c.harness.run({bad, bad}, 2);
    const Block after = c.harness.run({noise(4096, 12), noise(4096, 13)}, 2);
    for (float s : after[0]) ASSERT_TRUE(std::isfinite(s));
}

TEST(PluginCore, RevTimeChangeKeepsTheTail)
{
    ResetCore c;
    c.setAndSync({{controlID::m_uOffOn, 1}});
    c.harness.run({impulse(64), impulse(64)}, 2);
    c.setAndSync({{controlID::m_dRevTime, 2.0}});
    const Block tail =
        c.harness.run({std::vector<float>(4096, 0.0f), std::vector<float>(4096, 0.0f)}, 2);
    double energy = 0.0;
    for (float s : tail[0]) energy += static_cast<double>(s) * static_cast<double>(s);
    EXPECT_GT(energy, 0.0);
}

TEST(PluginCore, WideModeRebuildsAndClearsAtTheNextSynchronisation)
{
    auto energy = [](const Block& block) {
        double sum = 0.0;
        for (const auto& channel : block)
            for (float s : channel) sum += static_cast<double>(s) * static_cast<double>(s);
        return sum;
    };
    const Block silence = {std::vector<float>(2048, 0.0f), std::vector<float>(2048, 0.0f)};
    ResetCore c;
    c.setAndSync({{controlID::m_uOffOn, 1}});
    c.harness.run({impulse(64), impulse(64)}, 2);
    c.set(controlID::m_uWideModeOFFON, 1);
    c.harness.run(silence, 2);
    EXPECT_GT(energy(c.harness.run(silence, 2)), 0.0);  // still ringing before the sync
    EXPECT_EQ(c.core->getAppliedWideMode(), 0);
    EXPECT_EQ(energy(c.harness.run(silence, 2)), 0.0);  // the synchronising block clears
    EXPECT_EQ(c.core->getAppliedWideMode(), 1);
    EXPECT_EQ(delays(c.core->rightReverb())[0], 1774);

    // Toggling back clears again and restores the left column on the right.
    c.harness.run({impulse(64), impulse(64)}, 2);
    c.set(controlID::m_uWideModeOFFON, 0);
    c.harness.run(silence, 2);
    EXPECT_GT(energy(c.harness.run(silence, 2)), 0.0);
    EXPECT_EQ(energy(c.harness.run(silence, 2)), 0.0);
    EXPECT_EQ(c.core->getAppliedWideMode(), 0);
    EXPECT_EQ(delays(c.core->rightReverb())[0], 1183);
}

TEST(PluginCore, ResetWithWideModeOnBeforeItWasApplied)
{
    // The member says wide but no rebuild has applied it: reset builds the right
    // reverberator wide, and the next synchronisation rebuilds both once more.
    ResetCore d;
    d.harness.runSilence(1);  // the reset's own synchronisation
    d.set(controlID::m_uWideModeOFFON, 1);
    d.harness.runSilence(2);
    ResetSettings settings{44100.0, 32};
    // Bring the member in without a wide rebuild: refresh the bound variable only.
    d.core->refreshBoundVariable(controlID::m_uWideModeOFFON);
    d.core->reset(settings);
    EXPECT_EQ(delays(d.core->rightReverb())[0], 1774);
    EXPECT_EQ(d.core->getAppliedWideMode(), 0);
    d.set(controlID::m_uOffOn, 1);
    d.harness.runSilence(1);  // the first block after a reset synchronises
    EXPECT_EQ(d.core->getAppliedWideMode(), 1);
}

TEST(PluginCore, HooksFollowTheKernelContract)
{
    PluginCore core;
    ParameterChangeInfo info;
    info.applyTaper = true;
    struct Case {
        double normalized, volume;
    };
    for (const Case& c : {Case{0.0, 0.005}, Case{0.5, 0.0707107}, Case{1.0, 1.0}}) {
        EXPECT_TRUE(core.setNormalizedParameterValue(controlID::m_dVolume, c.normalized, info));
        EXPECT_NEAR(core.readParameterDouble(controlID::m_dVolume), c.volume, 1e-6);
    }
    info.applyTaper = false;
    core.setNormalizedParameterValue(controlID::m_dVolume, 0.5, info);
    EXPECT_NEAR(core.readParameterDouble(controlID::m_dVolume), 0.5025, 1e-6);

    // setParameterValue stores and reacts at once: Rev Time gains change now.
    EXPECT_TRUE(core.setParameterValue(controlID::m_dRevTime, 1.0, info));
    EXPECT_DOUBLE_EQ(core.leftReverb().comb2.gain, -std::pow(10.0, -0.003 * 26.83));
    EXPECT_TRUE(core.parameterUpdated(controlID::m_uWideModeOFFON, 1.0, info));
    EXPECT_FALSE(core.parameterUpdated(controlID::m_dGain, 0.5, info));
    EXPECT_FALSE(core.editorParameterChanged(0, 0.0));
    KernelMessage message;
    EXPECT_FALSE(core.handleEditorMessage(message));
    MidiMessage event;
    EXPECT_TRUE(core.handleMidiEvent(event));
    EXPECT_TRUE(core.reservedHook());
}

TEST(PluginCore, InitializeKernelSetsFlushToZero)
{
    const bool wasFlushing = FlushDenormals::enabled();
    FlushDenormals::disable();
    PluginCore core;
    KernelStartup startup{&core};
    EXPECT_TRUE(core.initializeKernel(startup));
    EXPECT_TRUE(FlushDenormals::enabled());
    EXPECT_EQ(core.getStartupValue(), nullptr);  // the effect does not keep it
    if (!wasFlushing) FlushDenormals::disable();
}

// PluginCore runs the base's frame loop with its frame routine inlined; that
// must change nothing against the loop's virtual per-frame calls.
TEST(PluginCore, InlinedFrameLoopMatchesVirtualFrameCalls)
{
    struct Layout {
        const char* name;
        uint32_t inputs, outputs;
    };
    const Layout layouts[] = {{"stereo", 2, 2}, {"mono to stereo", 1, 2}, {"mono", 1, 1}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        ResetCore inlined, virtualCalls;
        virtualCalls.harness.virtualFrameCalls = true;
        for (ResetCore* core : {&inlined, &virtualCalls})
            core->setAndSync({{controlID::m_uOffOn, 1}, {controlID::m_dRevTime, 0.7}});
        unsigned seed = 40;
        for (int block = 0; block < 12; ++block) {
            if (block == 5) {  // a routing and wide-mode change mid-run
                for (ResetCore* core : {&inlined, &virtualCalls}) {
                    core->set(controlID::m_uInputChannel, 3);
                    core->set(controlID::m_uWideModeOFFON, 1);
                }
            }
            Block input;
            for (uint32_t c = 0; c < layout.inputs; ++c) input.push_back(noise(97, seed++));
            ASSERT_EQ(inlined.harness.run(input, layout.outputs),
                      virtualCalls.harness.run(input, layout.outputs))
                << "block " << block;
        }
        EXPECT_EQ(inlined.harness.time.absoluteFrameIndex,
                  virtualCalls.harness.time.absoluteFrameIndex);
        EXPECT_EQ(inlined.harness.time.absoluteTime, virtualCalls.harness.time.absoluteTime);
    }
}
