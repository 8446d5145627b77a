/*
 * Checks the two lookups that turn a host speaker arrangement, or a bare channel count, into the
 * kernel's channel-format number, each against a fixed table of expected values.
 */
#include "ChannelFormatTables.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

namespace {

using namespace Steinberg::Vst;
using namespace Steinberg::Vst::PluginShell;

TEST(ChannelFormatTables, MapSpeakerLayoutsToKernelFormats)
{
    // Layouts the table does not list, such as kEmpty and k40Cine, expect 0 alongside the
    // supported ones.
    const std::pair<SpeakerArrangement, ChannelFormat> cases[] = {
        {SpeakerArr::kMono, 1},     {SpeakerArr::kStereo, 2},       {SpeakerArr::k30Cine, 3},
        {SpeakerArr::k31Cine, 4},   {SpeakerArr::k40Music, 5},      {SpeakerArr::k50, 6},
        {SpeakerArr::k51, 7},       {SpeakerArr::k60Music, 8},      {SpeakerArr::k61Music, 9},
        {SpeakerArr::k70Cine, 10},  {SpeakerArr::k70Music, 11},     {SpeakerArr::k71Cine, 12},
        {SpeakerArr::k71Music, 13}, {SpeakerArr::k71Proximity, 14}, {SpeakerArr::kEmpty, 0},
        {SpeakerArr::k40Cine, 0},
    };
    for (const auto& [arrangement, format] : cases) {
        EXPECT_EQ(channelFormatForArrangement(arrangement), format) << std::hex << arrangement;
    }
}

TEST(ChannelFormatTables, MapChannelCountsToKernelFormats)
{
    // Indexed by channel count from 0 to 15; counts 0 and 15 expect 0.
    const uint32_t expected[] = {0, 1, 2, 3, 5, 6, 7, 9, 13, 15, 17, 19, 22, 24, 25, 0};
    for (uint32_t count = 0; count < 16; ++count) {
        EXPECT_EQ(channelFormatForChannelCount(count), expected[count]) << count;
    }
    // Past the checked range, 24 channels still map to 26 while 25 gives 0.
    EXPECT_EQ(channelFormatForChannelCount(24), 26u);
    EXPECT_EQ(channelFormatForChannelCount(25), 0u);
}

}  // namespace
