#pragma once

#include "../../VstKeyCode.h"

#include <cstdint>

struct xkb_state;

namespace VSTGUI {

// The toolkit's key code for a key symbol: named keys set `virt` (and the
// space bar also its character), other keys carry their Unicode character.
// `coreModifiers` is the X core modifier mask of the event. A key that is
// neither (a lone modifier key) gives an empty code.
VstKeyCode keyCodeFromSymbol(uint32_t keySymbol, uint32_t character, uint16_t coreModifiers);

// The same for an X key code under the keyboard state `state`.
VstKeyCode keyCodeFor(xkb_state* state, uint32_t keycode, uint16_t coreModifiers);

}  // namespace VSTGUI
