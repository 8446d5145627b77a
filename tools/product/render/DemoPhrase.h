#pragma once

// A short dry guitar-like phrase for the demo: Karplus-Strong plucks of an
// open-chord arpeggio, each with a pick click, and an impulse for measuring
// the reverb.

#include <vector>

// Mono samples at `sampleRate`, about three and a half seconds long.
std::vector<float> pluckedPhrase(int sampleRate);
