#pragma once

// The number texts of host-side parameter objects: the value shown to the
// host and the number a user typed into a host's parameter field. A point is
// the decimal separator whatever the process locale, which the host sets (the
// SDK's own float texts follow it, so "1.50" would show as "1,50" and typed
// "1.5" would read as 1 in a German-speaking host).

#include "NumberText.h"

#include "pluginterfaces/base/ftypes.h"
#include "pluginterfaces/vst/vsttypes.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

// `value` with `precision` digits after the point, as printf's "%.*f" in the
// "C" locale, cut to what String128 holds.
inline void writeNumberText(double value, int32 precision, String128 text)
{
    const std::string printed = NumberText::fixed(value, precision);
    const size_t length = std::min<size_t>(printed.size(), 127);
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<TChar>(printed[i]);
    text[length] = 0;
}

// A number a user typed (UTF-16, as hosts pass it): the number its text
// starts with ("0.5", " -3 dB", "1e-2"), or none when it starts with none or
// with a number and a decimal comma ("1,5", which must not read as 1). One
// rule on every platform: the SDK's own scan reports success on Windows for
// text without a number and leaves the value unset, so typed text must be
// checked here before the SDK parses it.
inline std::optional<double> leadingNumber(const TChar* text)
{
    if (text == nullptr) return std::nullopt;
    // A number is ASCII; the copy stops at the first character that is not.
    char ascii[128] = {};
    size_t length = 0;
    while (length + 1 < sizeof(ascii) && text[length] > 0 && text[length] < 0x80) {
        ascii[length] = static_cast<char>(text[length]);
        ++length;
    }
    const auto typed = NumberText::typedDouble(std::string_view(ascii, length));
    if (!typed) return std::nullopt;
    return typed->value;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
