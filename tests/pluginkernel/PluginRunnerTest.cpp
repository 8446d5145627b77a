// The runner between a format shell and a kernel: set-up and refused resets,
// incoming values, the bypass crossfade and what reaches the kernel.

#include "PluginRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Outputs a constant (its "wet" level) on every channel and counts the
// frames it runs; can be told to refuse its next reset.
class ConstantKernel final : public PluginBase {
public:
    ConstantKernel()
    {
        addMainChannelPair({ChannelFormats::kMono, ChannelFormats::kStereo});
        addMainChannelPair({ChannelFormats::kStereo, ChannelFormats::kStereo});
        registerParameterTable(kTable);
    }
    bool processFrame(AudioFrameInfo& frame) override
    {
        ++framesRun;
        for (uint32_t c = 0; c < frame.outputChannelCount; ++c)
            frame.outputFrame[c] = static_cast<float>(level);
        return true;
    }
    bool reset(ResetSettings& settings) override
    {
        if (refuseReset) return false;
        return PluginBase::reset(settings);
    }

    double level = 1.0;
    double gain = 0.0;
    int32_t mode = 0;
    bool refuseReset = false;
    uint32_t framesRun = 0;

    static const ParameterRow<ConstantKernel> kTable[3];
};

const ParameterRow<ConstantKernel> ConstantKernel::kTable[3] = {
    {.controlId = 1,
     .name = "Level",
     .minimum = 0.0,
     .maximum = 1.0,
     .defaultValue = 1.0,
     .boundDouble = &ConstantKernel::level},
    {.controlId = 2,
     .name = "Gain",
     .minimum = 1.0,
     .maximum = 100.0,
     .defaultValue = 1.0,
     .taper = TaperKind::VoltOctave,
     .boundDouble = &ConstantKernel::gain},
    {.controlId = 3,
     .name = "Mode",
     .kind = ValueKind::StringList,
     .listText = "A,B,C",
     .defaultEntry = "A",
     .boundInt = &ConstantKernel::mode},
};

// A block over the given channel buffers; one channel is mono, two stereo.
template <size_t Inputs, size_t Outputs>
AudioBlockInfo blockOver(float* (&inputs)[Inputs], float* (&outputs)[Outputs], uint32_t frames)
{
    AudioBlockInfo block;
    block.inputs = inputs;
    block.outputs = outputs;
    block.inputChannelCount = Inputs;
    block.outputChannelCount = Outputs;
    block.inputFormat = Inputs == 1 ? ChannelFormats::kMono : ChannelFormats::kStereo;
    block.outputFormat = Outputs == 1 ? ChannelFormats::kMono : ChannelFormats::kStereo;
    block.frameCount = frames;
    return block;
}

class PluginRunnerTest : public ::testing::Test {
protected:
    static constexpr double kRate = 1000.0;  // a 10-frame fade
    static constexpr uint32_t kFade = 10;

    void SetUp() override
    {
        ASSERT_EQ(runner.setUp(kRate, 64, 32), PluginRunner::SetupResult::Accepted);
        run(1);  // past the first block, which takes any bypass without a fade
    }

    // Runs `frames` frames of a stereo input of 0.5 into separate outputs.
    std::vector<float> run(uint32_t frames)
    {
        left.assign(frames, 0.5f);
        right.assign(frames, 0.5f);
        outLeft.assign(frames, -9.0f);
        outRight.assign(frames, -9.0f);
        float* inputs[] = {left.data(), right.data()};
        float* outputs[] = {outLeft.data(), outRight.data()};
        AudioBlockInfo block = blockOver(inputs, outputs, frames);
        runner.process(block);
        EXPECT_EQ(outLeft, outRight);
        return outLeft;
    }

    ConstantKernel* kernel = new ConstantKernel;
    PluginRunner runner{std::unique_ptr<PluginBase>(kernel)};
    std::vector<float> left, right, outLeft, outRight;
};

