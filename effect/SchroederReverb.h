#pragma once

// A classic Schroeder reverberator: four feedback combs in parallel followed by
// two all-passes in series, one double-precision sample at a time. Knows
// nothing of parameters, channels or hosts.
//
// Memory is allocated once, at construction; nothing below allocates after
// that, so processSample and the set... operations are safe on the audio thread.

#include <cstdint>
#include <memory>

// Shared state of the two delay-line filters.
//
// Invariant: readIndex trails writeIndex by the integer delay D modulo
// bufferLength, with 0 <= D < bufferLength. A requested delay is truncated
// towards zero; a negative or NaN one counts as 0, and one that does not fit
// is held at bufferLength - 1, so no request can move an index outside the
// buffer.
struct DelayLine {
    std::unique_ptr<double[]> buffer;  // bufferLength elements
    int32_t readIndex = 0;
    int32_t writeIndex = 0;
    int32_t bufferLength = 0;  // always 2 * maxDelay
    int32_t maxDelay = 0;      // capacity the record was built for, in samples
    double delay = 0.0;        // in samples; only its integer part is used
    double gain = 0.0;
    double output = 0.0;       // the last output sample

    DelayLine(int32_t maxDelaySamples, double delaySamples, double gainValue);

    // The integer delay actually used for `delay`.
    int32_t delaySamples() const;
    double getOutput() const { return output; }
    // Restarts from silence with a new delay and gain. Equivalent to zeroing
    // the whole buffer, but clears only the D cells that are read before they
    // are written again, so the cost follows the delay in use.
    void setDelayAndGain(double delaySamples, double gainValue);
    // Changes the coefficient only; the memory keeps ringing.
    void setGain(double gainValue) { gain = gainValue; }

protected:
    double& at(int32_t index) { return buffer.get()[index]; }

    void advance()
    {
        if (++readIndex >= bufferLength) readIndex = 0;
        if (++writeIndex >= bufferLength) writeIndex = 0;
    }

    // Values this small recirculate as denormals for a long time; they are
    // flushed to exactly zero. +-1e-28 itself passes.
    static double flushTiny(double value)
    {
        return (value != 0.0 && value > -1e-28 && value < 1e-28) ? 0.0 : value;
    }

private:
    void placeReadIndex();
};

// Feedback comb: y[n] = x[n] + g * y[n - D].
struct CombFilter : DelayLine {
    using DelayLine::DelayLine;

    void processSample(double x)
    {
        double y = at(readIndex) * gain + x;
        if (readIndex == writeIndex) y = x;
        y = flushTiny(y);
        output = y;
        at(writeIndex) = y;
        advance();
    }
};

// All-pass (-g + z^-D) / (1 - g z^-D), in the form
// v[n] = x[n] + g v[n - D], y[n] = (1 - g^2) v[n - D] - g x[n].
struct AllPassFilter : DelayLine {
    using DelayLine::DelayLine;

    void processSample(double x)
    {
        const double delayed = at(readIndex);
        double y = (1.0 - gain * gain) * delayed - gain * x;
        if (readIndex == writeIndex) y = x;
        output = flushTiny(y);
        at(writeIndex) = gain * delayed + x;
        advance();
    }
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
    SchroederReverb(int32_t maxDelaySamples, double combDelay1, double combGain1,
                    double combDelay2, double combGain2, double combDelay3, double combGain3,
                    double combDelay4, double combGain4, double allPassDelay1,
                    double allPassGain1, double allPassDelay2, double allPassGain2);
    SchroederReverb(int32_t maxDelaySamples, const ReverbSettings& initial);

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

    // New delays and gains; all six filters restart from silence.
    void setDelaysAndGains(const ReverbSettings& next);
    // New gains only; no memory is cleared and no delay changes.
    void setGains(double combGain1, double combGain2, double combGain3, double combGain4,
                  double allPassGain1, double allPassGain2);
};
