#pragma once

// Moving a host time record on by a whole block at once, with the result of
// the frame loop's one addition per frame.

#include "KernelRecords.h"

#include <bit>
#include <cmath>
#include <cstdint>

// Adds `frames` to absoluteFrameIndex and moves absoluteTime on exactly as
// `frames` successive `absoluteTime += secondsPerFrame` would, each rounded,
// but without a chain of `frames` dependent additions wherever the result of
// that chain is known in closed form.
//
// Why it is exact: while t stays in one binade [2^(e-1), 2^e) the doubles
// there are the multiples of u = 2^(e-53), t is one of them, and rounding
// t + s to nearest adds s rounded to a multiple of u: the same q at every
// step, unless s lies exactly halfway between two multiples (a tie, settled
// by t's last bit). So k steps that stay below 2^e add exactly k * q. Ties,
// binade crossings and zero, subnormal, negative, extreme or non-finite values
// take the one-step-at-a-time path.
inline void advanceHostTime(HostTimeInfo& time, uint32_t frames, double secondsPerFrame)
{
    time.absoluteFrameIndex += frames;
    const double s = secondsPerFrame;
    double t = time.absoluteTime;
    uint32_t left = frames;
    // A short run is cheaper as plain additions: the closed form costs tens of
    // cycles per binade, and the shell starts every block's time at zero, where
    // the first frames cross a binade every few steps. A caller that advances
    // before its block's work lets that short chain run alongside the work.
    constexpr uint32_t kPlainAdditionsBelow = 64;
    if (frames < kPlainAdditionsBelow) {
        for (uint32_t i = 0; i < frames; ++i) t += s;
        time.absoluteTime = t;
        return;
    }
    const bool closedFormPossible = std::isfinite(s) && s > 0.0;
    while (left > 0) {
        // The binade from the bits (no library calls): t in [2^k, 2^(k+1)) with
        // biased exponent field k + 1023. Zero, subnormal, negative, very small,
        // huge and non-finite values take single steps.
        const auto field = static_cast<uint32_t>((std::bit_cast<uint64_t>(t) >> 52) & 0x7ff);
        if (!closedFormPossible || !(t > 0.0) || field <= 53 || field >= 0x7fe) {
            t += s;
            --left;
            continue;
        }
        const double upper = std::bit_cast<double>(static_cast<uint64_t>(field + 1) << 52);
        const double spacing = std::bit_cast<double>(static_cast<uint64_t>(field - 52) << 52);
        const double next = t + s;
        const double step = next - t;                           // exact: both in one binade
        const bool tie = std::fabs(s - step) == 0.5 * spacing;  // s - step is exact
        if (next >= upper || tie) {
            t = next;
            --left;
            continue;
        }
        if (step == 0.0) break;  // every further addition leaves t unchanged
        // Steps that keep t + step below `upper`, counted on the grid of u.
        const auto gapUnits = static_cast<int64_t>((upper - t) / spacing);
        const auto stepUnits = static_cast<int64_t>(step / spacing);
        const int64_t fitting = (gapUnits - 1) / stepUnits;
        const int64_t taken = fitting < left ? fitting : left;
        t += static_cast<double>(taken * stepUnits) * spacing;  // exact, stays below upper
        left -= static_cast<uint32_t>(taken);
        if (left > 0) {  // the next step crosses into the binade above
            t += s;
            --left;
        }
    }
    time.absoluteTime = t;
}

// advanceHostTime with a memory of its last call. A shell without the host's
// timeline starts every block's time at zero, so consecutive blocks of one
// size repeat the same start, step and length, and the same result is
// returned without working it out again (the inputs are compared on their
// bits, so the result is the same double).
class HostTimeAdvancer {
public:
    void advance(HostTimeInfo& time, uint32_t frames, double secondsPerFrame)
    {
        const uint64_t start = std::bit_cast<uint64_t>(time.absoluteTime);
        const uint64_t step = std::bit_cast<uint64_t>(secondsPerFrame);
        if (remembered && start == lastStart && step == lastStep && frames == lastFrames) {
            time.absoluteFrameIndex += frames;
            time.absoluteTime = lastEnd;
            return;
        }
        advanceHostTime(time, frames, secondsPerFrame);
        remembered = true;
        lastStart = start;
        lastStep = step;
        lastFrames = frames;
        lastEnd = time.absoluteTime;
    }

private:
    bool remembered = false;
    uint64_t lastStart = 0;
    uint64_t lastStep = 0;
    uint32_t lastFrames = 0;
    double lastEnd = 0.0;
};
