/*
 * Meter drawing: LevelDetector follows each incoming value with one-pole smoothing that uses
 * separate attack and release coefficients, optionally squared for mean-square and RMS modes, and
 * optionally mapped onto a 60 dB log scale. configureDetector has to run before detectLevel
 * because it sets the coefficients and clears the envelope. CVuMeterEx::draw feeds the detector.
 * Analog meters draw the on-bitmap at a vertical offset taken from the level, while LED meters
 * round the level to whole LEDs and draw through drawLevel.
 */
#include "CVuMeterEx.h"

#include <algorithm>
#include <cmath>

void LevelDetector::configureDetector(float rate, float attackMsecs, float releaseMsecs,
                                      bool analogTime, int32_t mode, bool log)
{
    updateRate = rate;
    attackMs = attackMsecs;
    releaseMs = releaseMsecs;
    analogTimeConstant = analogTime;
    detectMode = mode;
    logScale = log;
    envelope = 0.f;
    // 1000 * ln(0.367) and 1000 * ln(0.01): time to 63 % or to 99 % of a step.
    const float k = analogTimeConstant ? -1002.3934f : -4605.17f;
    // With rate 20, an attack of 10 ms and the analog constant, this is exp(-1002.3934 / 200),
    // about 0.0067.
    attackCoeff = std::exp(k / (attackMs * updateRate));
    releaseCoeff = std::exp(k / (releaseMs * updateRate));
}

float LevelDetector::detectLevel(float x)
{
    x = std::fabs(x);
    if (detectMode == MeanSquare || detectMode == RootMeanSquare) x *= x;
    // A rising input follows the attack coefficient and a falling one the release coefficient.
    const float k = x > envelope ? attackCoeff : releaseCoeff;
    // This equals x + k(envelope - x): k near 0 jumps to x, while k near 1 holds the envelope.
    float c = (envelope - x) * k + x;
    // Values below the smallest normal float are flushed to zero.
    if (std::fabs(c) < 1.175494351e-38f) c = 0.f;
    c = std::clamp(c, 0.f, 1.f);
    // With holdPeak set, the envelope only ever rises.
    if (!holdPeak) {
        envelope = c;
    } else if (c > heldPeak) {
        heldPeak = c;
        envelope = c;
    }
    if (detectMode == RootMeanSquare) c = std::sqrt(c);
    if (!logScale) return envelope;
    if (c <= 0.f) return 0.f;
    // A value of c = 0.1 is -20 dB, which gives (-20 + 60) / 60 ≈ 0.667; anything below -60 dB
    // shows as 0.
    return (std::max(-60.f, 20.f * std::log10(c)) + 60.f) / 60.f;
}

namespace VSTGUI {

CVuMeterEx::CVuMeterEx(const CRect& size, CBitmap* onImage, CBitmap* offImage, int32_t ledCount,
                       bool invertedMeter, bool analog, int32_t meterStyle)
    : CVuMeter(size, onImage, offImage, ledCount, meterStyle),
      inverted(invertedMeter),
      analogMeter(analog)
{
}

double CVuMeterEx::analogFrameOffset(double level) const
{
    // Inverted, level 1 maps to 0 and level 0 maps to zeroFrame / frameCount.
    if (inverted) level = (zeroFrame / frameCount) * (1.0 - level);
    // With frameCount 31, frameHeight 100 and level 0.333, the offset is trunc(999) = 999, which
    // snaps down to 900, the top of frame 9.
    double offset = std::trunc((frameCount - 1.0) * frameHeight * level);
    return frameHeight > 0 ? offset - std::fmod(offset, frameHeight) : 0.0;
}

void CVuMeterEx::draw(CDrawContext* context)
{
    bounceValue();
    if (analogMeter) {
        const float level = levelDetector.detectLevel(fallingValue());
        if (CBitmap* needle = getOnBitmap())
            needle->draw(context, getViewSize(), CPoint(0, analogFrameOffset(level)));
        setDirty(false);
        return;
    }
    float level = 0.f;
    // A two-LED meter acts as an on/off lamp that switches at 0.5.
    if (getNbLed() == 2)
        level = value < 0.5f ? 0.f : 1.f;
    else
        level = levelDetector.detectLevel(fallingValue());
    const int32_t leds = std::max(1, getNbLed());
    // With 10 LEDs, a level of 0.46 rounds to 5/10 = 0.5.
    level = std::round(level * static_cast<float>(leds)) / static_cast<float>(leds);
    drawLevel(context, level, inverted);
    setDirty(false);
}

}  // namespace VSTGUI
