#pragma once

// Energy-decay analysis of an impulse response: the backward-integrated
// energy curve (in dB, 0 dB at the start) and the reverberation time RT60
// estimated from it.

#include <vector>

struct DecayCurve {
    double sampleRate = 0.0;
    std::vector<double> decibels;  // energy remaining after each sample, 0 dB at n = 0
};

// Integrates the squared response backwards (all channels summed).
DecayCurve energyDecayCurve(const std::vector<std::vector<float>>& response, double sampleRate);

// RT60 in seconds from a straight-line fit of the curve between -5 dB and
// -35 dB (T30), extrapolated to -60 dB. Returns 0 when the curve never
// falls that far.
double estimateRt60(const DecayCurve& curve);
