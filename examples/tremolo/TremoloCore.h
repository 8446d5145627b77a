#pragma once

// Tremolo: a stereo tremolo, the smallest useful kernel on the framework
// and the template for a new effect. A sine LFO scales the signal's level;
// Spread shifts the right channel's LFO so the sound moves between the
// speakers. Mono and stereo, a Level meter (the LFO, for hosts to show), no
// editor.
//
// What a kernel writes: a parameter table (TremoloCore.cpp) and
// processFrame; who the plug-in is, its registration states
// (TremoloRegistration.cpp). PluginBase does the rest: it keeps the sample
// rate, copies every parameter into its bound member before each block (a
// kernel that wants fewer refreshes declares kRefreshPeriodBlocks and passes
// it to the base's constructor), and runs the frame loop, where Rate and
// Depth glide to a new value instead of stepping. This one adds only a phase
// of its own, which restarts with each reset and advances by Rate every frame.

#include "PluginBase.h"

// The parameter ids. Hosts store them in projects and presets: never
// renumber one; a new parameter takes a new id.
namespace TremoloId {
enum : int32_t { Rate = 0, Depth = 1, Spread = 2, Level = 3 };
}

class TremoloCore final : public PluginBase {
public:
    TremoloCore();

    // One frame, on the audio thread: reads only members, allocates nothing.
    bool processFrame(AudioFrameInfo& frame) override;
    // Restarts the phase, then lets the base keep the new sample rate.
    bool reset(ResetSettings& settings) override;
    // The sample rate may have changed: a new frame duration.
    void boundVariablesRefreshed() override;
    // How long Rate and Depth take to reach a new value, in ms.
    static constexpr double kGlideMs = 20.0;

private:
    double gainAt(double phase) const;

    // Bound to the parameters of the table; written before each block.
    double rateHz = 5.0;
    double depth = 0.5;
    double spread = 0.0;

    double level = 1.0;            // the meter: the left gain of the last frame
    double phase = 0.0;            // the left channel's, in cycles [0, 1)
    double secondsPerFrame = 0.0;  // 1 / sample rate

    static const ParameterRow<TremoloCore> kParameterTable[];
};
