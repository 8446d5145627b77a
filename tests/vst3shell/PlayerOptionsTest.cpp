// The player's options through the real bundle: Trails lets the tail ring out
// when the foot switch turns the effect off, Smooth glides the knobs and
// crosses the foot switch over, and a state keeps what earlier builds saved
// and read.

#include "LoadedPlugin.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

namespace TarrowTest {
namespace {

constexpr ParamID kTrails = 40;
constexpr ParamID kSmooth = 41;
constexpr size_t kTrailsStateOffset = 8 + 9 * 8 + 2;  // after the bypass word
constexpr size_t kSmoothStateOffset = kTrailsStateOffset + 8;

struct Change {
    int block;
    ParamID id;
    double normalized;
};

class PlayerOptionsTest : public PluginTest {
protected:
    // Renders `blocks` blocks of 512 frames of the left channel, the input
    // from `input(frame)` on both channels, the changes at their blocks.
    template <typename Input>
    std::vector<float> render(int blocks, const std::vector<Change>& changes, Input input)
    {
        std::vector<float> out;
        TarrowHost::ProcessBlock block({2}, {2}, kBlockSize);
        for (int index = 0; index < blocks; ++index) {
            block.prepare(kBlockSize);
            for (const Change& change : changes) {
                if (change.block == index)
                    block.inputChanges().addChange(change.id, change.normalized);
            }
            for (int32 frame = 0; frame < kBlockSize; ++frame) {
                const float sample = input(static_cast<size_t>(index * kBlockSize + frame));
                block.input(0, 0)[frame] = sample;
                block.input(0, 1)[frame] = -sample;
            }
            EXPECT_EQ(processBlock(block), kResultOk);
            out.insert(out.end(), block.output(0, 0), block.output(0, 0) + kBlockSize);
        }
        return out;
    }

    static float largestStep(const std::vector<float>& samples)
    {
        float largest = 0.0f;
        for (size_t i = 1; i < samples.size(); ++i)
            largest = std::max(largest, std::fabs(samples[i] - samples[i - 1]));
        return largest;
    }

