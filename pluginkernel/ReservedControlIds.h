#pragma once

// Control ids the framework reserves above every effect's own ids. The shell
// and the editor give them their meaning; an effect may register a parameter
// under SCALE_GUI_SIZE to make the editor's size a saved setting.

#include <cstdint>

inline constexpr int32_t SHELL_BYPASS_ID = 131072;  // the shell's Bypass parameter
inline constexpr int32_t XY_TRACKPAD = 131073;      // an XY pad bound through its two axes
inline constexpr int32_t VECTOR_JOYSTICK = 131074;
inline constexpr int32_t PRESET_NAME = 131075;
inline constexpr int32_t WRITE_PRESET_FILE = 131076;  // GUI-only "Preset" pseudo-parameter
inline constexpr int32_t SCALE_GUI_SIZE = 131077;     // the editor's size, as a list index
