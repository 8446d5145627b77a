// The tail the bundle reports: after full-scale input stops, every output
// sample past the reported tail is below -140 dBFS, at every setting and
// sample rate; and the report is not wildly longer than the real ringing.

#include "LoadedPlugin.h"

#include <cmath>
#include <random>

namespace TarrowTest {
namespace {

constexpr double kSilence = 1e-7;
constexpr int32 kBlock = 512;

enum class Drive {
    Noise,     // full-scale stereo noise
    Resonant,  // a full-scale square wave that builds up the longest comb
};

struct TailCase {
    const char* name;
    double sampleRate;
    double revTime;  // normalized
    double wetLevel;
    bool wide;
    Drive drive;
};

// The longest comb of the reverberator: 40.49 ms, one and a half times over.
int32 longestCombDelay(double sampleRate)
{
    return static_cast<int32>(40.49 * static_cast<double>(static_cast<int32>(sampleRate)) * 0.0015);
}

class TailTest : public BundleTest, public ::testing::WithParamInterface<TailCase> {
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        plugin = createStereoInstance(*module, &hostContext);
        ASSERT_NE(plugin, nullptr);
        startProcessing(*plugin, GetParam().sampleRate, kBlock);
        block = std::make_unique<TarrowHost::ProcessBlock>(std::vector<int32>{2, 2},
                                                           std::vector<int32>{2}, kBlock);
    }

    void TearDown() override
    {
        if (plugin) {
            stopProcessing(*plugin);
            plugin.reset();
        }
        BundleTest::TearDown();
    }

    // Samples after the input stops until the output last reaches `kSilence`,
    // rendering until `renderAfter` samples past the stop. Silent blocks with
    // the settings go first, so they are in force when the sound starts.
    int64_t measureRinging(int64_t renderAfter)
    {
        const TailCase& c = GetParam();
        const auto rate = static_cast<int64_t>(c.sampleRate);
        const int64_t soundLength = rate;  // one second
        const int64_t lead = 8 * kBlock;
        const int32 half = longestCombDelay(c.sampleRate);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);

        int64_t lastLoud = -1;
        for (int64_t start = 0; start < lead + soundLength + renderAfter; start += kBlock) {
            block->prepare(kBlock);
            if (start == 0) {
                auto& changes = block->inputChanges();
                changes.addChange(Ids::offOn, 1.0);
                changes.addChange(Ids::revTime, c.revTime);
                changes.addChange(Ids::wetLevel, c.wetLevel);
                changes.addChange(Ids::gain, 1.0);
                changes.addChange(Ids::volume, 1.0);
                changes.addChange(Ids::wideMode, c.wide ? 1.0 : 0.0);
            }
            for (int32 i = 0; i < kBlock; ++i) {
                const int64_t t = start + i - lead;
                float left = 0.0f;
                float right = 0.0f;
                if (t >= 0 && t < soundLength) {
                    if (c.drive == Drive::Noise) {
                        left = noise(random);
                        right = noise(random);
                    } else {
                        left = right = (t / half) % 2 == 0 ? 1.0f : -1.0f;
                    }
                }
                block->input(0, 0)[i] = left;
                block->input(0, 1)[i] = right;
            }
            EXPECT_EQ(plugin->processor()->process(block->data()), kResultOk);
            for (int32 i = 0; i < kBlock; ++i) {
                const int64_t t = start + i - lead - soundLength;
                for (size_t channel = 0; channel < 2; ++channel) {
                    const float sample = block->output(0, channel)[i];
                    EXPECT_TRUE(std::isfinite(sample));
                    if (t >= 0 && static_cast<double>(std::fabs(sample)) >= kSilence) {
                        lastLoud = t;
                    }
                }
            }
        }
        return lastLoud + 1;
    }

    std::unique_ptr<TarrowHost::PluginInstance> plugin;
    TarrowHost::HostContext hostContext;
    std::unique_ptr<TarrowHost::ProcessBlock> block;
};

TEST_P(TailTest, NothingAudibleFollowsTheReportedTail)
{
    const uint32 tail = plugin->processor()->getTailSamples();
    ASSERT_GT(tail, 0u);
    ASSERT_NE(tail, kInfiniteTail);
    // A little past the tail, to see that nothing rises again.
    const int64_t ringing = measureRinging(tail + static_cast<int64_t>(GetParam().sampleRate / 4));
    EXPECT_LE(ringing, static_cast<int64_t>(tail));
    // The tail is one figure per sample rate: the settings never change it.
    EXPECT_EQ(plugin->processor()->getTailSamples(), tail);
}

// Rev Time, wet level, gain and volume at their tops, driven by the input
// that builds the reverb up most: the report stays close to the ringing.
class LongestTailTest : public TailTest {};

TEST_P(LongestTailTest, ReportedTailIsCloseToTheRinging)
{
    const uint32 tail = plugin->processor()->getTailSamples();
    const int64_t ringing = measureRinging(tail);
    EXPECT_LE(static_cast<double>(tail), 1.25 * static_cast<double>(ringing) + kBlock)
        << "measured " << ringing << " samples";
}

const TailCase kLongestCases[] = {
    {"At44k1", 44100.0, 1.0, 1.0, false, Drive::Resonant},
    {"At48k", 48000.0, 1.0, 1.0, false, Drive::Resonant},
    {"WideAt96k", 96000.0, 1.0, 1.0, true, Drive::Resonant},
};

const TailCase kTailCases[] = {
    {"LongestAt44k1", 44100.0, 1.0, 1.0, false, Drive::Resonant},
    {"LongestWideAt96k", 96000.0, 1.0, 1.0, true, Drive::Resonant},
    {"LongestNoiseAt48k", 48000.0, 1.0, 1.0, false, Drive::Noise},
    {"LongestWideNoiseAt44k1", 44100.0, 1.0, 1.0, true, Drive::Noise},
    {"MiddleAt48k", 48000.0, 0.5, 1.0, false, Drive::Noise},
    {"MiddleWideAt96k", 96000.0, 0.5, 1.0, true, Drive::Resonant},
    {"ShortestAt44k1", 44100.0, 0.0, 1.0, false, Drive::Resonant},
    {"ShortestWideAt96k", 96000.0, 0.0, 1.0, true, Drive::Noise},
    {"DryAt48k", 48000.0, 1.0, 0.0, false, Drive::Noise},
};

std::string caseName(const ::testing::TestParamInfo<TailCase>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Settings, TailTest, ::testing::ValuesIn(kTailCases), caseName);
INSTANTIATE_TEST_SUITE_P(LoudestSetting, LongestTailTest, ::testing::ValuesIn(kLongestCases),
                         caseName);

}  // namespace
}  // namespace TarrowTest
