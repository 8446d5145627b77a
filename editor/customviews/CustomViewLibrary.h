#pragma once

// The library of custom views and controls a UI description can name (LED
// and analog meters, stepped and remappable knobs and sliders, momentary
// buttons, XY pads, scrolling wave views, linked knob groups), for effects
// whose description uses them; the pedal's description uses none.
//
// A module that wants them registers them once, either by calling
// registerCustomViews itself before its first editor opens, or by linking
// the object library tarrow_custom_views_registration, which makes the call
// while the module loads.

#include "CustomViewRegistry.h"

namespace VSTGUI {

// Adds every name of the library to `registry` (again: no change).
void registerCustomViews(CustomViewRegistry& registry = customViewRegistry());

}  // namespace VSTGUI
