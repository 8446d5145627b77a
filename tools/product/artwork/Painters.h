#pragma once

// The painters of every picture in the editor. Each draws one picture (or one
// frame of a multi-frame strip) into a canvas the caller sized; positions are
// in the picture's own pixels.

#include "Canvas.h"

#include <string>

namespace artwork {

// The pedal picture without anything of a particular page on it; `maker` is
// the name on its foot-switch plate.
void paintPedal(const Canvas& canvas, const std::string& maker);

// What the About page shows over the pedal's upper body.
struct AboutText {
    std::string product;
    std::string subtitle;
    std::string version;
    std::string vendor;
    std::string contact;
};
void paintAboutPanel(const Canvas& canvas, const AboutText& text);

// A round knob with its pointer at `pointerAngle` radians, clockwise from
// twelve o'clock, centred in a square frame whose top is at `top`.
struct KnobLook {
    double skirtRadius;
    double capRadius;
    int knurlCount;
    Rgba capTint;  // multiplies the metal's grey
    Rgba skirtTint;
    Rgba pointer;
};
KnobLook silverKnob();
KnobLook blueKnob();
void paintKnob(const Canvas& canvas, double top, int frameSize, const KnobLook& look,
               double pointerAngle);

// A lamp in a chrome bezel, dark when off, glowing when on.
void paintLamp(const Canvas& canvas, double top, int frameSize, bool on);

// A bat-lever toggle on a hex nut, the lever up when on.
void paintToggle(const Canvas& canvas, double top, int frameSize, bool on);

// A vertical slider's slot and its handle.
void paintSliderTrack(const Canvas& canvas);
void paintSliderHandle(const Canvas& canvas);

}  // namespace artwork
