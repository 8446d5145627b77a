/*
 * Turns an X key event into the toolkit's key code. The xkb state supplies the key symbol and its
 * UTF-32 character. A linear scan of the named-key table maps special keys to virtual keys, and
 * any other key passes through as a printable character. Modifiers always come from the event's
 * core mask, not from xkb.
 */
#include "X11Keyboard.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace VSTGUI {

namespace {

struct NamedKey {
    uint32_t keySymbol;
    VirtualKey virt;
};

// Keypad variants map to the same virtual key as the main keys, and the first matching entry wins;
// KP_Enter gives VKEY_ENTER while Return gives VKEY_RETURN.
constexpr NamedKey kNamedKeys[] = {
    {XKB_KEY_BackSpace, VKEY_BACK},
    {XKB_KEY_Tab, VKEY_TAB},
    {XKB_KEY_ISO_Left_Tab, VKEY_TAB},
    {XKB_KEY_Clear, VKEY_CLEAR},
    {XKB_KEY_Return, VKEY_RETURN},
    {XKB_KEY_Pause, VKEY_PAUSE},
    {XKB_KEY_Escape, VKEY_ESCAPE},
    {XKB_KEY_space, VKEY_SPACE},
    {XKB_KEY_KP_Space, VKEY_SPACE},
    {XKB_KEY_End, VKEY_END},
    {XKB_KEY_KP_End, VKEY_END},
    {XKB_KEY_Home, VKEY_HOME},
    {XKB_KEY_KP_Home, VKEY_HOME},
    {XKB_KEY_Left, VKEY_LEFT},
    {XKB_KEY_KP_Left, VKEY_LEFT},
    {XKB_KEY_Up, VKEY_UP},
    {XKB_KEY_KP_Up, VKEY_UP},
    {XKB_KEY_Right, VKEY_RIGHT},
    {XKB_KEY_KP_Right, VKEY_RIGHT},
    {XKB_KEY_Down, VKEY_DOWN},
    {XKB_KEY_KP_Down, VKEY_DOWN},
    {XKB_KEY_Page_Up, VKEY_PAGEUP},
    {XKB_KEY_KP_Page_Up, VKEY_PAGEUP},
    {XKB_KEY_Page_Down, VKEY_PAGEDOWN},
    {XKB_KEY_KP_Page_Down, VKEY_PAGEDOWN},
    {XKB_KEY_Select, VKEY_SELECT},
    {XKB_KEY_Print, VKEY_PRINT},
    {XKB_KEY_KP_Enter, VKEY_ENTER},
    {XKB_KEY_Insert, VKEY_INSERT},
    {XKB_KEY_KP_Insert, VKEY_INSERT},
    {XKB_KEY_Delete, VKEY_DELETE},
    {XKB_KEY_KP_Delete, VKEY_DELETE},
};

// Only Shift, Control, Mod1 and Mod4 are kept, so Lock and the other Mod bits are dropped; for
// example Shift|Mod4 gives MODIFIER_SHIFT|MODIFIER_COMMAND.
uint8_t modifiersFrom(uint16_t core)
{
    uint8_t modifiers = 0;
    if (core & XCB_MOD_MASK_SHIFT) modifiers |= MODIFIER_SHIFT;
    if (core & XCB_MOD_MASK_CONTROL) modifiers |= MODIFIER_CONTROL;
    if (core & XCB_MOD_MASK_1) modifiers |= MODIFIER_ALTERNATE;
    if (core & XCB_MOD_MASK_4) modifiers |= MODIFIER_COMMAND;
    return modifiers;
}

}  // namespace

VstKeyCode keyCodeFromSymbol(uint32_t keySymbol, uint32_t character, uint16_t coreModifiers)
{
    VstKeyCode code;
    for (const NamedKey& key : kNamedKeys) {
        if (key.keySymbol != keySymbol) continue;
        code.virt = key.virt;
        // Space is the only named key that also carries a character.
        if (key.virt == VKEY_SPACE) code.character = ' ';
        code.modifier = modifiersFrom(coreModifiers);
        return code;
    }
    // Control characters come from named keys only (Ctrl+letter gives the
    // letter, not its control code).
    if (character >= 0x20 && character != 0x7f && character < 0x110000) {
        code.character = static_cast<int32_t>(character);
        code.modifier = modifiersFrom(coreModifiers);
    }
    // A key that is neither named nor printable (0, a control code, DEL, or beyond U+10FFFF)
    // returns the default code, with no modifiers either.
    return code;
}

VstKeyCode keyCodeFor(xkb_state* state, uint32_t keycode, uint16_t coreModifiers)
{
    xkb_keysym_t symbol = xkb_state_key_get_one_sym(state, keycode);
    uint32_t character = xkb_state_key_get_utf32(state, keycode);
    // Under Control xkb can hand back a control code (Ctrl+A gives 0x01), so the character is
    // taken from the key symbol itself instead, giving 'a'.
    if (character < 0x20 && (coreModifiers & XCB_MOD_MASK_CONTROL))
        character = xkb_keysym_to_utf32(symbol);
    return keyCodeFromSymbol(symbol, character, coreModifiers);
}

}  // namespace VSTGUI
