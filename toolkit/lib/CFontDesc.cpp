/*
 * Creates the built-in font descriptors once, during static initialisation, and maps the "~ "
 * names a UI description uses onto them by a linear scan of an eight-entry table.
 */
#include "CFontDesc.h"

#include <array>
#include <string_view>

namespace VSTGUI {

namespace {

// Never released: the built-in fonts outlive every view that refers to them.
CFontRef makeBuiltIn(CCoord size, int32_t style = kNormalFace, const char* family = "Sans")
{
    return new CFontDesc(family, size, style);
}

}  // namespace

// kSystemFont and kNormalFont match in family, size and style but are separate objects, so
// comparing pointers tells them apart.
const CFontRef kSystemFont = makeBuiltIn(12);
const CFontRef kNormalFontVeryBig = makeBuiltIn(18);
const CFontRef kNormalFontBig = makeBuiltIn(14);
const CFontRef kNormalFont = makeBuiltIn(12);
const CFontRef kNormalFontSmall = makeBuiltIn(11);
const CFontRef kNormalFontSmaller = makeBuiltIn(10);
const CFontRef kNormalFontVerySmall = makeBuiltIn(9);
const CFontRef kSymbolFont = makeBuiltIn(12, kNormalFace, "Symbol");

CFontRef lookupBuiltInFont(const std::string& name)
{
    struct Entry {
        std::string_view name;
        CFontRef font;
    };
    const std::array<Entry, 8> table{{
        {"~ SystemFont", kSystemFont},
        {"~ NormalFontVeryBig", kNormalFontVeryBig},
        {"~ NormalFontBig", kNormalFontBig},
        {"~ NormalFont", kNormalFont},
        {"~ NormalFontSmall", kNormalFontSmall},
        {"~ NormalFontSmaller", kNormalFontSmaller},
        {"~ NormalFontVerySmall", kNormalFontVerySmall},
        {"~ SymbolFont", kSymbolFont},
    }};
    // Matching is exact and case-sensitive: "NormalFont" without the prefix, or with other
    // spacing, yields null.
    for (const auto& entry : table)
        if (entry.name == name) return entry.font;
    return nullptr;
}

}  // namespace VSTGUI
