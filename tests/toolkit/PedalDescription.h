/*
 * Assembles one UI description as an XML string. Raw literals hold the templates, colours, tags
 * and gradients, and bitmapElement splices in inline base64 PNGs that framesPng builds from the
 * colour lists declared here, so each bitmap frame or page background has a colour a test can look
 * for in rendered pixels. The segment button's tag 29 is also the switch container's
 * template-switch-control, so its three segments select the Main, Options and About templates in
 * that order.
 */
#pragma once

// A small description shaped like the editor's: an "Editor" template with a
// page switcher and a segment switch, three pages built from groups (lamp,
// knob, text edit, option menu), and solid-colour bitmaps whose frames are
// easy to recognise in rendered pixels.

#include "TestSupport.h"

#include <string>

namespace toolkit_test {

// Knob frames: frame i is grey level 10 * i (5 frames); lamp: dark red off, bright red on.
inline std::vector<CColor> knobFrameColors()
{
    // Frame i gets red 10 × i with green 0 and blue 200, so the five frames differ only in red: 0,
    // 10, 20, 30 and 40.
    std::vector<CColor> colors;
    for (uint8_t i = 0; i < 5; ++i) colors.emplace_back(static_cast<uint8_t>(10 * i), 0, 200);
    return colors;
}
// The two 10 × 10 frames of the "Red" bitmap used by the lamp's on/off button, off first.
inline const CColor kLampOff{80, 0, 0};
inline const CColor kLampOn{255, 40, 40};
// These fill the page backgrounds MainBack and AboutBack; the Options page reuses MainBack.
inline const CColor kPageMain{0, 90, 0};
inline const CColor kPageAbout{0, 0, 90};

// The name is used as given, unescaped, both as the bitmap name and as the stem of its .png path,
// so callers pass plain identifiers.
inline std::string bitmapElement(const char* name, const std::vector<uint8_t>& png)
{
    return std::string("<bitmap name=\"") + name + "\" path=\"" + name +
           ".png\"><data encoding=\"base64\">" + VSTGUI::encodeBase64(png) + "</data></bitmap>";
}

inline std::string pedalDescription()
{
    // The bitmaps element opens at the end of this literal and is closed in the last one, so the
    // generated bitmap elements must be appended between them.
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<vstgui-ui-description version="1">
  <fonts/>
  <colors>
    <color name="kLightGreyCColor" rgba="#c8c8c8ff"/>
    <color name="kDarkGreyCColor" rgba="#646464ff"/>
  </colors>
  <template name="Editor" class="CViewContainer" origin="0, 0" size="300, 220" background-color="~ GreyCColor" transparent="false">
    <view template="Switch" origin="0, 0" size="300, 200" class="UIViewSwitchContainer"/>
    <view class="CSegmentButton" origin="0, 200" size="300, 20" control-tag="controlID::m_uVIEW" segment-names="Main,Options,About" style="horizontal" min-value="0" max-value="2" default-value="0" font="~ SystemFont" text-color="~ BlackCColor" text-color-highlighted="~ WhiteCColor" gradient="kLightGreyCColor" gradient-highlighted="kDarkGreyCColor" frame-color="~ WhiteCColor" frame-width="1" round-radius="2" mouse-enabled="true"/>
  </template>
  <custom>
    <attributes name="Settings" KnobAction="2"/>
    <attributes name="EditorPaths" Path=""/>
  </custom>
  <bitmaps>)";
    // Five 20 × 20 frames, matching sub-pixmaps="5" and height-of-one-image="20" on the first knob
    // of the Main page.
    xml += bitmapElement("Knob", framesPng(20, 20, knobFrameColors()));
    // Two 10 × 10 frames for the lamp button, matching its height-of-one-image="10" and its 0..1
    // range.
    xml += bitmapElement("Red", framesPng(10, 10, {kLampOff, kLampOn}));
    // One 300 × 200 frame each, the size of every page template.
    xml += bitmapElement("MainBack", framesPng(300, 200, {kPageMain}));
    xml += bitmapElement("AboutBack", framesPng(300, 200, {kPageAbout}));
    // The Broken entry carries fixed inline data instead of framesPng output, and the second knob
    // on the Main page uses it. The first knob and the text edit share tag 1, so both follow the
    // same value.
    xml +=
        R"(<bitmap name="Broken" path="Broken.png"><data encoding="base64">bm90IGEgcG5n</data></bitmap>
  </bitmaps>
  <control-tags>
    <control-tag name="controlID::m_dVolume" tag="0"/>
    <control-tag name="controlID::m_dRevTime" tag="1"/>
    <control-tag name="controlID::m_uInputChannel" tag="8"/>
    <control-tag name="controlID::m_uOffOn" tag="39"/>
    <control-tag name="controlID::m_uVIEW" tag="29"/>
  </control-tags>
  <variables/>
  <gradients>
    <gradient name="kLightGreyCColor"><color-stop rgba="#c8c8c8ff" start="0"/><color-stop rgba="#c8c8c8ff" start="1"/></gradient>
    <gradient name="kDarkGreyCColor"><color-stop rgba="#646464ff" start="0"/><color-stop rgba="#646464ff" start="1"/></gradient>
  </gradients>
  <template name="Switch" class="UIViewSwitchContainer" size="300, 200" template-names="Main,Options,About" template-switch-control="controlID::m_uVIEW" animation-time="120" background-color="~ BlackCColor"/>
  <template name="Lamp" class="CViewContainer" size="40, 30" transparent="true">
    <view class="COnOffButton" origin="5, 2" size="10, 10" control-tag="controlID::m_uOffOn" bitmap="Red" height-of-one-image="10" min-value="0" max-value="1" mouse-enabled="true"/>
    <view class="CTextLabel" origin="0, 14" size="40, 15" title="On/Off" font="~ NormalFont" font-color="~ BlackCColor" transparent="true" style-no-frame="true"/>
  </template>
  <template name="Main" class="CViewContainer" size="300, 200" bitmap="MainBack" background-color="~ BlackCColor">
    <view template="Lamp" origin="10, 10" size="40, 30"/>
    <view class="CAnimKnob" origin="100, 20" size="20, 20" control-tag="controlID::m_dRevTime" bitmap="Knob" sub-pixmaps="5" height-of-one-image="20" min-value="0" max-value="1" default-value="0.5" angle-start="135" angle-range="270" wheel-inc-value="0.1" zoom-factor="10" mouse-enabled="true"/>
    <view class="CTextEdit" custom-view-name="UnitsEdit" origin="100, 60" size="75, 15" control-tag="controlID::m_dRevTime" font="~ NormalFont" font-color="~ BlackCColor" back-color="~ GreyCColor" style-no-frame="true" transparent="true" value-precision="2" placeholder-title="1234.56" immediate-text-change="false" mouse-enabled="true"/>
    <view class="CAnimKnob" origin="200, 20" size="20, 20" control-tag="controlID::m_dVolume" bitmap="Broken" mouse-enabled="true"/>
    <view class="CTextLabel" origin="150, 150" size="100, 20" title="Rev Time" font="~ NormalFontBig" font-color="~ BlackCColor" back-color="#ffffffff" transparent="false" style-no-frame="true"/>
  </template>
  <template name="Options" class="CViewContainer" size="300, 200" bitmap="MainBack" background-color="~ BlackCColor">
    <view template="Lamp" origin="10, 10" size="40, 30"/>
    <view class="COptionMenu" origin="100, 50" size="60, 20" control-tag="controlID::m_uInputChannel" font="~ NormalFont" back-color="~ GreyCColor" frame-color="~ BlackCColor" style-round-rect="true" transparent="false" min-value="0" max-value="" mouse-enabled="true"/>
  </template>
  <template name="About" class="CViewContainer" size="300, 200" bitmap="AboutBack" background-color="~ BlackCColor">
    <view template="Lamp" origin="10, 10" size="40, 30"/>
  </template>
</vstgui-ui-description>
)";
    return xml;
}

}  // namespace toolkit_test
