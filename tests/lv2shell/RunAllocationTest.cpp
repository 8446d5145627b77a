// The audio thread must never allocate: every heap allocation made while run
// executes is counted, over every plug-in of every LV2 bundle, with changing
// port values (in range, out of range, NaN), bypass and block sizes from 0.

#include "AllocationCounter.h"
#include "Lv2BundleCases.h"
#include "Lv2BundleInfo.h"
#include "Lv2Library.h"

#include <limits>
#include <ostream>

namespace TarrowTest {
namespace {

// This is the buffer size the instance is built with and the largest block run is given.
constexpr uint32_t kMaxFrames = 1024;

class Lv2RunAllocationTest : public ::testing::TestWithParam<BundleCase> {};

TEST_P(Lv2RunAllocationTest, NoPathThroughRunAllocates)
{
    Lv2Library library(std::string(GetParam().directory) + "/" + GetParam().name + ".so");
    ASSERT_TRUE(library.loaded()) << library.error();
    // The values cycle over ports and blocks, so every port is given the extremes and NaN during
    // the run.
    const float portValues[] = {
        0.0f, 1.0f, 0.5f, 3.0f, 1e9f, -1e9f, std::numeric_limits<float>::quiet_NaN()};
    for (const Lv2PluginInfo& plugin : readBundle(GetParam().directory)) {
        SCOPED_TRACE(plugin.uri);
        const LV2_Descriptor* descriptor = library.descriptor(plugin.uri);
        ASSERT_NE(descriptor, nullptr);
        Lv2Instance instance(*descriptor, 44100.0, plugin.controlPorts, plugin.inputs,
                             plugin.outputs, kMaxFrames);
        ASSERT_TRUE(instance.valid());
        instance.activate();
        for (uint32_t channel = 0; channel < plugin.inputs; ++channel) {
            for (uint32_t frame = 0; frame < kMaxFrames; ++frame) {
                // The inputs are filled once, before any counting, with a 0.8 impulse every 64
                // frames and silence between.
                instance.input(channel)[frame] = frame % 64 == 0 ? 0.8f : 0.0f;
            }
        }
        long total = 0;
        for (uint32_t block = 0; block < 64; ++block) {
            for (uint32_t port = 0; port < plugin.controlPorts; ++port) {
                // The offset by port means that ports hold different values within the same block.
                instance.control(port) = portValues[(block + port) % std::size(portValues)];
            }
            // Blocks 49 to 63 run bypassed, so the change from processing to bypass happens while
            // the counter is running.
            instance.enabled() = block > 48 ? 0.0f : 1.0f;
            AllocationCounter::start();
            // Every seventh block, starting with block 0, is empty; the others run (block × 37) %
            // 1024 + 1 frames, which stays in 1..1024. For example, block 1 runs 38 frames and
            // block 30 runs 1110 % 1024 + 1 = 87.
            instance.run(block % 7 == 0 ? 0 : (block * 37) % kMaxFrames + 1);
            // Only run is counted, so set-up, activation and port writes may allocate.
            total += AllocationCounter::stop();
        }
        EXPECT_EQ(total, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, Lv2RunAllocationTest, ::testing::ValuesIn(listedLv2Bundles()),
                         [](const ::testing::TestParamInfo<BundleCase>& bundle) {
                             return std::string(bundle.param.name);
                         });

}  // namespace
}  // namespace TarrowTest
