#pragma once

// Translation from VST 3 speaker layouts and plain channel counts to the
// kernel's channel-format codes. Both are pure table look-ups, safe on any
// thread; anything not in a table gives 0 (no format).

#include "KernelRecords.h"

#include "pluginterfaces/vst/vsttypes.h"

#include <cstdint>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

ChannelFormat channelFormatForArrangement(SpeakerArrangement arrangement);
ChannelFormat channelFormatForChannelCount(uint32_t channelCount);

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
