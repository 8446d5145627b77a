// PluginCore's block-wise path against the base's frame loop: the same
// stream of blocks through two instances, compared sample by sample on the
// bits, for every block size, parameter change, sample rate, channel layout
// and instruction-set variant this processor runs.

#include "KernelHarness.h"
#include "PluginCore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Block = std::vector<std::vector<float>>;

// The inputs cycle through these, so that noise runs into impulses, silent
// tails and samples the input cleaning must catch.
enum class Signal { Noise, Impulse, Silence, Awkward };

std::vector<float> makeSignal(Signal kind, size_t frames, std::mt19937& random)
{
    std::uniform_real_distribution<float> sample(-0.9f, 0.9f);
    std::vector<float> out(frames, 0.0f);
    switch (kind) {
        case Signal::Noise:
            for (float& s : out) s = sample(random);
            break;
        case Signal::Impulse:
            out[frames / 2] = 1.0f;
            break;
        case Signal::Silence:
            break;
        case Signal::Awkward: {
            const float awkward[] = {5e-13f,
                                     -9.999999960041972e-13f,
                                     1.0000001044244144e-12f,
                                     -0.0f,
                                     std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::denorm_min(),
                                     0.25f};
            for (size_t i = 0; i < frames; ++i) out[i] = awkward[i % std::size(awkward)];
            break;
        }
    }
    return out;
}

bool sameBits(const Block& a, const Block& b)
{
    if (a.size() != b.size()) return false;
    for (size_t c = 0; c < a.size(); ++c) {
        if (a[c].size() != b[c].size()) return false;
        if (std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0) return false;
    }
    return true;
}

// The float outputs hide most rounding differences inside the network, so the
// reverberators' double-precision state is compared as well: every filter's
// position, last output and ring.
bool sameLine(const DelayLine& a, const DelayLine& b)
{
    const auto cells = static_cast<size_t>(a.ringLength);
    // A zero-delay line passes its input through and never reads its cell.
    return a.ringIndex == b.ringIndex && a.ringLength == b.ringLength &&
           std::memcmp(&a.output, &b.output, sizeof a.output) == 0 &&
           (a.zeroDelay || std::memcmp(a.buffer.get() + a.ringStart, b.buffer.get() + b.ringStart,
                                       cells * sizeof(double)) == 0);
}

bool sameState(const SchroederReverb& a, const SchroederReverb& b)
{
    return sameLine(a.comb1, b.comb1) && sameLine(a.comb2, b.comb2) && sameLine(a.comb3, b.comb3) &&
           sameLine(a.comb4, b.comb4) && sameLine(a.allPass1, b.allPass1) &&
           sameLine(a.allPass2, b.allPass2) &&
           std::memcmp(&a.output, &b.output, sizeof a.output) == 0;
}

// A host-side change made before a block; the cores take it in at their next
// synchronisation, as they would from a host.
struct Change {
    int block;
    int32_t id;  // -1: a MIDI event pending in this block; -2: reset at the same rate
    double value;
};

constexpr int32_t kMidiInBlock = -1;
constexpr int32_t kResetHere = -2;

const Change kChanges[] = {
    {0, controlID::m_uOffOn, 1},
    {5, controlID::m_dRevTime, 1.7},
    {9, controlID::m_dWetLevel, 0.8},
    {11, kMidiInBlock, 0},
    {13, controlID::m_dGain, 0.3},
    {15, controlID::m_uInputChannel, 1},
    {18, controlID::m_uWideModeOFFON, 1},
    {21, controlID::m_dVolume, 0.05},
    {23, controlID::m_uInputChannel, 2},
    {25, controlID::m_uOffOn, 0},
    {28, controlID::m_uInputChannel, 3},
    {30, controlID::m_uOffOn, 1},
    {33, controlID::m_dRevTime, 0.25},
    {35, kResetHere, 0},
    {37, controlID::m_uWideModeOFFON, 0},
    {40, controlID::m_dWetLevel, 0.0},
    {43, controlID::m_dRevTime, 2.0},
    {44, controlID::m_dWetLevel, 1.0},
    {47, kMidiInBlock, 0},
};
constexpr int kBlocks = 52;
const uint32_t kBlockSizes[] = {1, 7, 32, 75, 128, 333, 512, 4096};

struct Layout {
    const char* name;
    uint32_t inputs, outputs;
};

struct Side {
    std::unique_ptr<PluginCore> core = std::make_unique<PluginCore>();
    KernelHarness harness{*core};

    void reset(double rate)
    {
        ResetSettings settings{rate, 32};
        core->reset(settings);
    }
};

}  // namespace

