#pragma once

// A normalized value on its way between a host and the kernel: hosts may send
// values slightly outside 0..1 (and the kernel's laws expect 0..1), and hosts
// require 0..1 in what a plug-in sends them. NaN is rejected (false);
// anything else is pinned to 0..1.

#include <cmath>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

inline bool sanitizeNormalized(double& value)
{
    if (std::isnan(value)) return false;
    value = std::fmin(std::fmax(value, 0.0), 1.0);
    return true;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
