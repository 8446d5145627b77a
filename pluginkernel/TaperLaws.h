#pragma once

// The conversions between a normalized value (0..1: what hosts, automation
// and controls carry) and a parameter's actual value, one law per taper.
// Every layer converts through these two functions: the kernel's parameters
// (audio path, sample-accurate automation, the editor's copies) and the
// shell's host-side parameter objects, so the value a host shows is the value
// the kernel applies.
//
// Contract of both directions, for any input (NaN, infinities, values outside
// the range): the result lies in the range ([minimum, maximum], or 0..1), and
// the ends map exactly onto the ends. NaN carries no value and gives the
// minimum (normalized 0); callers that must ignore it check before. An empty
// range (minimum == maximum) gives the minimum and normalized 0. Pure
// functions: any thread, no allocation.

#include <cstdint>

// Mapping between the normalized 0..1 value and the actual value. Codes
// outside 0..3 convert everything to the minimum (normalized 0).
enum class TaperKind : int32_t {
    Linear = 0,
    // Fine steps at the bottom of the range: fraction of the range
    // (1 + s * log10(n + f)) / (1 + s * log10(1 + f)), slope s = 5/12 and
    // floor f = 10^-2.4 (TaperConstants.h).
    Log = 1,
    // The log law mirrored: fine steps at the top of the range.
    AntiLog = 2,
    // Equal ratios per step: minimum * (maximum / minimum)^n. Needs a range
    // that does not contain 0; on any other range it is linear.
    VoltOctave = 3,
};

// Normalized value to actual value.
double taperToActual(TaperKind taper, double minimum, double maximum, double normalized);
// Actual value to normalized value: the exact inverse of taperToActual (up
// to the rounding of double arithmetic) on the range.
double taperToNormalized(TaperKind taper, double minimum, double maximum, double actual);
