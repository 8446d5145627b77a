#pragma once

// The effect's control ids. They name a parameter everywhere: kernel registry,
// host parameter id, saved-state order and editor control tags, so a value
// must never change once projects have stored it. Gaps are unused ids.

#include "ReservedControlIds.h"

#include <cstdint>

namespace controlID {
enum : int32_t {
    m_dVolume = 0,
    m_dRevTime = 1,
    m_dWetLevel = 2,
    m_dGain = 3,
    m_uWideModeOFFON = 6,
    m_uInputChannel = 8,
    m_uVIEW = 29,
    m_uOffOn = 39,
    // The player's options, added after the first release (saved after the
    // bypass, published to LV2 after the audio ports).
    m_uTrails = 40,
    m_uSmooth = 41,
};
}  // namespace controlID

// A control id with the name a UI description's control-tags block gives it.
struct NamedControlId {
    const char* name;
    int32_t id;
};

// The effect's ids under their own names, in registration order, for tools
// that write UI descriptions; the names are spelt by the compiler, so they
// cannot drift from the ids.
#define TARROW_NAMED_CONTROL_ID(id) \
    NamedControlId { #id, id }
inline constexpr NamedControlId kNamedEffectControlIds[] = {
    TARROW_NAMED_CONTROL_ID(controlID::m_dVolume),
    TARROW_NAMED_CONTROL_ID(controlID::m_dRevTime),
    TARROW_NAMED_CONTROL_ID(controlID::m_dWetLevel),
    TARROW_NAMED_CONTROL_ID(controlID::m_uInputChannel),
    TARROW_NAMED_CONTROL_ID(controlID::m_uOffOn),
    TARROW_NAMED_CONTROL_ID(controlID::m_uVIEW),
    TARROW_NAMED_CONTROL_ID(controlID::m_dGain),
    TARROW_NAMED_CONTROL_ID(controlID::m_uWideModeOFFON),
    TARROW_NAMED_CONTROL_ID(controlID::m_uTrails),
    TARROW_NAMED_CONTROL_ID(controlID::m_uSmooth),
};

// The editor's reserved tags, under the same names.
inline constexpr NamedControlId kNamedEditorControlIds[] = {
    TARROW_NAMED_CONTROL_ID(XY_TRACKPAD),    TARROW_NAMED_CONTROL_ID(VECTOR_JOYSTICK),
    TARROW_NAMED_CONTROL_ID(PRESET_NAME),    TARROW_NAMED_CONTROL_ID(WRITE_PRESET_FILE),
    TARROW_NAMED_CONTROL_ID(SCALE_GUI_SIZE),
};
#undef TARROW_NAMED_CONTROL_ID
