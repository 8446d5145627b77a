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
};
}  // namespace controlID
