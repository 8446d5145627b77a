#include "ChannelFormatTables.h"

#include <array>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

struct ArrangementFormat {
    SpeakerArrangement arrangement;
    ChannelFormat format;
};

// Speaker masks of the layouts the kernel's format codes stand for.
constexpr std::array<ArrangementFormat, 14> kArrangementFormats = {{
    {0x80000, 1},       // Mono (centre speaker)
    {0x3, 2},           // Stereo
    {0x7, 3},           // LRC
    {0xF, 4},           // LRC+LFE
    {0x33, 5},          // Quadro
    {0x37, 6},          // 5.0
    {0x3F, 7},          // 5.1
    {0x633, 8},         // 6.0 Music
    {0x63B, 9},         // 6.1 Music
    {0xF7, 10},         // 7.0 Cine (SDDS)
    {0x637, 11},        // 7.0 Music (Dolby)
    {0xFF, 12},         // 7.1 Cine (SDDS)
    {0x63F, 13},        // 7.1 Music (Dolby)
    {0x18000003F, 14},  // 7.1 Proximity
}};

struct CountFormat {
    uint32_t channelCount;
    ChannelFormat format;
};

constexpr std::array<CountFormat, 15> kCountFormats = {{
    {1, 1},
    {2, 2},
    {3, 3},
    {4, 5},
    {5, 6},
    {6, 7},
    {7, 9},
    {8, 13},
    {9, 15},
    {10, 17},
    {11, 19},
    {12, 22},
    {13, 24},
    {14, 25},
    {24, 26},
}};

}  // namespace

ChannelFormat channelFormatForArrangement(SpeakerArrangement arrangement)
{
    for (const ArrangementFormat& entry : kArrangementFormats) {
        if (entry.arrangement == arrangement) {
            return entry.format;
        }
    }
    return ChannelFormats::kNone;
}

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
