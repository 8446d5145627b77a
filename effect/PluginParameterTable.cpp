// The effect's parameter table and factory preset.

#include "PluginCore.h"
#include "ScaleGuiSizes.h"

#include <memory>

namespace {
constexpr const char* kSwitchEntries = PluginParameter::kSwitchListText;
}  // namespace

// Registration order is significant: it is the order of the host's
// parameter list, the saved state and the factory preset. Every continuous
// row keeps the rows' defaults for the rest: two decimals shown, smoothing
// off with a 100 ms time (so a subclass can switch it on).
const ParameterRow<PluginCore> PluginCore::kParameterTable[] = {
    {.controlId = controlID::m_dVolume,
     .name = "Volume",
     .minimum = 0.005,
     .maximum = 1.0,
     .defaultValue = 1.0,
     .taper = TaperKind::VoltOctave,
     .boundDouble = &PluginCore::m_dVolume,
     .glideMs = PluginCore::kSmoothMs},
    {.controlId = controlID::m_dRevTime,
     .name = "RevTime",
     .units = "Sec",
     .minimum = 0.25,
     .maximum = 2.0,
     .defaultValue = 0.5,
     .boundDouble = &PluginCore::m_dRevTime},
    {.controlId = controlID::m_dWetLevel,
     .name = "WetLevel",
     .defaultValue = 0.13,
     .boundDouble = &PluginCore::m_dWetLevel,
     .glideMs = PluginCore::kSmoothMs},
    {.controlId = controlID::m_uInputChannel,
     .name = "InputChannel",
     .kind = ValueKind::StringList,
     .listText = "Stereo,Left,Right,Swap",
     .defaultEntry = "Stereo",
     .boundInt = &PluginCore::m_uInputChannel},
    {.controlId = controlID::m_uOffOn,
     .name = "OffOn",
     .kind = ValueKind::StringList,
     .listText = kSwitchEntries,
     .defaultEntry = "SWITCH OFF",
     .boundInt = &PluginCore::m_uOffOn},
    {.controlId = controlID::m_uVIEW,
     .name = "VIEW",
     .kind = ValueKind::StringList,
     .listText = "Main,Options,About",
     .defaultEntry = "Main",
     .boundInt = &PluginCore::m_uVIEW},
    {.controlId = controlID::m_dGain,
     .name = "Gain",
     .defaultValue = 0.66,
     .boundDouble = &PluginCore::m_dGain,
     .glideMs = PluginCore::kSmoothMs},
    {.controlId = controlID::m_uWideModeOFFON,
     .name = "WideModeOFFON",
     .kind = ValueKind::StringList,
     .listText = kSwitchEntries,
     .defaultEntry = "SWITCH OFF",
     .boundInt = &PluginCore::m_uWideModeOFFON},
    // The editor's size: saved with the project, followed by no kernel member.
    {.controlId = SCALE_GUI_SIZE,
     .name = "Scale GUI",
     .kind = ValueKind::StringList,
     .listText = kScaleGuiListText,
     .defaultEntry = kScaleGuiSizes[kDefaultScaleGuiSize].name},
    // Added after the first release: older projects and presets know nothing
    // of them and sound as they did, since both are off by default.
    {.controlId = controlID::m_uTrails,
     .name = "Trails",
     .kind = ValueKind::StringList,
     .listText = kSwitchEntries,
     .defaultEntry = "SWITCH OFF",
     .boundInt = &PluginCore::m_uTrails,
     .appended = true},
    {.controlId = controlID::m_uSmooth,
     .name = "Smooth",
     .kind = ValueKind::StringList,
     .listText = kSwitchEntries,
     .defaultEntry = "SWITCH OFF",
     .boundInt = &PluginCore::m_uSmooth,
     .appended = true},
};

bool PluginCore::initPluginParameters()
{
    if (parameterCount() != 0) return false;
    registerParameterTable(kParameterTable);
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
    // took from it. The rows appended after the first release are the player's
    // options, not the preset's: it leaves them as they are.
    std::erase_if(preset->presetParameters, [this](const PresetValue& value) {
        const PluginParameter* parameter = findParameterById(static_cast<int32_t>(value.controlId));
        return parameter != nullptr && parameter->appended();
    });
    for (const ParameterRow<PluginCore>& row : kParameterTable) {
        if ((!row.boundDouble && !row.boundInt) || row.appended) continue;
        const PluginParameter* parameter = findParameterById(row.controlId);
        setPresetParameter(preset->presetParameters, static_cast<uint32_t>(row.controlId),
                           parameter->defaultActual());
    }
    addPreset(std::move(preset));
    return true;
}
