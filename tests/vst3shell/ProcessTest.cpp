// The process loop of the real bundle: parameter changes at block start,
// bypass, buffers, and the audio the kernel produces.

#include "LoadedPlugin.h"

#include <cmath>
#include <limits>

namespace TarrowTest {
namespace {

// Each test reuses one 64-frame block with two input buses and one output bus, every bus two
// channels wide.
class ProcessTest : public PluginTest {
protected:
    static constexpr int32 kFrames = 64;

    void SetUp() override
    {
        PluginTest::SetUp();
        block = std::make_unique<TarrowHost::ProcessBlock>(std::vector<int32>{2, 2},
                                                           std::vector<int32>{2}, kFrames);
    }

    // Runs `count` blocks of constant input; the changes go with the first.
    void runBlocks(int count, float input)
    {
        for (int i = 0; i < count; ++i) {
            // The first block is left unprepared so that the changes the caller added after its
            // own prepare go with it; each later block is prepared afresh.
            if (i > 0) {
                block->prepare(kFrames);
            }
            block->fillInput(0, input);
            ASSERT_EQ(processBlock(*block), kResultOk);
        }
    }

    // Exact float comparison of bus 0, channel by channel; one differing sample makes it false.
    bool outputEqualsInput()
    {
        for (size_t c = 0; c < 2; ++c) {
            for (int32 i = 0; i < kFrames; ++i) {
                if (block->output(0, c)[i] != block->input(0, c)[i]) {
                    return false;
                }
            }
        }
        return true;
    }

