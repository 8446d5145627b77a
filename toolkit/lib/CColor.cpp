/*
 * Parses and prints hex colour strings, and resolves the built-in colour names a UI description
 * uses by a linear search of a fixed table.
 */
#include "CColor.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace VSTGUI {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 marks a non-hex character, and fromString rejects the whole text on it.
    return -1;
}

struct NamedColor {
    std::string_view name;
    CColor color;
};

constexpr std::array<NamedColor, 10> kBuiltInColors{{
    {"~ TransparentCColor", kTransparentCColor},
    {"~ BlackCColor", kBlackCColor},
    {"~ WhiteCColor", kWhiteCColor},
    {"~ GreyCColor", kGreyCColor},
    {"~ RedCColor", kRedCColor},
    {"~ GreenCColor", kGreenCColor},
    {"~ BlueCColor", kBlueCColor},
    {"~ YellowCColor", kYellowCColor},
    {"~ CyanCColor", kCyanCColor},
    {"~ MagentaCColor", kMagentaCColor},
}};

}  // namespace

bool CColor::fromString(const std::string& text)
{
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    std::array<uint8_t, 4> channels{0, 0, 0, 255};
    // Seven characters give (7 - 1) / 2 = 3 channels and leave alpha at 255; nine give 4 and read
    // alpha too. Nothing is assigned until every digit has parsed.
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        int high = hexDigit(text[1 + 2 * i]);
        int low = hexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return false;
        channels[i] = static_cast<uint8_t>(high * 16 + low);
    }
    *this = CColor(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

std::string CColor::toString() const
{
    char buffer[10];
    // Always eight digits including alpha, so opaque red prints "#ff0000ff"; ten bytes hold that
    // with the terminator.
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", red, green, blue, alpha);
    return buffer;
}

bool lookupBuiltInColor(const std::string& name, CColor& color)
{
    for (const auto& entry : kBuiltInColors) {
        if (entry.name == name) {
            color = entry.color;
            return true;
        }
    }
    return false;
}

}  // namespace VSTGUI
