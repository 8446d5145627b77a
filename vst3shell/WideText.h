#pragma once

// A UTF-8 text (a kernel's or a registration's) as the SDK's UTF-16 string,
// the form VST 3 bus, unit and parameter names take; `text16()` stays valid
// while the returned object lives.

#include "base/source/fstring.h"

#include <string>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

inline String wideText(const char* utf8)
{
    String text(utf8 != nullptr ? utf8 : "");
    text.toWideString(kCP_Utf8);
    return text;
}

inline String wideText(const std::string& utf8) { return wideText(utf8.c_str()); }

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
