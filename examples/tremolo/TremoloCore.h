#pragma once

// Tremolo: a stereo tremolo, the smallest useful kernel on the framework
// and the template for a new effect. A sine LFO scales the signal's level;
// Spread shifts the right channel's LFO so the sound moves between the
// speakers. Mono and stereo, no editor.
//
// What a kernel writes: a parameter table (TremoloCore.cpp) and
// processFrame; who the plug-in is, its registration states
// (TremoloRegistration.cpp). PluginBase does the rest: it keeps the sample
// rate, copies every parameter into its bound member before each block (a
// kernel that wants fewer refreshes declares kRefreshPeriodBlocks and passes
// it to the base's constructor), and runs the frame loop. This one adds only
// a phase of its own, which restarts with each reset and advances by a
// per-frame increment worked out from Rate.

#include "PluginBase.h"

// The parameter ids. Hosts store them in projects and presets: never
// renumber one; a new parameter takes a new id.
namespace TremoloId {
enum : int32_t { Rate = 0, Depth = 1, Spread = 2 };
}

class TremoloCore final : public PluginBase {
public:
    TremoloCore();

    // One frame, on the audio thread: reads only members, allocates nothing.
    bool processFrame(AudioFrameInfo& frame) override;
    // Restarts the phase, then lets the base keep the new sample rate.
    bool reset(ResetSettings& settings) override;
    // Rate or the sample rate may have changed: a new phase increment.
    void boundVariablesRefreshed() override;

private:
    double gainAt(double phase) const;

    // Bound to the parameters of the table; written before each block.
    double rateHz = 5.0;
    double depth = 0.5;
    double spread = 0.0;

    double phase = 0.0;           // the left channel's, in cycles [0, 1)
    double phaseIncrement = 0.0;  // cycles per frame

    static const ParameterRow<TremoloCore> kParameterTable[];
};
