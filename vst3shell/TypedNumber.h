#pragma once

// A number a user typed into a host's parameter field (UTF-16, as hosts pass
// it): the number its text starts with ("0.5", " -3 dB", "1e-2"), or none
// when it starts with none. One rule on every platform: the SDK's own scan
// reports success on Windows for text without a number and leaves the value
// unset, so typed text must be checked here before the SDK parses it.

#include "pluginterfaces/base/ftypes.h"

#include <cstdlib>
#include <optional>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

inline std::optional<double> leadingNumber(const TChar* text)
{
    if (text == nullptr) return std::nullopt;
    // A number is ASCII; the copy stops at the first character that is not.
    char ascii[128] = {};
    for (size_t i = 0; i + 1 < sizeof(ascii) && text[i] > 0 && text[i] < 0x80; ++i) {
        ascii[i] = static_cast<char>(text[i]);
    }
    char* end = nullptr;
    const double value = std::strtod(ascii, &end);
    if (end == ascii) return std::nullopt;
    return value;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
