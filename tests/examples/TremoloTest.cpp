// The example tremolo through its bundles: Depth glides instead of stepping,
// and its Level meter reaches VST 3 hosts as an output parameter and LV2
// hosts as an output control port.

#include "LoadedPlugin.h"
#include "Lv2Library.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <vector>

namespace TarrowTest {
namespace {

constexpr ParamID kDepth = 1;
constexpr ParamID kLevel = 3;
constexpr double kRateHz = 48000.0;
constexpr int32 kBlock = 256;

class TremoloTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        module = TarrowHost::PluginModule::load(TARROW_TREMOLO_VST3, error);
        ASSERT_NE(module, nullptr) << error;
        plugin = createStereoInstance(*module, &hostContext);
        ASSERT_NE(plugin, nullptr);
        startProcessing(*plugin, kRateHz, kBlock);
    }
    void TearDown() override
    {
        if (plugin) stopProcessing(*plugin);
        plugin.reset();
        module.reset();
    }

    // `blocks` blocks of a constant 1 in both channels, so the output is the
    // gain itself; `change` goes with block `changeAt`.
    std::vector<float> render(int blocks, int changeAt, ParamID id, double normalized)
    {
        std::vector<float> left;
        TarrowHost::ProcessBlock block({2}, {2}, kBlock);
        for (int index = 0; index < blocks; ++index) {
            block.prepare(kBlock);
            if (index == 0) block.inputChanges().addChange(kDepth, 0.0);
            if (index == changeAt) block.inputChanges().addChange(id, normalized);
            block.fillInput(0, 1.0f);
            EXPECT_EQ(plugin->processor()->process(block.data()), kResultOk);
            left.insert(left.end(), block.output(0, 0), block.output(0, 0) + kBlock);
            lastMeter = meterIn(block);
        }
        return left;
    }

    static std::optional<double> meterIn(TarrowHost::ProcessBlock& block)
    {
        TarrowHost::ParamValueQueue* queue = block.outputChanges().queueFor(kLevel);
        if (queue == nullptr || queue->getPointCount() < 1) return std::nullopt;
        int32 offset = 0;
        ParamValue value = 0.0;
        queue->getPoint(queue->getPointCount() - 1, offset, value);
        return value;
    }

    static float largestStep(const std::vector<float>& samples)
    {
        float largest = 0.0f;
        for (size_t i = 1; i < samples.size(); ++i)
            largest = std::max(largest, std::fabs(samples[i] - samples[i - 1]));
        return largest;
    }

    TarrowHost::HostContext hostContext;
    std::unique_ptr<TarrowHost::PluginModule> module;
    std::unique_ptr<TarrowHost::PluginInstance> plugin;
    std::optional<double> lastMeter;
};

TEST_F(TremoloTest, AnAutomatedDepthStepGlidesOverTwentyMilliseconds)
{
    // At the default 5 Hz the LFO is near its bottom 0.1 s in: a stepped
    // Depth would drop the gain from 1 to almost 0 in one sample.
    const int changeAt = static_cast<int>(0.1 * kRateHz) / kBlock;
    const std::vector<float> out = render(80, changeAt, kDepth, 1.0);
    const double glideFrames = 0.020 * kRateHz;
    // One glide step of the whole depth, plus what the LFO itself moves in a frame.
    const double lfoStep = std::numbers::pi * 5.0 / kRateHz;
    EXPECT_LE(largestStep(out), 1.0 / glideFrames + lfoStep);
    const auto glideEnd = static_cast<size_t>(changeAt * kBlock + glideFrames);
    EXPECT_LT(*std::min_element(out.begin() + static_cast<std::ptrdiff_t>(glideEnd), out.end()),
              0.05f);  // the full depth is reached
}

TEST_F(TremoloTest, TheLevelMeterReachesTheVst3Host)
{
    render(4, 0, kDepth, 1.0);
    ASSERT_TRUE(lastMeter.has_value());
    EXPECT_GE(*lastMeter, 0.0);
    EXPECT_LE(*lastMeter, 1.0);
    EXPECT_LT(*lastMeter, 1.0);  // full depth, past the LFO's top
}

TEST(TremoloLv2Test, TheLevelMeterIsAnOutputPortWrittenByEachRun)
{
    std::ifstream turtleFile(std::string(TARROW_TREMOLO_LV2) + "/TarrowTremolo.ttl");
    std::stringstream turtle;
    turtle << turtleFile.rdbuf();
    EXPECT_NE(turtle.str().find("a lv2:OutputPort , lv2:ControlPort ;\n"
                                "        lv2:index 8 ;\n"
                                "        lv2:symbol \"level\""),
              std::string::npos)
        << turtle.str();

    Lv2Library library(std::string(TARROW_TREMOLO_LV2) + "/TarrowTremolo.so");
    ASSERT_TRUE(library.loaded()) << library.error();
    ASSERT_FALSE(library.uris().empty());
    const LV2_Descriptor* descriptor = library.descriptor(library.uris().back());  // stereo
    ASSERT_NE(descriptor, nullptr);
    Lv2Instance lv2(*descriptor, kRateHz, 3, 2, 2, kBlock);
    ASSERT_TRUE(lv2.valid());
    float meter = -1.0f;
    lv2.connectRaw(*descriptor, 8, &meter);
    lv2.control(0) = 5.0f;  // Rate
    lv2.control(1) = 1.0f;  // Depth
    lv2.control(2) = 0.0f;  // Spread
    lv2.activate();
    std::fill_n(lv2.input(0), kBlock, 1.0f);
    std::fill_n(lv2.input(1), kBlock, 1.0f);
    lv2.run(kBlock);
    EXPECT_EQ(meter, lv2.output(0)[kBlock - 1]);  // the left gain of the last frame
    lv2.enabled() = 0.0f;
    for (int i = 0; i < 4; ++i) lv2.run(kBlock);  // bypassed, past the fade
    EXPECT_EQ(meter, 0.0f);
}

}  // namespace
}  // namespace TarrowTest
