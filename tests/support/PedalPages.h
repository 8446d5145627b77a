#pragma once

// Where things are on the pedal's pages, for tests that look at screenshots.
//
// Which page of the pedal's editor a screenshot (drawn at 100 %) shows, told
// from the one point where the three pages differ most: the Rev Time knob's
// centre shows the silver knob on Main, the bare pink pedal on Options and
// the cream card of About.

#include "lib/CBitmap.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace TarrowTest {

struct PedalPage {
    const char* name;
    uint32_t colour;  // 0xRRGGBB at the probe
};
inline constexpr PedalPage kPedalPages[] = {
    {"Main", 0xcdcdd3}, {"Options", 0xf281b5}, {"About", 0xfbf5eb}};
inline constexpr int kPageProbeX = 278, kPageProbeY = 145;

// The index of the page (0 Main, 1 Options, 2 About) whose colour the probe
// shows, every channel within 24 of it; -1 for none (a blank window, say).
inline int pedalPageShown(const VSTGUI::PixelBuffer& image)
{
    if (image.width <= kPageProbeX || image.height <= kPageProbeY) return -1;
    const uint32_t shown = image.at(kPageProbeX, kPageProbeY);
    for (int page = 0; page < static_cast<int>(std::size(kPedalPages)); ++page) {
        bool near = true;
        for (int shift : {16, 8, 0}) {
            const auto a = static_cast<int>((shown >> shift) & 0xff);
            const auto b = static_cast<int>((kPedalPages[page].colour >> shift) & 0xff);
            near = near && std::abs(a - b) <= 24;
        }
        if (near) return page;
    }
    return -1;
}

// The player's on/off switches added under Wide Mode on the Options page:
// their parameter and the centre of their lamp at 100 %, where a click
// toggles them and the lamp shows the value.
struct OptionSwitch {
    const char* name;
    int32_t controlId;
    int x, y;
};
inline constexpr OptionSwitch kOptionSwitches[] = {{"Trails", 40, 366, 296},
                                                   {"Smooth", 41, 366, 336}};

}  // namespace TarrowTest
