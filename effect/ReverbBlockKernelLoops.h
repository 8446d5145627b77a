/*
 * Inner loops of the block-wise path, each over one contiguous run of a filter's ring: the comb
 * loops put the feedback output back into the ring and store or add it into a sum buffer, the
 * all-pass loop updates its ring and rewrites the samples in place, and the input and output loops
 * convert between float and double. Every filter loop returns its run's last output. The
 * __restrict__ pointers require buffers that do not overlap.
 */
#pragma once

// The loops behind ReverbBlockKernels, included by one source file per
// instruction set. Everything here has internal linkage, so the copies built
// with different code-generation flags never meet at link time.

#include "ReverbBlockKernels.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Same select as DelayLine::flushTiny.
inline double flushTinyLane(double value)
{
    // Bitwise & evaluates both tests, so the select stays branch-free per lane; exact zero passes
    // unchanged, while 1e-29 becomes 0.
    const bool tiny = (std::fabs(value) < 1e-28) & (value != 0.0);
    return tiny ? 0.0 : value;
}

double combStoreLoop(double* __restrict__ ring, const double* __restrict__ x,
                     double* __restrict__ sum, int32_t count, double gain)
{
    // Each ring[i] is read before it is overwritten: it holds the comb's output from one delay
    // earlier.
    double last = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double y = flushTinyLane(ring[i] * gain + x[i]);
        ring[i] = y;
        sum[i] = y;
        last = y;
    }
    return last;
}

double combAccumulateLoop(double* __restrict__ ring, const double* __restrict__ x,
                          double* __restrict__ sum, int32_t count, double gain)
{
    double last = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double y = flushTinyLane(ring[i] * gain + x[i]);
        ring[i] = y;
        sum[i] += y;
        last = y;
    }
    return last;
}

double allPassLoop(double* __restrict__ ring, double* __restrict__ samples, int32_t count,
                   double gain)
{
    // With gain 0.5, direct is 0.75, so y = 0.75·delayed − 0.5·x; the value stored in the ring is
    // not flushed.
    const double direct = 1.0 - gain * gain;
    double last = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double delayed = ring[i];
        const double x = samples[i];
        ring[i] = gain * delayed + x;
        const double y = flushTinyLane(direct * delayed - gain * x);
        samples[i] = y;
        last = y;
    }
    return last;
}

void cleanInputLoop(const float* __restrict__ in, double* __restrict__ out, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(in[i]);
        const double magnitude = std::fabs(x);
        // NaN fails both comparisons and infinity exceeds max, so both become 0; 1e-13 also
        // becomes 0.
        const bool usable =
            (magnitude >= 1e-12) & (magnitude <= std::numeric_limits<double>::max());
        out[i] = usable ? x : 0.0;
    }
}

void mixOutputLoop(const double* __restrict__ dry, const double* __restrict__ wet,
                   float* __restrict__ out, int32_t count, double wetLevel, double scale,
                   double volume)
{
    for (int32_t i = 0; i < count; ++i)
        out[i] = static_cast<float>(scale * (wet[i] * wetLevel + dry[i]) * volume);
}

void scaleOutputLoop(const double* __restrict__ dry, float* __restrict__ out, int32_t count,
                     double volume)
{
    for (int32_t i = 0; i < count; ++i) out[i] = static_cast<float>(dry[i] * volume);
}

constexpr ReverbBlockKernels kernelsNamed(const char* name)
{
    return ReverbBlockKernels{name,           combStoreLoop, combAccumulateLoop, allPassLoop,
                              cleanInputLoop, mixOutputLoop, scaleOutputLoop};
}

}  // namespace