TEST_F(PluginRunnerTest, TakesValuesByOneRuleForEveryFormat)
{
    struct Case {
        int32_t id;
        double value;
        bool normalized;
        bool taken;
        float stored;
    };
    const Case cases[] = {
        {1, 0.25, false, true, 0.25f},
        {1, 7.0, false, true, 1.0f},         // clamped into the range
        {1, -kInfinity, false, true, 0.0f},  // so are infinities
        {1, kNaN, false, false, 0.0f},       // NaN keeps the last value
        {3, 1.7, false, true, 1.0f},         // a list takes the entry the value falls in
        {3, 9.0, false, true, 2.0f},
        {3, -1.0, false, true, 0.0f},
        {2, 0.5, true, true, 10.0f},   // normalized, through the volt/octave taper
        {2, 1.5, true, true, 100.0f},  // clamped to 0..1 first
        {2, kNaN, true, false, 100.0f},
        {3, 0.5, true, true, 1.0f},  // the middle share of three entries
        {99, 0.5, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        const bool taken = c.normalized ? runner.takeNormalizedValue(c.id, c.value)
                                        : runner.takeValue(c.id, c.value);
        EXPECT_EQ(taken, c.taken) << "id " << c.id << " value " << c.value;
        if (c.id != 99) {
            EXPECT_NEAR(runner.kernel().readParameterFloat(c.id), c.stored, 1e-5)
                << "id " << c.id << " value " << c.value;
        }
    }
}

TEST_F(PluginRunnerTest, LoadedValuesAreMadeSafeAndCurrentAtOnce)
{
    EXPECT_TRUE(runner.takeLoadedValue(0, 0.75));
    EXPECT_TRUE(runner.takeLoadedValue(1, kNaN));  // the default
    EXPECT_TRUE(runner.takeLoadedValue(2, 1.5));   // a list value is kept, not rounded
    EXPECT_FALSE(runner.takeLoadedValue(3, 1.0));
    runner.valuesLoaded();
    run(1);
    EXPECT_DOUBLE_EQ(kernel->level, 0.75);
    EXPECT_DOUBLE_EQ(kernel->gain, 1.0);
    EXPECT_EQ(kernel->mode, 1);
}

TEST_F(PluginRunnerTest, RefusesRatesItCannotRunAndResetsTheKernelRefuses)
{
    for (double rate : {0.0, -44100.0, kNaN, kInfinity}) {
        EXPECT_EQ(runner.setUp(rate, 64, 32), PluginRunner::SetupResult::InvalidSampleRate);
    }
    EXPECT_TRUE(runner.ready());
    EXPECT_EQ(runner.sampleRate(), kRate);

    kernel->refuseReset = true;
    EXPECT_EQ(runner.setUp(48000.0, 64, 32), PluginRunner::SetupResult::Refused);
    EXPECT_FALSE(runner.restart());
    EXPECT_FALSE(runner.ready());
    kernel->framesRun = 0;
    EXPECT_EQ(run(8), std::vector<float>(8, 0.5f));  // passed through, kernel untouched
    EXPECT_EQ(kernel->framesRun, 0u);

    kernel->refuseReset = false;
    EXPECT_TRUE(runner.restart());
    EXPECT_EQ(run(8), std::vector<float>(8, 1.0f));
}

TEST_F(PluginRunnerTest, BypassCrossfadesBothWaysAndSettlesOnAnExactCopy)
{
    EXPECT_EQ(run(4), std::vector<float>(4, 1.0f));
    kernel->framesRun = 0;
    runner.setBypass(true, 2);
    const std::vector<float> out = run(20);
    // Processed up to the switch, then one tenth more of the dry input each
    // frame, then the input itself; the kernel runs until the fade ends.
    for (uint32_t frame = 0; frame < 20; ++frame) {
        const uint32_t weight =
            frame < 2 ? kFade : (frame < 2 + kFade ? kFade - 1 - (frame - 2) : 0);
        const double processed = weight / static_cast<double>(kFade);
        EXPECT_FLOAT_EQ(out[frame], static_cast<float>(processed + 0.5 * (1.0 - processed)))
            << "frame " << frame;
    }
    EXPECT_EQ(kernel->framesRun, 2 + kFade - 1);
    EXPECT_TRUE(runner.bypassed());
    EXPECT_EQ(run(4), std::vector<float>(4, 0.5f));
    EXPECT_FALSE(runner.metersLive());

    runner.setBypass(false);
    const std::vector<float> back = run(12);
    EXPECT_FLOAT_EQ(back[0], static_cast<float>(0.1 + 0.5 * 0.9));
    EXPECT_EQ(back[kFade], 1.0f);
    EXPECT_TRUE(runner.metersLive());
}

TEST_F(PluginRunnerTest, ASwitchBackWhileFadingTurnsTheFadeAround)
{
    runner.setBypass(true);
    std::vector<float> out = run(4);  // weight 9, 8, 7, 6 tenths
    EXPECT_FLOAT_EQ(out[3], static_cast<float>(0.6 + 0.5 * 0.4));
    runner.setBypass(false);
    out = run(6);  // back up: 7, 8, 9, 10 tenths, then processed only
    EXPECT_FLOAT_EQ(out[0], static_cast<float>(0.7 + 0.5 * 0.3));
    EXPECT_EQ(out[3], 1.0f);
    EXPECT_EQ(out[5], 1.0f);
}

TEST_F(PluginRunnerTest, ALoadedBypassAndTheOneInForceAtAStartAreHeardWithoutAFade)
{
    runner.loadBypass(true);
    EXPECT_EQ(run(3), std::vector<float>(3, 0.5f));
    runner.loadBypass(false);
    EXPECT_EQ(run(3), std::vector<float>(3, 1.0f));
    runner.setBypass(true);
    ASSERT_TRUE(runner.restart());
    EXPECT_EQ(run(3), std::vector<float>(3, 0.5f));
}

TEST_F(PluginRunnerTest, FadesInPlaceAndInBlocksLongerThanAnnounced)
{
    // In place: the dry signal is read before the kernel overwrites it.
    std::vector<float> shared(200, 0.5f);
    float* channels[] = {shared.data()};
    AudioBlockInfo block = blockOver(channels, channels, 200);  // more than the 64 announced
    runner.setBypass(true, 100);
    runner.process(block);
    EXPECT_EQ(shared[99], 1.0f);
    EXPECT_FLOAT_EQ(shared[100], static_cast<float>(0.9 + 0.5 * 0.1));
    EXPECT_EQ(shared[100 + kFade], 0.5f);
    EXPECT_EQ(shared[199], 0.5f);
}

TEST_F(PluginRunnerTest, AMonoInputFeedsBothOutputsWhenBypassed)
{
    runner.loadBypass(true);
    std::vector<float> in(5, 0.25f), outL(5, 0.0f), outR(5, 0.0f);
    float* inputs[] = {in.data()};
    float* outputs[] = {outL.data(), outR.data()};
    AudioBlockInfo block = blockOver(inputs, outputs, 5);
    runner.process(block);
    EXPECT_EQ(outL, in);
    EXPECT_EQ(outR, in);
}

TEST_F(PluginRunnerTest, BuildsTheBlockForAnArrangementAndSkipsOneWithABufferMissing)
{
    std::vector<float> in(5, 0.25f), outL(5, -9.0f), outR(5, -9.0f);
    float* inputs[] = {in.data()};
    float* outputs[] = {outL.data(), outR.data()};
    const ChannelPair monoToStereo{ChannelFormats::kMono, ChannelFormats::kStereo};
    runner.process(monoToStereo, inputs, outputs, 5);
    EXPECT_EQ(outL, std::vector<float>(5, 1.0f));
    EXPECT_EQ(outR, std::vector<float>(5, 1.0f));

    outputs[1] = nullptr;  // a port the host left unconnected
    outL.assign(5, -9.0f);
    const uint32_t framesBefore = kernel->framesRun;
    runner.process(monoToStereo, inputs, outputs, 5);
    EXPECT_EQ(outL, std::vector<float>(5, -9.0f));
    EXPECT_EQ(kernel->framesRun, framesBefore);
}

}  // namespace
