#pragma once

#include "../../VstKeyCode.h"

#include <cstdint>

namespace VSTGUI {

// Windows key messages in the toolkit's key codes, the same codes the X11
// window delivers for the same keys. Named keys come from WM_KEYDOWN (their
// WM_CHAR, a control code, is ignored); printable characters come from
// WM_CHAR, after the keyboard layout has composed them; Ctrl with a letter
// or digit gives that letter or digit with MODIFIER_CONTROL (Windows sends
// the control code as the character instead).

// The code of a named key (`virt` set; the space bar also carries ' '), or
// an empty code for any other key. `extended`: bit 24 of the message's
// lParam (tells the keypad's Enter from Return).
VstKeyCode keyCodeForVirtualKey(uint32_t virtualKey, bool extended, uint8_t modifiers);

// The code of Ctrl + a letter or digit key (lower case unless Shift is
// held), or an empty code. Ctrl together with Alt is AltGr on many layouts,
// which types characters: that gives an empty code too.
VstKeyCode keyCodeForControlChord(uint32_t virtualKey, uint8_t modifiers);

// The code of a character from WM_CHAR (a whole code point, surrogate pairs
// already joined), or an empty code for a control character or the space
// (a named key).
VstKeyCode keyCodeForCharacter(uint32_t codePoint, uint8_t modifiers);

// MODIFIER_* bits of the keyboard state as the calling thread's current
// message saw it.
uint8_t currentKeyModifiers();

}  // namespace VSTGUI
