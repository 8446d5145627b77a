/*
 * Translates speaker arrangements and plain channel counts into kernel channel formats by a linear
 * search of two fixed tables. The first matching entry wins, and a miss gives kNone.
 */
#include "ChannelFormatTables.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <array>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

struct ArrangementFormat {
    SpeakerArrangement arrangement;
    ChannelFormat format;
};

// The layouts the kernel's format codes stand for.
constexpr std::array<ArrangementFormat, 14> kArrangementFormats = {{
    {SpeakerArr::kMono, ChannelFormats::kMono},
    {SpeakerArr::kStereo, ChannelFormats::kStereo},
    {SpeakerArr::k30Cine, ChannelFormats::kLCR},
    {SpeakerArr::k31Cine, ChannelFormats::kLCRLfe},
    {SpeakerArr::k40Music, ChannelFormats::kQuad},
    {SpeakerArr::k50, ChannelFormats::k50},
    {SpeakerArr::k51, ChannelFormats::k51},
    {SpeakerArr::k60Music, ChannelFormats::k60Music},
    {SpeakerArr::k61Music, ChannelFormats::k61Music},
    {SpeakerArr::k70Cine, ChannelFormats::k70Cine},
    {SpeakerArr::k70Music, ChannelFormats::k70Music},
    {SpeakerArr::k71Cine, ChannelFormats::k71Cine},
    {SpeakerArr::k71Music, ChannelFormats::k71Music},
    {SpeakerArr::k71Proximity, ChannelFormats::k71Proximity},
}};

struct CountFormat {
    uint32_t channelCount;
    ChannelFormat format;
};

// Side-chain buses are matched by channel count alone.
constexpr std::array<CountFormat, 15> kCountFormats = {{
    {1, ChannelFormats::kMono},
    {2, ChannelFormats::kStereo},
    {3, ChannelFormats::kLCR},
    {4, ChannelFormats::kQuad},
    {5, ChannelFormats::k50},
    {6, ChannelFormats::k51},
    {7, ChannelFormats::k61Music},
    {8, ChannelFormats::k71Music},
    {9, ChannelFormats::k9Channels},
    {10, ChannelFormats::k10Channels},
    {11, ChannelFormats::k11Channels},
    {12, ChannelFormats::k12Channels},
    {13, ChannelFormats::k13Channels},
    {14, ChannelFormats::k14Channels},
    {24, ChannelFormats::k24Channels},
}};

}  // namespace

// The match is exact on the whole arrangement bitmask. For example, k71Music gives k71Music, but
// the same speakers with one extra speaker bit give kNone.
ChannelFormat channelFormatForArrangement(SpeakerArrangement arrangement)
{
    for (const ArrangementFormat& entry : kArrangementFormats) {
        if (entry.arrangement == arrangement) {
            return entry.format;
        }
    }
    return ChannelFormats::kNone;
}

// Counts 7 and 8 give the music layouts k61Music and k71Music, not the cinema ones. Counts 0, 15
// to 23, and anything above 24 give kNone.
ChannelFormat channelFormatForChannelCount(uint32_t channelCount)
{
    for (const CountFormat& entry : kCountFormats) {
        if (entry.channelCount == channelCount) {
            return entry.format;
        }
    }
    return ChannelFormats::kNone;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
