/*
 * Implements the delay lines and the reverberator built on them. Each line holds a ring of D cells
 * placed at a staggered offset in its buffer. The processBlock methods handle a zero delay with a
 * plain scalar loop. Otherwise they cut the block into runs that end at the ring's wrap point and
 * hand each run to the chosen kernel function pointer. Setters either re-place and clear the ring
 * (new delay) or only swap the coefficient (new gain).
 */
#include "SchroederReverb.h"

#include "ReverbBlockKernels.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance between the rings of consecutive slots: 4416 bytes, one 4 KiB page
// plus five cache lines, so twelve rings that start together fall into
// different sets of a 4 KiB-indexed cache and of larger power-of-two ones.
constexpr int32_t kRingSlotStride = 552;

}  // namespace

// max(…, 1) keeps the buffer non-empty; for example, maxDelaySamples 0 gives bufferLength 2, so
// delaySamples can return at most 1.
DelayLine::DelayLine(int32_t maxDelaySamples, double delaySamples, double gainValue)
    : bufferLength(2 * std::max(maxDelaySamples, 1)),
      maxDelay(maxDelaySamples),
      delay(delaySamples),
      gain(gainValue)
{
    buffer = std::make_unique<double[]>(static_cast<size_t>(bufferLength));  // zeroed
    // ringSlot is still 0 here; the owner's setRingSlot moves the ring later.
    placeRing();
}

int32_t DelayLine::delaySamples() const
{
    if (!(delay > 0.0)) return 0;  // also NaN
    if (delay >= static_cast<double>(bufferLength)) return bufferLength - 1;
    // Truncates towards zero: 3.7 gives 3; a delay of 25 in a 20-cell buffer gives 19.
    return static_cast<int32_t>(delay);
}

void DelayLine::placeRing()
{
    const int32_t used = delaySamples();
    // A zero delay still gets a one-cell ring, so ring() + ringIndex stays a valid address for
    // processSample.
    zeroDelay = used == 0;
    ringLength = std::max(used, 1);
    ringIndex = 0;
    // The stagger gives way where the ring would not fit behind it.
    const int64_t wanted = static_cast<int64_t>(ringSlot) * kRingSlotStride;
    // Since used <= bufferLength - 1, the cap is at least 0 and the ring always fits. Example:
    // slot 3 wants 1656; with bufferLength 2000 and ringLength 500 the start drops to 1500. The
    // 64-bit product cannot overflow for large slots.
    ringStart = static_cast<int32_t>(std::min<int64_t>(wanted, bufferLength - ringLength));
}

void DelayLine::setDelayAndGain(double delaySamplesValue, double gainValue)
{
    delay = delaySamplesValue;
    gain = gainValue;
    // Placing the ring first means the fill below clears the new ring's cells, not the old ones.
    placeRing();
    // Only the ring is ever read, so clearing it is as good as clearing the
    // whole buffer.
    std::fill(ring(), ring() + ringLength, 0.0);
    output = 0.0;
}

void DelayLine::setRingSlot(int32_t slot)
{
    ringSlot = std::max(slot, 0);
    // Reuses the current delay and gain, so moving the slot also clears the cells at the new
    // place.
    setDelayAndGain(delay, gain);
}

void CombFilter::processBlock(const double* input, double* sum, int32_t count, bool accumulate,
                              const ReverbBlockKernels& kernels)
{
    if (count <= 0) return;
    // Runs as a scalar loop without the kernels: processSample's result for D = 0 is simply
    // flushTiny(x).
    if (zeroDelay) {
        for (int32_t i = 0; i < count; ++i) {
            const double y = flushTiny(input[i]);
            sum[i] = accumulate ? sum[i] + y : y;
            output = y;
        }
        return;
    }
    // The first comb stores and later ones accumulate, so whatever sum held before is overwritten.
    const auto pass = accumulate ? kernels.combAccumulate : kernels.combStore;
    forEachRun(count, [&](double* cells, int32_t offset, int32_t length) {
        // Each kernel call returns the last output of its run, so after the final run output holds
        // the block's last sample.
        output = pass(cells, input + offset, sum + offset, length, gain);
    });
}