    std::unique_ptr<TarrowHost::ProcessBlock> block;
};

TEST_F(ProcessTest, FreshInstancePassesTheInputAtFullVolume)
{
    block->prepare(kFrames);
    runBlocks(1, 0.25f);
    EXPECT_TRUE(outputEqualsInput());
    EXPECT_EQ(block->outputChanges().getParameterCount(), 0);  // this effect has no meters
}

TEST_F(ProcessTest, SwitchedOnTheReverbChangesTheSoundAndStaysFinite)
{
    block->prepare(kFrames);
    block->inputChanges().addChange(Ids::offOn, 1.0);
    block->inputChanges().addChange(Ids::wetLevel, 1.0);
    runBlocks(8, 0.25f);
    EXPECT_FALSE(outputEqualsInput());
    for (size_t c = 0; c < 2; ++c) {
        for (int32 i = 0; i < kFrames; ++i) {
            ASSERT_TRUE(std::isfinite(block->output(0, c)[i]));
        }
    }
}

// One Volume scenario: the points (offset, normalized) sent within a single block, and the kernel
// value expected afterwards.
struct ChangeCase {
    const char* name;
    std::vector<std::pair<int32, ParamValue>> points;  // (offset, normalized) for Volume
    double expectedVolume;
};

TEST_F(ProcessTest, AppliesEachChangesLastPointAtBlockStart)
{
    // Each case first sets Volume to 1.0 in a block of its own, so an ignored point, as with NaN,
    // shows as that value and not as the previous case's result.
    const double unchanged = 1.0;
    // Expected values are passed through float so EXPECT_DOUBLE_EQ matches a kernel value held at
    // float precision. Only a queue's last point counts: for points at 0, 10 and 40, the kernel
    // holds the one at 40.
    const std::vector<ChangeCase> cases = {
        {"one point", {{0, 0.5}}, static_cast<float>(0.07071067811865475)},
        {"last of several points", {{0, 0.0}, {10, 0.2}, {40, 1.0}}, 1.0},
        {"above 1 is clamped", {{0, 1.7}}, 1.0},
        {"below 0 is clamped", {{0, -0.4}}, static_cast<float>(0.005)},
        {"NaN is ignored", {{0, std::numeric_limits<double>::quiet_NaN()}}, unchanged},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        block->prepare(kFrames);
        block->inputChanges().addChange(Ids::volume, unchanged);
        runBlocks(1, 0.0f);
        block->prepare(kFrames);
        for (const auto& [offset, value] : c.points) {
            block->inputChanges().addChange(Ids::volume, value, offset);
        }
        runBlocks(1, 0.0f);
        EXPECT_DOUBLE_EQ(kernelValueAt(Position::volume), c.expectedVolume);
    }
}

// A host may list a queue that holds no point; the changes after it count all the same.
TEST_F(ProcessTest, AQueueWithoutPointsHidesNoChangeAfterIt)
{
    constexpr int32 kLongBlock = 1024;
    // Each render builds its own instance, so both start from the same state. The flag lists an
    // empty Gain queue ahead of the real changes in the first block.
    auto render = [&](bool withEmptyQueue) {
        auto instance = createStereoInstance(*module, &hostContext);
        startProcessing(*instance, 44100.0, kLongBlock);
        TarrowHost::ProcessBlock longBlock({2, 2}, {2}, kLongBlock);
        std::vector<float> out;
        for (int b = 0; b < 12; ++b) {
            longBlock.prepare(kLongBlock);
            if (b == 0) {
                if (withEmptyQueue) {
                    int32 index = 0;
                    longBlock.inputChanges().addParameterData(Ids::gain, index);
                }
                longBlock.inputChanges().addChange(Ids::offOn, 1.0);
                longBlock.inputChanges().addChange(Ids::wetLevel, 1.0);
            }
            for (int32 i = 0; i < kLongBlock; ++i) {
                // An impulse every 97 frames, on the left and inverted on the right, gives the
                // reverb something to ring with.
                const float x = ((b * kLongBlock + i) % 97 == 0) ? 0.5f : 0.0f;
                longBlock.input(0, 0)[i] = x;
                longBlock.input(0, 1)[i] = -x;
            }
            EXPECT_EQ(instance->processor()->process(longBlock.data()), kResultOk);
            for (size_t c = 0; c < 2; ++c) {
                out.insert(out.end(), longBlock.output(0, c), longBlock.output(0, c) + kLongBlock);
            }
        }
        stopProcessing(*instance);
        return out;
    };
    const std::vector<float> plain = render(false);
    // Equal outputs show that the empty queue neither stopped nor shifted the reading of the
    // queues after it.
    EXPECT_EQ(render(true), plain);
}

TEST_F(ProcessTest, IgnoresIdsTheKernelDoesNotKnow)
{
    // The saved state is the whole kernel state, so an unchanged save shows that id 4, the program
    // id and 999999 moved no value.
    const auto before = saveState();
    block->prepare(kFrames);
    block->inputChanges().addChange(4, 0.3);
    block->inputChanges().addChange(Ids::program, 1.0);
    block->inputChanges().addChange(999999, 0.3);
    runBlocks(1, 0.1f);
    EXPECT_EQ(saveState(), before);
}

TEST_F(ProcessTest, BypassAboveOneHalfFadesToAnExactCopyOfTheInput)
{
    block->prepare(kFrames);
    block->inputChanges().addChange(Ids::offOn, 1.0);
    block->inputChanges().addChange(Ids::wetLevel, 1.0);
    // Eight blocks of the effect on, so the output has clearly left the input before bypass is
    // tried.
    runBlocks(8, 0.3f);
    ASSERT_FALSE(outputEqualsInput());

    block->prepare(kFrames);
    block->inputChanges().addChange(Ids::bypass, 0.5);  // exactly one half: still off
    runBlocks(1, 0.3f);
    EXPECT_FALSE(outputEqualsInput());

    block->prepare(kFrames);
    block->inputChanges().addChange(Ids::bypass, 1.0);
    block->inputChanges().addChange(Ids::gain, 0.2);  // applied too, bypass or not
    runBlocks(1, 0.3f);
    EXPECT_FALSE(outputEqualsInput());  // still fading out: 441 frames at 44.1 kHz
    EXPECT_DOUBLE_EQ(kernelValueAt(Position::gain), static_cast<float>(0.2));
    const auto state = saveState();
    EXPECT_EQ(state[80], 1);  // the bypass word follows the kernel values
    block->prepare(kFrames);
    // Seven more blocks make 8 × 64 = 512 frames since bypass arrived, past the 441-frame fade.
    runBlocks(7, 0.3f);
    EXPECT_TRUE(outputEqualsInput());

    block->prepare(kFrames);
    // Bypass back to 0 brings the effect back in.
    block->inputChanges().addChange(Ids::bypass, 0.0);
    runBlocks(8, 0.3f);
    EXPECT_FALSE(outputEqualsInput());
}

TEST_F(ProcessTest, ZeroSampleBlockAndMissingBuffersStillApplyChanges)
{
    // A block of zero frames still carries its changes to the kernel.
    block->prepare(0);
    block->inputChanges().addChange(Ids::revTime, 1.0);
    EXPECT_EQ(processBlock(*block), kResultOk);
    EXPECT_DOUBLE_EQ(kernelValueAt(Position::revTime), 2.0);

    // The copy keeps the block's change list, which is cleared and refilled below, while every
    // buffer is stripped.
    ProcessData noBuffers = block->data();
    noBuffers.numSamples = kFrames;
    noBuffers.numInputs = 0;
    noBuffers.inputs = nullptr;
    noBuffers.numOutputs = 0;
    noBuffers.outputs = nullptr;
    block->inputChanges().clear();
    block->inputChanges().addChange(Ids::revTime, 0.0);
    EXPECT_EQ(plugin->processor()->process(noBuffers), kResultOk);
    EXPECT_DOUBLE_EQ(kernelValueAt(Position::revTime), 0.25);
}

TEST_F(ProcessTest, SixtyFourBitBuffersAreNeverTouched)
{
    block->prepare(kFrames);
    block->fillOutputs(7.0f);
    // Declares 64-bit samples over 32-bit buffers. The outputs, prefilled with 7.0, must come back
    // untouched, while the Gain change still lands.
    block->data().symbolicSampleSize = kSample64;
    block->inputChanges().addChange(Ids::gain, 0.5);
    EXPECT_EQ(processBlock(*block), kResultOk);
    EXPECT_EQ(block->output(0, 0)[0], 7.0f);
    EXPECT_EQ(block->output(0, 1)[kFrames - 1], 7.0f);
    EXPECT_DOUBLE_EQ(kernelValueAt(Position::gain), 0.5);
}

TEST_F(ProcessTest, WorksInPlaceWhenTheHostSharesInputAndOutputBuffers)
{
    block->prepare(kFrames);
    block->fillInput(0, 0.4f);
    ProcessData inPlace = block->data();
    // The output bus is a copy of the input bus descriptor, so both point at the same channel
    // arrays and the plugin writes over its input.
    AudioBusBuffers shared = inPlace.inputs[0];
    inPlace.outputs = &shared;
    inPlace.numOutputs = 1;
    ASSERT_EQ(plugin->processor()->process(inPlace), kResultOk);
    EXPECT_EQ(block->input(0, 0)[3], 0.4f);  // the effect is off at volume 1

    // Bypassing in place must also leave the shared samples as they came in.
    block->inputChanges().addChange(Ids::bypass, 1.0);
    ASSERT_EQ(plugin->processor()->process(inPlace), kResultOk);
    EXPECT_EQ(block->input(0, 1)[kFrames - 1], 0.4f);
}

TEST_F(ProcessTest, NeverUsesMoreChannelsThanTheHostsBuffersHold)
{
    // The buses are stereo, but the host hands over one channel each way.
    TarrowHost::ProcessBlock narrow(std::vector<int32>{1}, std::vector<int32>{1}, kFrames);
    narrow.prepare(kFrames);
    narrow.fillInput(0, 0.5f);
    narrow.inputChanges().addChange(Ids::offOn, 1.0);
    // The effect is switched on for eight blocks before bypass, so the bypass fade below starts
    // from processed sound.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(processBlock(narrow), kResultOk);
        narrow.prepare(kFrames);
    }
    narrow.inputChanges().addChange(Ids::bypass, 1.0);
    for (int i = 0; i < 8; ++i) {  // past the fade
        EXPECT_EQ(processBlock(narrow), kResultOk);
        narrow.prepare(kFrames);
        narrow.fillInput(0, 0.5f);
    }
    EXPECT_EQ(processBlock(narrow), kResultOk);
    // Past the fade, the single output channel is an exact copy of the single input channel.
    EXPECT_EQ(narrow.output(0, 0)[5], 0.5f);

    // No channel pointers at all with a channel count: refused quietly.
    ProcessData broken = narrow.data();
    AudioBusBuffers noChannels{};
    // The count claims two channels over a null array, and process must still return kResultOk.
    noChannels.numChannels = 2;
    noChannels.channelBuffers32 = nullptr;
    broken.outputs = &noChannels;
    EXPECT_EQ(plugin->processor()->process(broken), kResultOk);
}

}  // namespace
}  // namespace TarrowTest
