#pragma once

// A classic Schroeder reverberator: four feedback combs in parallel followed by
// two all-passes in series, one double-precision sample at a time. Knows
// nothing of parameters, channels or hosts.
//
// Memory is allocated once, at construction; nothing below allocates after
// that, so processSample and the set... operations are safe on the audio thread.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

struct ReverbBlockKernels;

// Shared state of the two delay-line filters.
//
// The buffer is allocated once with room for 2 * maxDelay samples, but only a
// ring of exactly D cells (D the integer delay) is in use: the sample read at
// ringIndex was written there D samples ago and is overwritten by this
// sample's store. A short ring keeps the working set in cache, and the owner
// can place each line's ring at a different offset in its buffer (the ring
// slot) so that lines advancing in step do not compete for the same cache
// sets.
//
// Invariant: 0 <= ringIndex < ringLength, ringLength = max(D, 1), and the
// ring [ringStart, ringStart + ringLength) lies inside the buffer. A requested
// delay is truncated towards zero; a negative or NaN one counts as 0, and one
// that does not fit is held at bufferLength - 1, so no request can move an
// index outside the buffer. With D = 0 the filter passes its input through
// and the ring's one cell is never read for output.
struct DelayLine {
    std::unique_ptr<double[]> buffer;  // bufferLength elements
    int32_t ringIndex = 0;             // read and written this sample, from ringStart
    int32_t ringStart = 0;             // first cell of the ring in the buffer
    int32_t ringLength = 1;            // max(D, 1)
    int32_t ringSlot = 0;              // cache-set stagger chosen by the owner
    int32_t bufferLength = 0;          // always 2 * maxDelay
    int32_t maxDelay = 0;              // capacity the record was built for, in samples
    bool zeroDelay = true;             // D == 0: output follows the input
    double delay = 0.0;                // in samples; only its integer part is used
    double gain = 0.0;
    double output = 0.0;  // the last output sample

    DelayLine(int32_t maxDelaySamples, double delaySamples, double gainValue);

    // The integer delay actually used for `delay`.
    int32_t delaySamples() const;
    double getOutput() const { return output; }
    // Restarts from silence with a new delay and gain; clears only the D cells
    // of the new ring, so the cost follows the delay in use.
    void setDelayAndGain(double delaySamples, double gainValue);
    // Changes the coefficient only; the memory keeps ringing.
    void setGain(double gainValue) { gain = gainValue; }
    // Moves the ring to another cache-set stagger; restarts from silence.
    void setRingSlot(int32_t slot);

    // Values this small recirculate as denormals for a long time; they are
    // flushed to exactly zero. +-1e-28 itself passes, and so does a zero of
    // either sign. A select, not a branch, so that loops over it vectorise.
    static double flushTiny(double value)
    {
        const bool tiny = (std::fabs(value) < 1e-28) & (value != 0.0);
        return tiny ? 0.0 : value;
    }

protected:
    double* ring() { return buffer.get() + ringStart; }

    void advance()
    {
        if (++ringIndex >= ringLength) ringIndex = 0;
    }

    // Runs `count` samples in pieces that end at the ring's wrap point, so that
    // no piece reads a cell it has written itself: every piece is free of
    // dependences and can be vectorised. `run(ringCells, offset, length)`.
    template <class Run>
    void forEachRun(int32_t count, Run&& run)
    {
        for (int32_t done = 0; done < count;) {
            const int32_t length = std::min(count - done, ringLength - ringIndex);
            run(ring() + ringIndex, done, length);
            done += length;
            ringIndex += length;
            if (ringIndex >= ringLength) ringIndex = 0;
        }
    }

private:
    void placeRing();
};

// Feedback comb: y[n] = x[n] + g * y[n - D].
struct CombFilter : DelayLine {
    using DelayLine::DelayLine;

    void processSample(double x)
    {
        double* const cell = ring() + ringIndex;
        double y = *cell * gain + x;
        if (zeroDelay) y = x;
        y = flushTiny(y);
        output = y;
        *cell = y;
        advance();
    }

    // `count` samples of `input`; their outputs are stored into `sum`
    // (accumulate false) or added to it (accumulate true), exactly as
    // processSample would give them one at a time.
    void processBlock(const double* input, double* sum, int32_t count, bool accumulate,
                      const ReverbBlockKernels& kernels);
};

// All-pass (-g + z^-D) / (1 - g z^-D), in the form
// v[n] = x[n] + g v[n - D], y[n] = (1 - g^2) v[n - D] - g x[n].
struct AllPassFilter : DelayLine {
    using DelayLine::DelayLine;

    void processSample(double x)
    {
        double* const cell = ring() + ringIndex;
        const double delayed = *cell;
        double y = (1.0 - gain * gain) * delayed - gain * x;
        if (zeroDelay) y = x;
        output = flushTiny(y);
        *cell = gain * delayed + x;
        advance();
    }

    // `count` samples, in place: `samples` holds the input and receives the
    // output, exactly as processSample would give them one at a time.
    void processBlock(double* samples, int32_t count, const ReverbBlockKernels& kernels);
};

// Delays (in samples) and gains of the six filters, in network order.
struct ReverbSettings {
    double combDelay1 = 0.0, combGain1 = 0.0;
    double combDelay2 = 0.0, combGain2 = 0.0;
    double combDelay3 = 0.0, combGain3 = 0.0;
    double combDelay4 = 0.0, combGain4 = 0.0;
    double allPassDelay1 = 0.0, allPassGain1 = 0.0;
    double allPassDelay2 = 0.0, allPassGain2 = 0.0;
};

struct SchroederReverb {
    CombFilter comb1, comb2, comb3, comb4;
    AllPassFilter allPass1, allPass2;
    int32_t maxDelay = 0;
    ReverbSettings settings;  // the delays and gains as last set
    double output = 0.0;

    // Every filter gets `maxDelay` of capacity (2 * maxDelay doubles each).
    // The six rings take the cache-set staggers firstRingSlot .. firstRingSlot + 5;
    // give each reverberator that runs alongside another its own range.
    SchroederReverb(int32_t maxDelaySamples, double combDelay1, double combGain1, double combDelay2,
                    double combGain2, double combDelay3, double combGain3, double combDelay4,
                    double combGain4, double allPassDelay1, double allPassGain1,
                    double allPassDelay2, double allPassGain2);
    SchroederReverb(int32_t maxDelaySamples, const ReverbSettings& initial,
                    int32_t firstRingSlot = 0);

    void processSample(double x)
    {
        comb1.processSample(x);
        comb2.processSample(x);
        comb3.processSample(x);
        comb4.processSample(x);
        // The summing order is part of the result: keep it.
        const double sum = ((comb1.output + comb2.output) + comb3.output) + comb4.output;
        allPass1.processSample(sum);
        allPass2.processSample(allPass1.output);
        output = allPass2.output;
    }
    double getOutput() const { return output; }
    // `count` samples from `input` into `out` (which may not alias it),
    // filter by filter, bit for bit what processSample gives one at a time.
    void processBlock(const double* input, double* out, int32_t count,
                      const ReverbBlockKernels& kernels);

    // New delays and gains; all six filters restart from silence.
    void setDelaysAndGains(const ReverbSettings& next);
    // New gains only; no memory is cleared and no delay changes.
    void setGains(double combGain1, double combGain2, double combGain3, double combGain4,
                  double allPassGain1, double allPassGain2);
};