void AllPassFilter::processBlock(double* samples, int32_t count, const ReverbBlockKernels& kernels)
{
    if (count <= 0) return;
    if (zeroDelay) {
        for (int32_t i = 0; i < count; ++i) samples[i] = flushTiny(samples[i]);
        // Already flushed on the line above, so output equals what processSample would leave.
        output = samples[count - 1];
    } else {
        forEachRun(count, [&](double* cells, int32_t offset, int32_t length) {
            output = kernels.allPass(cells, samples + offset, length, gain);
        });
    }
}

// Delegates with firstRingSlot left at its default 0.
SchroederReverb::SchroederReverb(int32_t maxDelaySamples, double combDelay1, double combGain1,
                                 double combDelay2, double combGain2, double combDelay3,
                                 double combGain3, double combDelay4, double combGain4,
                                 double allPassDelay1, double allPassGain1, double allPassDelay2,
                                 double allPassGain2)
    : SchroederReverb(maxDelaySamples,
                      ReverbSettings{combDelay1, combGain1, combDelay2, combGain2, combDelay3,
                                     combGain3, combDelay4, combGain4, allPassDelay1, allPassGain1,
                                     allPassDelay2, allPassGain2})
{
}

SchroederReverb::SchroederReverb(int32_t maxDelaySamples, const ReverbSettings& initial,
                                 int32_t firstRingSlot)
    : comb1(maxDelaySamples, initial.combDelay1, initial.combGain1),
      comb2(maxDelaySamples, initial.combDelay2, initial.combGain2),
      comb3(maxDelaySamples, initial.combDelay3, initial.combGain3),
      comb4(maxDelaySamples, initial.combDelay4, initial.combGain4),
      allPass1(maxDelaySamples, initial.allPassDelay1, initial.allPassGain1),
      allPass2(maxDelaySamples, initial.allPassDelay2, initial.allPassGain2),
      maxDelay(maxDelaySamples),
      settings(initial)
{
    DelayLine* const lines[] = {&comb1, &comb2, &comb3, &comb4, &allPass1, &allPass2};
    // Consecutive slots in network order: the combs take firstRingSlot to +3, the all-passes +4
    // and +5.
    for (int32_t i = 0; i < 6; ++i) lines[i]->setRingSlot(firstRingSlot + i);
}

void SchroederReverb::processBlock(const double* input, double* out, int32_t count,
                                   const ReverbBlockKernels& kernels)
{
    if (count <= 0) return;
    // The sum is built in the order processSample adds: ((c1 + c2) + c3) + c4.
    comb1.processBlock(input, out, count, false, kernels);
    // The combs read input after out has been written, which is why out must not alias input.
    comb2.processBlock(input, out, count, true, kernels);
    comb3.processBlock(input, out, count, true, kernels);
    comb4.processBlock(input, out, count, true, kernels);
    // The all-passes work in place on the comb sum in out, in series, matching processSample's
    // order.
    allPass1.processBlock(out, count, kernels);
    allPass2.processBlock(out, count, kernels);
    output = allPass2.output;
}

void SchroederReverb::setDelaysAndGains(const ReverbSettings& next)
{
    // Keeps settings equal to what the filters were last given.
    settings = next;
    comb1.setDelayAndGain(next.combDelay1, next.combGain1);
    comb2.setDelayAndGain(next.combDelay2, next.combGain2);
    comb3.setDelayAndGain(next.combDelay3, next.combGain3);
    comb4.setDelayAndGain(next.combDelay4, next.combGain4);
    allPass1.setDelayAndGain(next.allPassDelay1, next.allPassGain1);
    allPass2.setDelayAndGain(next.allPassDelay2, next.allPassGain2);
}

void SchroederReverb::setGains(double combGain1, double combGain2, double combGain3,
                               double combGain4, double allPassGain1, double allPassGain2)
{
    settings.combGain1 = combGain1;
    settings.combGain2 = combGain2;
    settings.combGain3 = combGain3;
    settings.combGain4 = combGain4;
    settings.allPassGain1 = allPassGain1;
    settings.allPassGain2 = allPassGain2;
    // setGain touches only the coefficient, so the rings keep their contents and nothing is
    // re-placed.
    comb1.setGain(combGain1);
    comb2.setGain(combGain2);
    comb3.setGain(combGain3);
    comb4.setGain(combGain4);
    allPass1.setGain(allPassGain1);
    allPass2.setGain(allPassGain2);
}
