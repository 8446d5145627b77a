#pragma once

// Draws energy-decay curves into a PNG with cairo: level in dB over time,
// one coloured curve per setting, each labelled with its measured RT60.

#include "DecayAnalysis.h"

#include <string>
#include <vector>

struct DecaySeries {
    std::string label;  // e.g. "Rev Time 0.50 s"
    DecayCurve curve;
    double rt60Seconds = 0.0;
};

// Writes the picture to `pngPath` atomically (AtomicFile): a failed or
// interrupted write keeps what was there. Returns false with `error` set
// when the picture cannot be written.
bool drawDecayPlot(const std::string& pngPath, const std::vector<DecaySeries>& series,
                   std::string& error);
