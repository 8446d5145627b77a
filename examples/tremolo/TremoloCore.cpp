#include "TremoloCore.h"

#include <cmath>
#include <numbers>

// One row per parameter, in the order hosts list them and states save them:
// append, never reorder. A row names the member its value is written into
// before each block; fields left out keep ParameterRow's defaults (no units,
// range 0 to 1, default 0, linear taper, two decimals, no glide). A list row
// would set `.kind = ValueKind::StringList, .listText = "A,B,C",
// .defaultEntry = "A"` and bind an int32_t member with `.boundInt`. Rate and
// Depth glide to a new value over kGlideMs, so automating them does not zipper.
const ParameterRow<TremoloCore> TremoloCore::kParameterTable[] = {
    {.controlId = TremoloId::Rate,
     .name = "Rate",
     .units = "Hz",
     .minimum = 0.5,
     .maximum = 12.0,
     .defaultValue = 5.0,
     .taper = TaperKind::Log,
     .boundDouble = &TremoloCore::rateHz,
     .glideMs = kGlideMs},
    {.controlId = TremoloId::Depth,
     .name = "Depth",
     .defaultValue = 0.5,
     .boundDouble = &TremoloCore::depth,
     .glideMs = kGlideMs},
    {.controlId = TremoloId::Spread, .name = "Spread", .boundDouble = &TremoloCore::spread},
};

TremoloCore::TremoloCore()
{
    // Exactly the layouts processFrame handles.
    addMainChannelPair({ChannelFormats::kMono, ChannelFormats::kMono});
    addMainChannelPair({ChannelFormats::kStereo, ChannelFormats::kStereo});
    registerParameterTable(kParameterTable);
    // A meter for hosts to show: the left channel's gain as the block ends.
    auto meter = std::make_unique<PluginParameter>(TremoloId::Level, "Level", 0.0, 0.0, 0, false);
    meter->bindVariable(&level, BoundKind::BoundDouble);
    registerParameter(std::move(meter));
    rebuildParameterLists();
}

bool TremoloCore::reset(ResetSettings& settings)
{
    phase = 0.0;
    return PluginBase::reset(settings);
}

void TremoloCore::boundVariablesRefreshed()
{
    secondsPerFrame = sampleRate > 0.0 ? 1.0 / sampleRate : 0.0;
}

// 1 at the top of the cycle, 1 - depth at its bottom.
double TremoloCore::gainAt(double lfoPhase) const
{
    const double lfo = 0.5 + 0.5 * std::cos(2.0 * std::numbers::pi * lfoPhase);
    return 1.0 - depth * (1.0 - lfo);
}

bool TremoloCore::processFrame(AudioFrameInfo& frame)
{
    const double left = gainAt(phase);
    level = left;
    frame.outputFrame[0] = static_cast<float>(static_cast<double>(frame.inputFrame[0]) * left);
    if (frame.outputChannelCount > 1 && frame.inputChannelCount > 1) {
        // Spread 1 puts the right channel half a cycle away: one side loud while
        // the other is quiet.
        const double right = gainAt(phase + 0.5 * spread);
        frame.outputFrame[1] = static_cast<float>(static_cast<double>(frame.inputFrame[1]) * right);
    }
    // Rate glides frame by frame, so the increment follows it here.
    phase += rateHz * secondsPerFrame;
    if (phase >= 1.0) phase -= 1.0;
    return true;
}
