/*
 * Generates a synthetic UI description for the toolkit benchmarks, complete with embedded images.
 * picturePng makes deterministic PNG bytes and bitmap wraps them as base64 inside a bitmap
 * element. controlTags, knobGroup, textEdit and pageTemplate each return an XML fragment as a
 * string. pedalDocument joins them in a fixed order: the head (which opens the bitmaps list), then
 * every bitmap, then the tail (which closes that list and defines the templates). If the result is
 * short of the target size, it adds one noisy filler image.
 */
#pragma once

// Builds a UI description shaped like the editor's (741 x 700 editor, three
// pages over full-size pictures, four 63-frame knobs, lamps, text fields,
// option menus, a segment switch), with generated PNG images whose size
// makes the document about as large as the real one (1.6 MB).

#include "ControlIds.h"
#include "lib/Base64.h"
#include "lib/platform/cairo/CairoPng.h"
#include "vstgui.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace toolkit_bench {

using namespace VSTGUI;

// An opaque picture: a colour ramp with `noiseBits` of noise per channel, so
// that the PNG neither vanishes under compression nor is pure noise.
inline std::vector<uint8_t> picturePng(int32_t width, int32_t height, int noiseBits, uint32_t seed,
                                       uint8_t alpha = 255)
{
    // A fixed seed gives identical pixels, and so identical PNG bytes, on every run, which keeps
    // the document size stable between runs.
    std::mt19937 engine(seed);
    auto random = [&engine] { return static_cast<uint32_t>(engine()); };
    PixelBuffer pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // noiseBits sets how many low bits of each channel are random: 0 gives mask 0 (no noise), 1
    // gives mask 1, and 8 gives 0xFF (the whole channel is random).
    const uint32_t noiseMask = (1u << noiseBits) - 1u;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Red ramps with x and green with y. For width 96 at x = 48, the ramp value is
            // 48*255/96 = 127. One noise bit clears the low bit to 126, then sets it randomly to
            // 126 or 127.
            uint32_t r =
                (static_cast<uint32_t>(x * 255 / width) & ~noiseMask) | (random() & noiseMask);
            uint32_t g =
                (static_cast<uint32_t>(y * 255 / height) & ~noiseMask) | (random() & noiseMask);
            // With noiseBits 8, 128 & ~0xFF is 0, so blue becomes fully random, just like the
            // other channels.
            uint32_t b = (128u & ~noiseMask) | (random() & noiseMask);
            // A transparent picture gets all-zero pixels, so it compresses to almost nothing. The
            // random draws above still advance the engine.
            if (alpha == 0) r = g = b = 0;
            // Packs one pixel per uint32: alpha in the top byte, then red, green and blue.
            pixels.pixels.push_back((uint32_t{alpha} << 24) | (r << 16) | (g << 8) | b);
        }
    std::vector<uint8_t> png;
    encodePng(pixels, png);
    return png;
}

inline std::string bitmap(const char* name, const std::vector<uint8_t>& png)
{
    // The name is used both as the bitmap name and as the file stem, inserted unescaped, so
    // callers pass plain names. The PNG goes inline as base64, which is 4 text bytes per 3 PNG
    // bytes.
    return std::string("    <bitmap name=\"") + name + "\" path=\"" + name +
           ".png\">\n      <data encoding=\"base64\">" + encodeBase64(png) +
           "</data>\n    </bitmap>\n";
}

// The effect's tags and the editor's size tag, as the real description lists them.
inline std::string controlTags()
{
    std::string tags;
    // Emits one control-tag element, mapping the tag's name to its numeric id.
    auto add = [&tags](const NamedControlId& tag) {
        tags += std::string("    <control-tag name=\"") + tag.name + "\" tag=\"" +
                std::to_string(tag.id) + "\"/>\n";
    };
    // Every effect tag is listed, but only SCALE_GUI_SIZE is taken from the editor tags.
    for (const NamedControlId& tag : kNamedEffectControlIds) add(tag);
    for (const NamedControlId& tag : kNamedEditorControlIds)
        if (tag.id == SCALE_GUI_SIZE) add(tag);
    return tags;
}

// A label over a 96 x 96 animated knob. The 63 sub-pixmaps of height 96 match the
// Silver_for_Pedals strip built below: 63 * 96 = 6048 pixels tall.
inline std::string knobGroup(const char* name, const char* title, const char* tag, int width)
{
    return std::string("  <template name=\"") + name + "\" class=\"CViewContainer\" size=\"" +
           std::to_string(width) +
           ", 105\" transparent=\"true\">\n"
           "    <view class=\"CTextLabel\" origin=\"15, 2\" size=\"75, 15\" title=\"" +
           title +
           "\" font=\"~ NormalFontBig\" font-color=\"~ BlackCColor\" frame-color=\"~ BlackCColor\" "
           "frame-width=\"1\" "
           "shadow-color=\"~ RedCColor\" transparent=\"true\" value-precision=\"2\" "
           "mouse-enabled=\"true\"/>\n"
           "    <view class=\"CAnimKnob\" origin=\"5, 12\" size=\"96, 96\" control-tag=\"" +
           tag +
           "\" bitmap=\"Silver_for_Pedals\" sub-pixmaps=\"63\" height-of-one-image=\"96\" "
           "min-value=\"0\" max-value=\"1\" "
           "default-value=\"0.5\" angle-start=\"135\" angle-range=\"270\" wheel-inc-value=\"0.1\" "
           "zoom-factor=\"10.0\" "
           "mouse-enabled=\"true\"/>\n  </template>\n";
}