TEST(PluginCoreBlockPath, EqualsTheFrameLoopBitForBit)
{
    const Layout layouts[] = {{"stereo", 2, 2}, {"mono to stereo", 1, 2}, {"mono", 1, 1}};
    const double rates[] = {44100.0, 48000.0, 96000.0};
    for (const ReverbBlockKernels* kernels : availableReverbBlockKernels()) {
        for (const double rate : rates) {
            for (const Layout& layout : layouts) {
                SCOPED_TRACE(std::string(kernels->name) + ", " + layout.name + ", " +
                             std::to_string(rate));
                Side frameLoop, blockWise;
                frameLoop.harness.virtualFrameCalls = true;
                blockWise.core->useBlockKernels(*kernels);
                for (Side* side : {&frameLoop, &blockWise}) side->reset(rate);

                std::mt19937 random(static_cast<unsigned>(rate) + layout.inputs);
                for (int block = 0; block < kBlocks; ++block) {
                    uint32_t midiEvents = 0;
                    for (const Change& change : kChanges) {
                        if (change.block != block) continue;
                        for (Side* side : {&frameLoop, &blockWise}) {
                            if (change.id == kResetHere)
                                side->reset(rate);
                            else if (change.id != kMidiInBlock)
                                side->core->storeParameterValue(change.id, change.value);
                        }
                        if (change.id == kMidiInBlock) midiEvents = 1;
                    }
                    for (Side* side : {&frameLoop, &blockWise})
                        side->harness.midi.pendingEvents = midiEvents;

                    const size_t frames =
                        kBlockSizes[static_cast<size_t>(block) % std::size(kBlockSizes)];
                    const auto kind = static_cast<Signal>(block % 4);
                    Block input;
                    for (uint32_t c = 0; c < layout.inputs; ++c)
                        input.push_back(makeSignal(kind, frames, random));
                    const Block expected = frameLoop.harness.run(input, layout.outputs);
                    const Block actual = blockWise.harness.run(input, layout.outputs);
                    ASSERT_TRUE(sameBits(expected, actual)) << "block " << block;
                    ASSERT_TRUE(
                        sameState(frameLoop.core->leftReverb(), blockWise.core->leftReverb()))
                        << "block " << block;
                    ASSERT_TRUE(
                        sameState(frameLoop.core->rightReverb(), blockWise.core->rightReverb()))
                        << "block " << block;
                }
                EXPECT_EQ(frameLoop.harness.time.absoluteFrameIndex,
                          blockWise.harness.time.absoluteFrameIndex);
                EXPECT_EQ(frameLoop.harness.time.absoluteTime, blockWise.harness.time.absoluteTime);
                // The MIDI blocks went through the frame loop on both sides.
                EXPECT_EQ(frameLoop.harness.midi.deliveries, blockWise.harness.midi.deliveries);
                EXPECT_GT(blockWise.harness.midi.deliveries, 0u);
            }
        }
    }
}

// Hosts may hand the same buffers for input and output. The block-wise path
// reads a whole chunk of input before it writes that chunk's output, so
// processing in place (also with the channels crossed) must give what the
// frame loop gives with separate buffers.
TEST(PluginCoreBlockPath, InPlaceBuffersGiveTheSameOutput)
{
    struct Layout {
        const char* name;
        uint32_t inputs, outputs;
        bool crossed;     // output 0 is input 1 and output 1 is input 0
        int32_t routing;  // InputChannel: chosen so an early write would clobber a source
    };
    const Layout layouts[] = {{"stereo, swapped routing", 2, 2, false, 3},
                              {"stereo crossed", 2, 2, true, 0},
                              {"mono to stereo", 1, 2, false, 0},
                              {"mono", 1, 1, false, 0}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        Side separate, inPlace;
        separate.harness.virtualFrameCalls = true;
        for (Side* side : {&separate, &inPlace}) {
            side->reset(48000.0);
            side->core->storeParameterValue(controlID::m_uOffOn, 1);
            side->core->storeParameterValue(controlID::m_uInputChannel, layout.routing);
        }
        std::mt19937 random(3);
        for (int block = 0; block < 12; ++block) {
            const size_t frames = 700;  // more than one chunk
            Block input;
            for (uint32_t c = 0; c < layout.inputs; ++c)
                input.push_back(makeSignal(Signal::Noise, frames, random));
            const Block expected = separate.harness.run(input, layout.outputs);

            // One buffer per channel of the wider side, shared by input and output.
            Block buffers = input;
            buffers.resize(layout.outputs, std::vector<float>(frames, 0.0f));
            float* channels[2] = {buffers[0].data(), buffers.back().data()};
            float* inputs[2] = {channels[0], channels[layout.inputs - 1]};
            float* outputs[2] = {channels[layout.crossed ? 1 : 0],
                                 channels[layout.crossed ? 0 : 1]};
            AudioBlockInfo info;
            info.inputs = inputs;
            info.outputs = outputs;
            info.inputChannelCount = layout.inputs;
            info.outputChannelCount = layout.outputs;
            info.inputFormat = layout.inputs;
            info.outputFormat = layout.outputs;
            info.frameCount = static_cast<uint32_t>(frames);
            info.hostTime = &inPlace.harness.time;
            info.midiQueue = &inPlace.harness.midi;
            inPlace.core->processBlock(info);
            Block actual;
            for (uint32_t c = 0; c < layout.outputs; ++c)
                actual.emplace_back(outputs[c], outputs[c] + frames);
            ASSERT_TRUE(sameBits(expected, actual)) << "block " << block;
        }
    }
}
