#pragma once

// Ids the shell adds to the kernel's parameter ids. Hosts store them in
// projects and automation, so they never change.

#include "ReservedControlIds.h"

#include "pluginterfaces/vst/vsttypes.h"

namespace Steinberg {
namespace Vst {
namespace PluginShell {

// The factory preset list, its program-change parameter and the root unit's
// program list: the characters 'prst' read as a big-endian word.
inline constexpr ParamID FACTORY_PRESET_LIST_ID = 0x70727374;

// SHELL_BYPASS_ID (131072) comes with the kernel's reserved ids.
inline constexpr ParamID kBypassParamId = static_cast<ParamID>(SHELL_BYPASS_ID);

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
