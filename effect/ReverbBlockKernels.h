#pragma once

// The inner loops of the block-wise reverberator, compiled once per
// instruction set and chosen at run time from what the processor offers.
//
// Every variant computes exactly what the one-sample-at-a-time filters
// compute, bit for bit: the same operations in the same order on each sample,
// only several samples at a time. That holds because the DSP is built with
// floating-point contraction off (no fused multiply-add) and because IEEE
// arithmetic rounds a vector lane exactly as it rounds a scalar.
//
// Each run below covers frames that do not depend on each other: a ring
// segment is at most one delay long, so every cell is read before this run
// writes it. The pointers of one call never overlap unless stated.

#include <cstdint>
#include <vector>

struct ReverbBlockKernels {
    const char* name;  // "baseline", "avx2", ...

    // The three filter loops run count >= 1 samples and return the last output
    // (in a register: reading it back from just-written memory would stall).
    //
    // Comb over one ring segment: y = flush(ring[i] * gain + x[i]); ring[i] = y;
    // sum[i] = y.
    double (*combStore)(double* ring, const double* x, double* sum, int32_t count, double gain);
    // The same, but sum[i] += y.
    double (*combAccumulate)(double* ring, const double* x, double* sum, int32_t count,
                             double gain);
    // All-pass over one ring segment, in place on `samples`:
    // d = ring[i]; y = (1 - gain * gain) * d - gain * x; ring[i] = gain * d + x;
    // samples[i] = flush(y).
    double (*allPass)(double* ring, double* samples, int32_t count, double gain);
    // Input cleaning: to double, and 0 when the magnitude is below 1e-12 or
    // not finite.
    void (*cleanInput)(const float* in, double* out, int32_t count);
    // The mix law and volume: out[i] = float(scale * (wet[i] * wetLevel + dry[i]) * volume).
    void (*mixOutput)(const double* dry, const double* wet, float* out, int32_t count,
                      double wetLevel, double scale, double volume);
    // The dry path alone: out[i] = float(dry[i] * volume).
    void (*scaleOutput)(const double* dry, float* out, int32_t count, double volume);
};

// The fastest variant this processor runs; decided on the first call, which
// must not be on the audio thread (PluginCore's constructor makes it).
const ReverbBlockKernels& bestReverbBlockKernels();
// Every variant this processor can run, the baseline first.
std::vector<const ReverbBlockKernels*> availableReverbBlockKernels();