// A 75 x 15 text field at the given origin, bound to the given tag.
inline std::string textEdit(int x, int y, const char* tag)
{
    return "    <view class=\"CTextEdit\" custom-view-name=\"UnitsEdit\" origin=\"" +
           std::to_string(x) + ", " + std::to_string(y) + "\" size=\"75, 15\" control-tag=\"" +
           tag +
           "\" font=\"~ NormalFont\" font-color=\"~ BlackCColor\" back-color=\"~ GreyCColor\" "
           "style-no-frame=\"true\" "
           "transparent=\"true\" round-rect-radius=\"6\" value-precision=\"2\" title=\"1.00 Sec\" "
           "placeholder-title=\"1234.56\" "
           "immediate-text-change=\"false\" mouse-enabled=\"true\"/>\n";
}

// Each page is a 741 x 679 container over a background bitmap, the same size as the pictures
// below. The lamp group and foot switch are always placed around the page-specific views.
inline std::string pageTemplate(const char* name, const char* background, const std::string& views)
{
    return std::string("  <template name=\"") + name +
           "\" class=\"CViewContainer\" size=\"741, 679\" bitmap=\"" + background +
           "\" background-color=\"~ BlackCColor\" transparent=\"false\">\n" +
           "    <view template=\"Lamp Group\" origin=\"330, 60\" size=\"75, 53\"/>\n" + views +
           "    <view template=\"Foot Switch\" origin=\"216, 375\" size=\"300, 232\"/>\n  "
           "</template>\n";
}

