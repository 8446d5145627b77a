// The sample-accurate automation wrapper: which values are due at which frames.

#include "VSTParamUpdateQueue.h"

#include "ParameterChangeList.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst::PluginShell;

// One automation scenario: the host's points as (frame offset, value), the wrapper's granularity,
// and the frames where nextValue should report a value.
struct WrapperCase {
    const char* name;
    int32_t granularity;
    std::vector<std::pair<int32, double>> points;
    std::map<int32_t, double> expectedDeliveries;  // frame -> value, for frames 0..15
};

TEST(VSTParamUpdateQueue, DeliversInterpolatedValuesAtGridAndSegmentEnds)
{
    // With points at frame 0 (0.0) and frame 4 (1.0) the line rises 0.25 per frame, so granularity
    // 1 reports frames 1 to 4, granularity 2 reports 2 and 4, and 0 reports only the segment end
    // at 4; frame 0 is never listed.
    const std::vector<WrapperCase> cases = {
        {"ramp, every sample", 1, {{0, 0.0}, {4, 1.0}}, {{1, 0.25}, {2, 0.5}, {3, 0.75}, {4, 1.0}}},
        {"ramp, every second sample", 2, {{0, 0.0}, {4, 1.0}}, {{2, 0.5}, {4, 1.0}}},
        {"ramp, segment ends only", 0, {{0, 0.0}, {4, 1.0}}, {{4, 1.0}}},
        {"first point later in the block", 0, {{8, 0.5}}, {{8, 0.5}}},
        {"values outside 0..1 are clamped", 0, {{0, 0.0}, {4, 3.0}}, {{4, 1.0}}},
    };
    for (const WrapperCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t granularity = c.granularity;
        // Parameter id 5 is the same id the host queue is reset to below.
        VSTParamUpdateQueue wrapper(5, granularity);
        TarrowHost::ParamValueQueue host;
        host.reset(5);
        for (const auto& [offset, value] : c.points) {
            int32 index = 0;
            host.addPoint(offset, value, index);
        }
        // 16 is the block length; nextValue is then called once per frame, and the frame a result
        // is kept under is the loop's count of calls.
        wrapper.attachHostQueue(&host, 16);
        std::map<int32_t, double> delivered;
        for (int32_t frame = 0; frame < 16; ++frame) {
            // The value is only stored when nextValue returns true, so the -1.0 never reaches the
            // map.
            double value = -1.0;
            if (wrapper.nextValue(value)) {
                delivered[frame] = value;
            }
        }
        EXPECT_EQ(delivered, c.expectedDeliveries);
    }
}

TEST(VSTParamUpdateQueue, DeliversNothingOnceDetached)
{
    const int32_t granularity = 1;
    VSTParamUpdateQueue wrapper(5, granularity);
    // The wrapper reports the id it was constructed with.
    EXPECT_EQ(wrapper.queuedParameterId(), 5u);
    TarrowHost::ParamValueQueue host;
    host.reset(5);
    int32 index = 0;
    host.addPoint(0, 0.7, index);
    wrapper.attachHostQueue(&host, 16);
    double value = 0.0;
    EXPECT_TRUE(wrapper.valueAtOffset(0, value));
    EXPECT_DOUBLE_EQ(value, 0.7);
    wrapper.detachHostQueue();
    // After detaching, both lookups report nothing although the host queue still holds its point.
    EXPECT_FALSE(wrapper.valueAtOffset(0, value));
    EXPECT_FALSE(wrapper.nextValue(value));
}

}  // namespace
