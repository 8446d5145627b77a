#pragma once

// Draws waveforms into a PNG with cairo, in the decay plot's style: one
// panel per recording, one above the other on a shared time axis, with a
// dashed mark at one moment across them all (where a switch moved, say).
// Levels are drawn in decibels from full scale down to -90 dB, mirrored
// about the centre line, so a quiet tail shows as clearly as the playing.

#include "AudioFile.h"

#include <string>
#include <vector>

inline constexpr int kWaveformPlotWidth = 1200;
inline constexpr int kWaveformPlotHeight = 720;

struct WaveformPanel {
    std::string title;                 // e.g. "Trails off"
    const AudioData* audio = nullptr;  // never null; outlives the drawing
};

struct WaveformPicture {
    std::string title, subtitle;
    std::vector<WaveformPanel> panels;  // top to bottom
    double markSeconds = 0.0;
    std::string markLabel;  // e.g. "pedal switched off"
};

// Writes the picture to `pngPath` atomically; false with `error` set when it
// cannot be written.
bool drawWaveformPlot(const std::string& pngPath, const WaveformPicture& picture,
                      std::string& error);
