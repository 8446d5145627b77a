// The effect's parameter table and factory preset.

#include "PluginCore.h"
#include "ScaleGuiSizes.h"

#include <memory>

// One row of the table. A row with `listText` is a string list; the others
// are continuous doubles. At most one bound member is set.
struct PluginCore::ParameterSpec {
    int32_t controlId;
    const char* name;
    const char* units;
    double minimum;
    double maximum;
    double defaultValue;
    TaperKind taper;
    const char* listText;      // entries separated by commas, or null
    const char* defaultEntry;  // for lists
    double PluginCore::*boundDouble;
    int32_t PluginCore::*boundInt;
};

namespace {
// Every continuous parameter is displayed with two decimals and keeps its
// smoother off with a 100 ms time, so a subclass can switch smoothing on.
constexpr int32_t kPrecision = 2;
constexpr double kSmoothingTimeMs = 100.0;
// Smoothing coefficients are computed for this rate until the first reset.
constexpr double kRegistrationSampleRate = 44100.0;
constexpr const char* kSwitchEntries = PluginParameter::kSwitchListText;
}  // namespace

// Registration order is significant: it is the order of the host's
// parameter list, the saved state and the factory preset.
const PluginCore::ParameterSpec PluginCore::kParameterTable[] = {
    {controlID::m_dVolume, "Volume", "", 0.005, 1.0, 1.0, TaperKind::VoltOctave, nullptr, nullptr,
     &PluginCore::m_dVolume, nullptr},
    {controlID::m_dRevTime, "RevTime", "Sec", 0.25, 2.0, 0.5, TaperKind::Linear, nullptr, nullptr,
     &PluginCore::m_dRevTime, nullptr},
    {controlID::m_dWetLevel, "WetLevel", "", 0.0, 1.0, 0.13, TaperKind::Linear, nullptr, nullptr,
     &PluginCore::m_dWetLevel, nullptr},
    {controlID::m_uInputChannel, "InputChannel", nullptr, 0, 0, 0, TaperKind::Linear,
     "Stereo,Left,Right,Swap", "Stereo", nullptr, &PluginCore::m_uInputChannel},
    {controlID::m_uOffOn, "OffOn", nullptr, 0, 0, 0, TaperKind::Linear, kSwitchEntries,
     "SWITCH OFF", nullptr, &PluginCore::m_uOffOn},
    {controlID::m_uVIEW, "VIEW", nullptr, 0, 0, 0, TaperKind::Linear, "Main,Options,About", "Main",
     nullptr, &PluginCore::m_uVIEW},
    {controlID::m_dGain, "Gain", "", 0.0, 1.0, 0.66, TaperKind::Linear, nullptr, nullptr,
     &PluginCore::m_dGain, nullptr},
    {controlID::m_uWideModeOFFON, "WideModeOFFON", nullptr, 0, 0, 0, TaperKind::Linear,
     kSwitchEntries, "SWITCH OFF", nullptr, &PluginCore::m_uWideModeOFFON},
    // The editor's size: saved with the project, followed by no kernel member.
    {SCALE_GUI_SIZE, "Scale GUI", nullptr, 0, 0, 0, TaperKind::Linear, kScaleGuiListText,
     kScaleGuiSizes[kDefaultScaleGuiSize].name, nullptr, nullptr},
};

bool PluginCore::initPluginParameters()
{
    if (parameterCount() != 0) return false;

    for (const ParameterSpec& spec : kParameterTable) {
        std::unique_ptr<PluginParameter> parameter;
        if (spec.listText) {
            parameter = std::make_unique<PluginParameter>(spec.controlId, spec.name, spec.listText,
                                                          spec.defaultEntry);
        } else {
            parameter = std::make_unique<PluginParameter>(
                spec.controlId, spec.name, spec.units, ValueKind::DoubleValue, spec.minimum,
                spec.maximum, spec.defaultValue, spec.taper, kPrecision);
            parameter->setSmoothingOn(false);
            parameter->setSmoothingTimeMs(kSmoothingTimeMs);
        }
        if (spec.boundDouble)
            parameter->bindVariable(&(this->*spec.boundDouble), BoundKind::BoundDouble);
        if (spec.boundInt) parameter->bindVariable(&(this->*spec.boundInt), BoundKind::BoundInt);
        registerParameter(std::move(parameter), kRegistrationSampleRate);
    }
    rebuildParameterLists();
    return true;
}

bool PluginCore::initPluginPresets()
{
    auto preset = std::make_unique<PresetInfo>();
    preset->index = 0;
    preset->name = "Factory Preset";
    initPresetParameters(preset->presetParameters);

    // The preset holds the defaults: every bound parameter is set to its
    // table default; the editor's size keeps the value initPresetParameters
    // took from it.
    for (const ParameterSpec& spec : kParameterTable) {
        if (!spec.boundDouble && !spec.boundInt) continue;
        const PluginParameter* parameter = findParameterById(spec.controlId);
        setPresetParameter(preset->presetParameters, static_cast<uint32_t>(spec.controlId),
                           parameter->defaultActual());
    }
    addPreset(std::move(preset));
    return true;
}
