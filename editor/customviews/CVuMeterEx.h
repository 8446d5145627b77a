#pragma once

// A meter that smooths the polled level with an envelope detector (the
// editor refreshes meters at 20 Hz), can grow from the far end, and can show
// an analog needle from a multi-frame bitmap instead of LEDs. GUI thread only.

#include "lib/controls/CVuMeter.h"

#include <cstdint>

// Attack/release envelope over successive levels, with optional peak hold
// and a -60..0 dB display law.
class LevelDetector {
public:
    enum Mode : int32_t { Peak = 0, MeanSquare = 1, RootMeanSquare = 2 };

    // `analogTimeConstant`: the envelope covers 63 % of a step in the given
    // time (a VU law) rather than 99 %.
    void configureDetector(float rate, float attackMsecs, float releaseMsecs,
                           bool analogTimeConstant, int32_t mode, bool logScale);
    // One level in 0..1 for the input `x`.
    float detectLevel(float x);
    void setHoldPeak(bool hold) { holdPeak = hold; }
    float getAttackCoeff() const { return attackCoeff; }
    float getReleaseCoeff() const { return releaseCoeff; }

private:
    float attackCoeff = 0.f;
    float releaseCoeff = 0.f;
    float attackMs = 0.f;
    float releaseMs = 0.f;
    float updateRate = 44100.f;
    float envelope = 0.f;
    float heldPeak = -1.f;
    bool analogTimeConstant = false;
    bool logScale = false;
    int32_t detectMode = Peak;
    bool holdPeak = false;
};

namespace VSTGUI {

class CVuMeterEx : public CVuMeter {
public:
    CVuMeterEx(const CRect& size, CBitmap* onImage, CBitmap* offImage, int32_t ledCount,
               bool invertedMeter, bool analog, int32_t meterStyle = kVertical);

    LevelDetector& detector() { return levelDetector; }
    bool isInverted() const { return inverted; }
    bool isAnalogMeter() const { return analogMeter; }
    // Analog needle bitmap layout: frames of `frameHeight` pixels, the rest
    // position of an inverted needle at `zeroFrame`.
    void setFrameHeight(double height) { frameHeight = height; }
    void setFrameCount(double count) { frameCount = count; }
    void setZeroFrame(double restFrame) { zeroFrame = restFrame; }
    // Bitmap offset of the needle frame for a detected level `d` in 0..1.
    double analogFrameOffset(double level) const;

    void draw(CDrawContext* context) override;

private:
    bool inverted;
    bool analogMeter;
    double zeroFrame = 52.0;
    double frameHeight = 65.0;
    double frameCount = 80.0;
    LevelDetector levelDetector;
};

}  // namespace VSTGUI
