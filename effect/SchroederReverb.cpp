#include "SchroederReverb.h"

#include <algorithm>
#include <cmath>

DelayLine::DelayLine(int32_t maxDelaySamples, double delaySamples, double gainValue)
    : bufferLength(2 * std::max(maxDelaySamples, 1)),
      maxDelay(maxDelaySamples),
      delay(delaySamples),
      gain(gainValue)
{
    buffer = std::make_unique<double[]>(static_cast<size_t>(bufferLength));  // zeroed
    placeReadIndex();
}

int32_t DelayLine::delaySamples() const
{
    if (!(delay > 0.0)) return 0;  // also NaN
    if (delay >= static_cast<double>(bufferLength)) return bufferLength - 1;
    return static_cast<int32_t>(delay);
}

void DelayLine::placeReadIndex()
{
    readIndex = -delaySamples();
    if (readIndex < 0) readIndex += bufferLength;
}

void DelayLine::setDelayAndGain(double delaySamplesValue, double gainValue)
{
    delay = delaySamplesValue;
    gain = gainValue;
    writeIndex = 0;
    placeReadIndex();
    // With writeIndex at 0 the first D reads hit the last D cells; every other
    // cell is written before it is read. Clearing those D cells is therefore
    // exactly as good as clearing the whole buffer.
    const int32_t cleared = delaySamples();
    std::fill(buffer.get() + (bufferLength - cleared), buffer.get() + bufferLength, 0.0);
    output = 0.0;
}

SchroederReverb::SchroederReverb(int32_t maxDelaySamples, double combDelay1, double combGain1,
                                 double combDelay2, double combGain2, double combDelay3,
                                 double combGain3, double combDelay4, double combGain4,
                                 double allPassDelay1, double allPassGain1, double allPassDelay2,
                                 double allPassGain2)
    : SchroederReverb(maxDelaySamples,
                      ReverbSettings{combDelay1, combGain1, combDelay2, combGain2, combDelay3,
                                     combGain3, combDelay4, combGain4, allPassDelay1,
                                     allPassGain1, allPassDelay2, allPassGain2})
{
}

SchroederReverb::SchroederReverb(int32_t maxDelaySamples, const ReverbSettings& initial)
    : comb1(maxDelaySamples, initial.combDelay1, initial.combGain1),
      comb2(maxDelaySamples, initial.combDelay2, initial.combGain2),
      comb3(maxDelaySamples, initial.combDelay3, initial.combGain3),
      comb4(maxDelaySamples, initial.combDelay4, initial.combGain4),
      allPass1(maxDelaySamples, initial.allPassDelay1, initial.allPassGain1),
      allPass2(maxDelaySamples, initial.allPassDelay2, initial.allPassGain2),
      maxDelay(maxDelaySamples),
      settings(initial)
{
}

void SchroederReverb::setDelaysAndGains(const ReverbSettings& next)
{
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
    comb1.setGain(combGain1);
    comb2.setGain(combGain2);
    comb3.setGain(combGain3);
    comb4.setGain(combGain4);
    allPass1.setGain(allPassGain1);
    allPass2.setGain(allPassGain2);
}
