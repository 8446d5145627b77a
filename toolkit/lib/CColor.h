#pragma once

#include <cstdint>
#include <string>

namespace VSTGUI {

// 8-bit RGBA colour, not premultiplied.
struct CColor {
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
    uint8_t alpha = 255;

    constexpr CColor() = default;
    constexpr CColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
        : red(r), green(g), blue(b), alpha(a)
    {
    }
    bool operator==(const CColor& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const CColor& o) const { return !(*this == o); }

    double normRed() const { return red / 255.; }
    double normGreen() const { return green / 255.; }
    double normBlue() const { return blue / 255.; }
    double normAlpha() const { return alpha / 255.; }

    // "#rrggbb" or "#rrggbbaa"; false (colour untouched) for anything else.
    bool fromString(const std::string& text);
    // "#rrggbbaa".
    std::string toString() const;
};

inline constexpr CColor kTransparentCColor{255, 255, 255, 0};
inline constexpr CColor kBlackCColor{0, 0, 0, 255};
inline constexpr CColor kWhiteCColor{255, 255, 255, 255};
inline constexpr CColor kGreyCColor{127, 127, 127, 255};
inline constexpr CColor kRedCColor{255, 0, 0, 255};
inline constexpr CColor kGreenCColor{0, 255, 0, 255};
inline constexpr CColor kBlueCColor{0, 0, 255, 255};
inline constexpr CColor kYellowCColor{255, 255, 0, 255};
inline constexpr CColor kCyanCColor{0, 255, 255, 255};
inline constexpr CColor kMagentaCColor{255, 0, 255, 255};

// The colours a UI description may name with a leading "~ " ("~ BlackCColor").
// False when `name` is not one of them.
bool lookupBuiltInColor(const std::string& name, CColor& color);

}  // namespace VSTGUI
