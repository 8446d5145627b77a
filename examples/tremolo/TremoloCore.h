#pragma once

// A stereo tremolo, the smallest useful kernel on the framework: a sine LFO
// scales the signal's level; Spread shifts the right channel's LFO so the
// sound moves between the speakers. Mono and stereo, no editor.
//
// Lifecycle as for every PluginBase: construct (parameters registered), reset
// with the sample rate, processBlock on the audio thread, destroy.

#include "PluginBase.h"

namespace TremoloId {
enum : int32_t { Rate = 0, Depth = 1, Spread = 2 };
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

    bool reset(ResetSettings& settings) override;
    bool processBlock(AudioBlockInfo& block) override;
    bool processFrame(AudioFrameInfo& frame) override;
    bool setParameterValue(int32_t controlId, double actualValue,
                           ParameterChangeInfo& info) override;
    bool setNormalizedParameterValue(int32_t controlId, double normalizedValue,
                                     ParameterChangeInfo& info) override;
    bool parameterUpdated(int32_t controlId, double actualValue,
                          ParameterChangeInfo& info) override;
    bool beginBlock(AudioBlockInfo& block) override;
    bool endBlock(AudioBlockInfo& block) override;

private:
    bool renderFrame(AudioFrameInfo& frame);
    double gainAt(double phase) const;

    // Bound to the parameters; written once per block by refreshBoundVariables.
    double rateHz = 5.0;
    double depth = 0.5;
    double spread = 0.0;

    double phase = 0.0;           // of the left channel's LFO, in cycles [0, 1)
    double phaseIncrement = 0.0;  // cycles per frame
};