// About 1.6 MB, most of it base64 image data.
inline std::string pedalDocument(size_t targetBytes = 1'591'223)
{
    std::string bitmaps;
    // The knob strip is 96 x 6048 with a single noise bit, which keeps its PNG from compressing to
    // nothing.
    bitmaps += bitmap("Silver_for_Pedals", picturePng(96, 6048, 1, 1));
    bitmaps += bitmap("Red", picturePng(32, 64, 1, 2));
    // Two stacked 214-pixel frames (428 in total), with no noise and alpha 0, so the picture is
    // fully transparent.
    bitmaps += bitmap("Transparent_Pedal_Switch_275x415", picturePng(290, 428, 0, 3, 0));
    bitmaps += bitmap("Tarrow_Wind_About", picturePng(741, 679, 1, 4));
    bitmaps += bitmap("Tarrow_Wind_Container", picturePng(741, 679, 1, 5));

    // The head ends by opening the bitmaps element, so the bitmap strings must follow it directly.
    // The Editor template refers to "UISwitchView 0", which is defined in the tail.
    std::string head = R"(<?xml version="1.0" encoding="UTF-8"?>
<vstgui-ui-description version="1">
  <fonts/>
  <colors>
    <color name="kLightGreyCColor" rgba="#c8c8c8ff"/>
    <color name="kDarkGreyCColor" rgba="#646464ff"/>
  </colors>
  <template name="Editor" class="CViewContainer" origin="0, 0" size="741, 700" minSize="741, 700" maxSize="741, 700" background-color="~ GreyCColor" transparent="false">
    <view template="UISwitchView 0" origin="0, 0" size="741, 679"/>
    <view class="CSegmentButton" origin="220, 680" size="250, 20" control-tag="controlID::m_uVIEW" segment-names="Main,Options,About" style="horizontal" min-value="0" max-value="2" default-value="0" font="~ SystemFont" text-alignment="center" text-color="~ BlackCColor" text-color-highlighted="~ WhiteCColor" gradient="kLightGreyCColor" gradient-highlighted="kDarkGreyCColor" frame-color="~ WhiteCColor" frame-width="1" round-radius="2" mouse-enabled="true"/>
  </template>
  <custom>
    <attributes name="Settings" KnobAction="2"/>
    <attributes name="EditorPaths" Path=""/>
  </custom>
  <bitmaps>
)";
    // Closes the bitmaps list before the control tags, so that the order of head, bitmaps and tail
    // in the return statement is the only valid one.
    std::string tail = R"(  </bitmaps>
  <control-tags>
)" + controlTags() + R"(  </control-tags>
  <variables/>
  <gradients>
    <gradient name="kLightGreyCColor"><color-stop rgba="#c8c8c8ff" start="0"/><color-stop rgba="#c8c8c8ff" start="1"/></gradient>
    <gradient name="kDarkGreyCColor"><color-stop rgba="#646464ff" start="0"/><color-stop rgba="#646464ff" start="1"/></gradient>
  </gradients>
  <template name="UISwitchView 0" class="UIViewSwitchContainer" size="741, 679" template-names="Main,Options,About" template-switch-control="controlID::m_uVIEW" animation-time="120" background-color="~ BlackCColor"/>
  <template name="Lamp Group" class="CViewContainer" size="75, 53" transparent="true">
    <view class="COnOffButton" origin="20, 2" size="32, 32" control-tag="controlID::m_uOffOn" bitmap="Red" height-of-one-image="32" min-value="0" max-value="1" mouse-enabled="true"/>
    <view class="CTextLabel" origin="0, 36" size="75, 15" title="On/Off" font="~ NormalFont" font-color="~ BlackCColor" transparent="true" style-no-frame="true" mouse-enabled="true"/>
  </template>
  <template name="Foot Switch" class="CViewContainer" size="300, 232" transparent="true">
    <view class="COnOffButton" origin="5, 5" size="290, 214" control-tag="controlID::m_uOffOn" bitmap="Transparent_Pedal_Switch_275x415" height-of-one-image="214" mouse-enabled="true"/>
  </template>
)";
    // The template names here are the ones the Main page's views refer to.
    tail += knobGroup("Knob Rev Time", "Rev Time", "controlID::m_dRevTime", 104);
    tail += knobGroup("Knob Gain", "Gain", "controlID::m_dGain", 104);
    tail += knobGroup("Knob WetLevel", "WetLevel", "controlID::m_dWetLevel", 104);
    tail += knobGroup("Knob Volume", "Volume", "controlID::m_dVolume", 103);
    tail += pageTemplate(
        "Main", "Tarrow_Wind_Container",
        "    <view template=\"Knob Rev Time\" origin=\"225, 85\" size=\"104, 105\"/>\n"
        "    <view template=\"Knob Gain\" origin=\"395, 85\" size=\"104, 105\"/>\n"
        "    <view template=\"Knob WetLevel\" origin=\"225, 215\" size=\"104, 105\"/>\n"
        "    <view template=\"Knob Volume\" origin=\"395, 215\" size=\"103, 105\"/>\n" +
            textEdit(240, 185, "controlID::m_dRevTime") + textEdit(410, 185, "controlID::m_dGain") +
            textEdit(240, 315, "controlID::m_dWetLevel"));
    tail += pageTemplate(
        "Options", "Tarrow_Wind_Container",
        "    <view class=\"COptionMenu\" origin=\"340, 170\" size=\"60, 20\" "
        "control-tag=\"SCALE_GUI_SIZE\" font=\"~ NormalFont\" back-color=\"~ GreyCColor\" "
        "frame-color=\"~ BlackCColor\" style-round-rect=\"true\" transparent=\"false\" "
        "min-value=\"0\" max-value=\"\" mouse-enabled=\"true\"/>\n"
        "    <view class=\"COptionMenu\" origin=\"340, 210\" size=\"60, 20\" "
        "control-tag=\"controlID::m_uInputChannel\" font=\"~ NormalFont\" back-color=\"~ "
        "GreyCColor\" frame-color=\"~ BlackCColor\" style-round-rect=\"true\" "
        "transparent=\"false\" min-value=\"0\" max-value=\"\" mouse-enabled=\"true\"/>\n"
        "    <view class=\"COnOffButton\" origin=\"350, 240\" size=\"32, 32\" "
        "control-tag=\"controlID::m_uWideModeOFFON\" bitmap=\"Red\" height-of-one-image=\"32\" "
        "mouse-enabled=\"true\"/>\n");
    // The About page has only the shared lamp group and foot switch over its picture.
    tail += pageTemplate("About", "Tarrow_Wind_About", "");
    tail += "</vstgui-ui-description>\n";

    // Fill up to the real document's size with an unused picture, as its
    // unused bitmaps do.
    size_t size = head.size() + bitmaps.size() + tail.size();
    // Padding is added only when the document is at least 1000 bytes short. Otherwise the document
    // stays as built, which may be under the target.
    if (size + 1000 < targetBytes) {
        // Converts missing text bytes into PNG bytes, since base64 turns every 3 bytes into 4. For
        // example, 400000 missing text bytes give 300000 PNG bytes; at about 4 bytes per pixel
        // that is sqrt(75000), so a side of 273 pixels.
        size_t missing = (targetBytes - size) * 3 / 4;
        // Full 8-bit noise does not compress: about 4 bytes per pixel.
        auto side = static_cast<int32_t>(std::sqrt(static_cast<double>(missing) / 4.));
        std::vector<uint8_t> png = picturePng(side, side, 8, 6);
        bitmaps += bitmap("sslblue", png);
    }
    // Bitmaps are built first but placed between head and tail, inside the bitmaps element.
    return head + bitmaps + tail;
}

}  // namespace toolkit_bench
