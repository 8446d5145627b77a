#include "TremoloCore.h"

#include <cmath>
#include <memory>
#include <numbers>

TremoloCore::TremoloCore()
{
    description.pluginName = kName;
    description.shortName = kShortName;
    description.vendorName = kVendor;
    description.pluginType = kPluginType;
    addMainChannelPair({ChannelFormats::kMono, ChannelFormats::kMono});
    addMainChannelPair({ChannelFormats::kStereo, ChannelFormats::kStereo});

    struct Row {
        int32_t id;
        const char* name;
        const char* units;
        double minimum, maximum, defaultValue;
        TaperKind taper;
        double TremoloCore::*bound;
    };
    static constexpr Row kTable[] = {
        {TremoloId::Rate, "Rate", "Hz", 0.5, 12.0, 5.0, TaperKind::Log, &TremoloCore::rateHz},
        {TremoloId::Depth, "Depth", "", 0.0, 1.0, 0.5, TaperKind::Linear, &TremoloCore::depth},
        {TremoloId::Spread, "Spread", "", 0.0, 1.0, 0.0, TaperKind::Linear, &TremoloCore::spread},
    };
    for (const Row& row : kTable) {
        auto parameter = std::make_unique<PluginParameter>(
            row.id, row.name, row.units, ValueKind::DoubleValue, row.minimum, row.maximum,
            row.defaultValue, row.taper, 2);
        parameter->bindVariable(&(this->*row.bound), BoundKind::BoundDouble);
        registerParameter(std::move(parameter));
    }
    rebuildParameterLists();
}

bool TremoloCore::reset(ResetSettings& settings)
{
    sampleRate = settings.sampleRate;
    bitDepth = settings.bitDepth;
    phase = 0.0;
    return PluginBase::reset(settings);
}

bool TremoloCore::beginBlock(AudioBlockInfo&)
{
    refreshBoundVariables();
    phaseIncrement = sampleRate > 0.0 ? rateHz / sampleRate : 0.0;
    return true;
}

bool TremoloCore::endBlock(AudioBlockInfo&) { return true; }

bool TremoloCore::processBlock(AudioBlockInfo& block)
{
    return runFrameLoop(block, [this](AudioFrameInfo& frame) { renderFrame(frame); });
}

bool TremoloCore::processFrame(AudioFrameInfo& frame) { return renderFrame(frame); }

// 1 at the LFO's top, 1 - depth at its bottom.
double TremoloCore::gainAt(double lfoPhase) const
{
    const double lfo = 0.5 + 0.5 * std::cos(2.0 * std::numbers::pi * lfoPhase);
    return 1.0 - depth * (1.0 - lfo);
}

bool TremoloCore::renderFrame(AudioFrameInfo& frame)
{
    const double left = gainAt(phase);
    frame.outputFrame[0] = static_cast<float>(static_cast<double>(frame.inputFrame[0]) * left);
    if (frame.outputChannelCount > 1 && frame.inputChannelCount > 1) {
        const double right = gainAt(phase + 0.5 * spread);
        frame.outputFrame[1] = static_cast<float>(static_cast<double>(frame.inputFrame[1]) * right);
    }
    phase += phaseIncrement;
    if (phase >= 1.0) phase -= 1.0;
    return true;
}

bool TremoloCore::setParameterValue(int32_t controlId, double actualValue,
                                    ParameterChangeInfo& info)
{
    storeParameterValue(controlId, actualValue);
    return parameterUpdated(controlId, actualValue, info);
}

bool TremoloCore::setNormalizedParameterValue(int32_t controlId, double normalizedValue,
                                              ParameterChangeInfo& info)
{
    const double actual = storeNormalizedValue(controlId, normalizedValue, info.applyTaper);
    return parameterUpdated(controlId, actual, info);
}

// Nothing to recompute: the bound members are read fresh every block.
bool TremoloCore::parameterUpdated(int32_t, double, ParameterChangeInfo&) { return false; }
