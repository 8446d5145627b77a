#pragma once

// A stereo tremolo, the smallest useful kernel on the framework and the
// template for a new effect: a sine LFO scales the signal's level; Spread
// shifts the right channel's LFO so the sound moves between the speakers.
// Mono and stereo, a Level meter (the LFO as hosts can show it), no editor.
//
// What a kernel writes: its identity (the constants below), a parameter
// table (TremoloCore.cpp) and processFrame. PluginBase does the rest: it
// keeps the sample rate, copies every parameter into its bound member before
// each block (a kernel that wants fewer refreshes declares
// kRefreshPeriodBlocks and passes it to the base's constructor), and runs the
// frame loop, where Rate and Depth glide instead of stepping. This one adds
// only what its LFO needs of its own: a phase that restarts with each reset
// and moves by Rate every frame.

#include "PluginBase.h"

// The parameter ids. Hosts store them in projects and presets: never
// renumber one; a new parameter takes a new id.
namespace TremoloId {
enum : int32_t { Rate = 0, Depth = 1, Spread = 2, Level = 3 };
}

class TremoloCore final : public PluginBase {
public:
    // The identity, stated once: the registration and the description read it.
    static constexpr const char* kName = "Tarrow Tremolo";
    static constexpr const char* kShortName = "Tremolo";
    static constexpr const char* kVendor = "Brightmoss Labs";
    static constexpr const char* kVendorWebAddress = "https://www.brightmosslabs.com";
    static constexpr const char* kVendorContactAddress = "mailto:support@brightmosslabs.com";
    // Hosts store this id in their projects: it must never change.
    static constexpr const char* kClassIdText = "{5a19bc3d-a192-4d33-a45d-bdeb7bcbdb76}";
    static constexpr PluginType kPluginType = PluginTypes::kEffect;

    TremoloCore();

    // One frame, on the audio thread: reads only members, allocates nothing.
    bool processFrame(AudioFrameInfo& frame) override;
    // Restarts the LFO, then lets the base keep the new sample rate.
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
    double phase = 0.0;            // of the left channel's LFO, in cycles [0, 1)
    double secondsPerFrame = 0.0;  // 1 / sample rate

    static const ParameterRow<TremoloCore> kParameterTable[];
};