    // A fresh instance, so that two renders start from the same silence.
    void restartInstance()
    {
        TearDown();
        SetUp();
    }
};

// Noise for the first `frames`, then silence.
auto noiseFor(size_t frames)
{
    return [frames](size_t frame) {
        if (frame >= frames) return 0.0f;
        uint32_t state = static_cast<uint32_t>(frame) * 2654435761u + 12345u;
        state ^= state >> 13;
        state *= 1274126177u;
        return static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    };
}

TEST_F(PlayerOptionsTest, TrailsRingOutAsAPedalFedSilenceAndDieAwayWithinTheTail)
{
    // Two seconds of noise at Rev Time 2; the foot switch goes off as the
    // noise ends, on a synchronisation (every fourth block from the first).
    constexpr int kNoiseBlocks = 172;
    const size_t noiseFrames = static_cast<size_t>(kNoiseBlocks) * kBlockSize;
    const uint32 tail = plugin->processor()->getTailSamples();
    const int blocks = kNoiseBlocks + static_cast<int>(tail / kBlockSize) + 8;
    const std::vector<Change> start = {
        {0, Ids::offOn, 1.0}, {0, Ids::revTime, 1.0}, {0, Ids::wetLevel, 1.0}, {0, kTrails, 1.0}};

    std::vector<Change> switchedOff = start;
    switchedOff.push_back({kNoiseBlocks, Ids::offOn, 0.0});
    const std::vector<float> trails = render(blocks, switchedOff, noiseFor(noiseFrames));
    restartInstance();
    const std::vector<float> fedSilence = render(blocks, start, noiseFor(noiseFrames));

    // The dry path is silent from there on: what sounds is the tail alone,
    // exactly as the pedal left on gives it.
    const auto off = static_cast<std::ptrdiff_t>(noiseFrames);
    const auto end = off + static_cast<std::ptrdiff_t>(tail);
    ASSERT_TRUE(std::equal(trails.begin(), trails.begin() + end, fedSilence.begin()));
    EXPECT_GT(std::fabs(trails[noiseFrames + 4410]), 1e-3f);  // still ringing 0.1 s later
    // Within the reported tail it has died away; after it, silence.
    for (auto frame = end - 4410; frame < end; ++frame)
        ASSERT_LT(std::fabs(trails[static_cast<size_t>(frame)]), 1e-7f) << frame;
    EXPECT_TRUE(std::all_of(trails.begin() + end, trails.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(PlayerOptionsTest, TrailsOffHoldsTheTailAsBefore)
{
    const std::vector<Change> changes = {
        {0, Ids::offOn, 1.0}, {0, Ids::revTime, 1.0}, {40, Ids::offOn, 0.0}};
    const std::vector<float> out = render(60, changes, noiseFor(40 * kBlockSize));
    EXPECT_TRUE(
        std::all_of(out.begin() + 40 * kBlockSize, out.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(PlayerOptionsTest, SmoothGlidesAFullVolumeStepAndCrossesTheFootSwitchOver)
{
    // A 100 Hz sine; the foot switch turns the effect off and on again, then
    // Volume drops from the top of its range to the bottom and comes back.
    auto sine = [](size_t frame) {
        const double seconds = static_cast<double>(frame) / 44100.0;
        return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 100.0 * seconds));
    };
    const float sineStep = static_cast<float>(0.5 * 2.0 * std::numbers::pi * 100.0 / 44100.0);
    std::vector<Change> changes = {{0, Ids::offOn, 1.0},   {0, Ids::wetLevel, 0.6},
                                   {20, Ids::offOn, 0.0},  {40, Ids::offOn, 1.0},
                                   {60, Ids::volume, 0.0}, {80, Ids::volume, 1.0}};
    const std::vector<float> stepped = render(100, changes, sine);
    EXPECT_GT(largestStep(stepped), 10.0f * sineStep) << "each change steps without Smooth";

    restartInstance();
    changes.push_back({0, kSmooth, 1.0});
    const std::vector<float> smooth = render(100, changes, sine);
    EXPECT_LE(largestStep(smooth), 1.15f * sineStep);
    // Where nothing moves, Smooth changes nothing.
    EXPECT_TRUE(std::equal(smooth.begin(), smooth.begin() + 20 * kBlockSize, stepped.begin()));
}

TEST_F(PlayerOptionsTest, StatesStayCompatibleWithEarlierBuildsBothWays)
{
    // Saved by the build before the options existed: Volume 0.5, Rev Time
    // 1.5, WetLevel 0.3, Left, on, Main, Gain 0.8, wide, Scale GUI 100 %, not
    // bypassed.
    std::ifstream file(TARROW_TEST_FIXTURES "/state-before-options.bin", std::ios::binary);
    const TarrowHost::ByteVector before{std::istreambuf_iterator<char>(file), {}};
    ASSERT_EQ(before.size(), 82u);

    // Trails and Smooth on first: a project from before loads over them and
    // leaves them as they are; a fresh instance has them off.
    TarrowHost::ProcessBlock block({2}, {2}, kBlockSize);
    block.inputChanges().addChange(kTrails, 1.0);
    block.inputChanges().addChange(kSmooth, 1.0);
    ASSERT_EQ(processBlock(block), kResultOk);
    ASSERT_EQ(loadState(before), kResultOk);
    TarrowHost::ByteVector saved = saveState();
    ASSERT_EQ(saved.size(), before.size() + 16);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), saved.begin()))
        << "an earlier build reads every value it knows";
    double trails = 0.0;
    std::memcpy(&trails, saved.data() + kTrailsStateOffset, sizeof trails);
    EXPECT_EQ(trails, 1.0);

    restartInstance();
    ASSERT_EQ(loadState(before), kResultOk);
    saved = saveState();
    double smooth = 1.0;
    std::memcpy(&trails, saved.data() + kTrailsStateOffset, sizeof trails);
    std::memcpy(&smooth, saved.data() + kSmoothStateOffset, sizeof smooth);
    EXPECT_EQ(trails, 0.0);
    EXPECT_EQ(smooth, 0.0);
    EXPECT_DOUBLE_EQ(kernelValueAt(Position::revTime), 1.5);

    // A state of this build round-trips with the options in it.
    block.prepare(kBlockSize);
    block.inputChanges().addChange(kSmooth, 1.0);
    ASSERT_EQ(processBlock(block), kResultOk);
    const TarrowHost::ByteVector withSmooth = saveState();
    restartInstance();
    ASSERT_EQ(loadState(withSmooth), kResultOk);
    EXPECT_EQ(saveState(), withSmooth);
}

}  // namespace
}  // namespace TarrowTest
