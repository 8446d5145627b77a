/*
 * Translates Windows keyboard input into VstKeyCode values for the frame's key handling: named
 * keys from their virtual key, Ctrl chords from letter and digit keys, typed characters from their
 * code point, and the modifiers held at the current message. Each function returns the code as
 * constructed when it has nothing to report, and onKey reads a zero virt and character as no key.
 */
#include "Win32Keyboard.h"

#include <windows.h>

namespace VSTGUI {

namespace {

struct NamedKey {
    uint32_t virtualKey;
    VirtualKey virt;
};

// VK_PRINT and VK_SNAPSHOT both map to VKEY_PRINT; Space is the only entry that also sets a
// character.
constexpr NamedKey kNamedKeys[] = {
    {VK_BACK, VKEY_BACK},     {VK_TAB, VKEY_TAB},       {VK_CLEAR, VKEY_CLEAR},
    {VK_RETURN, VKEY_RETURN}, {VK_PAUSE, VKEY_PAUSE},   {VK_ESCAPE, VKEY_ESCAPE},
    {VK_SPACE, VKEY_SPACE},   {VK_END, VKEY_END},       {VK_HOME, VKEY_HOME},
    {VK_LEFT, VKEY_LEFT},     {VK_UP, VKEY_UP},         {VK_RIGHT, VKEY_RIGHT},
    {VK_DOWN, VKEY_DOWN},     {VK_PRIOR, VKEY_PAGEUP},  {VK_NEXT, VKEY_PAGEDOWN},
    {VK_SELECT, VKEY_SELECT}, {VK_PRINT, VKEY_PRINT},   {VK_SNAPSHOT, VKEY_PRINT},
    {VK_INSERT, VKEY_INSERT}, {VK_DELETE, VKEY_DELETE},
};

// The high bit of GetKeyState means the key is down as of the message being handled.
bool keyHeld(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

VstKeyCode keyCodeForVirtualKey(uint32_t virtualKey, bool extended, uint8_t modifiers)
{
    VstKeyCode code;
    // Linear search; the first match wins.
    for (const NamedKey& key : kNamedKeys) {
        if (key.virtualKey != virtualKey) continue;
        code.virt = key.virt;
        // The keypad's Enter is Return with the extended bit.
        if (key.virt == VKEY_RETURN && extended) code.virt = VKEY_ENTER;
        if (key.virt == VKEY_SPACE) code.character = ' ';
        code.modifier = modifiers;
        return code;
    }
    return code;
}

VstKeyCode keyCodeForControlChord(uint32_t virtualKey, uint8_t modifiers)
{
    VstKeyCode code;
    // Only Ctrl without Alt: Ctrl+Alt may be AltGr typing a character, which comes through
    // WM_CHAR.
    if (!(modifiers & MODIFIER_CONTROL) || (modifiers & MODIFIER_ALTERNATE)) return code;
    // Letter virtual keys are uppercase ASCII: Ctrl+C gives 'c' and Ctrl+Shift+C gives 'C'; digits
    // stay as they are.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        code.character = static_cast<int32_t>(
            (modifiers & MODIFIER_SHIFT) ? virtualKey : virtualKey - 'A' + 'a');
    else if (virtualKey >= '0' && virtualKey <= '9')
        code.character = static_cast<int32_t>(virtualKey);
    if (code.character != 0) code.modifier = modifiers;
    return code;
}

VstKeyCode keyCodeForCharacter(uint32_t codePoint, uint8_t modifiers)
{
    VstKeyCode code;
    // Rejects control characters and space, DEL, and anything beyond Unicode's range.
    if (codePoint <= 0x20 || codePoint == 0x7f || codePoint >= 0x110000) return code;
    // Surrogate values are not characters on their own.
    if (codePoint >= 0xd800 && codePoint <= 0xdfff) return code;
    code.character = static_cast<int32_t>(codePoint);
    code.modifier = modifiers;
    return code;
}

uint8_t currentKeyModifiers()
{
    uint8_t modifiers = 0;
    if (keyHeld(VK_SHIFT)) modifiers |= MODIFIER_SHIFT;
    if (keyHeld(VK_CONTROL)) modifiers |= MODIFIER_CONTROL;
    if (keyHeld(VK_MENU)) modifiers |= MODIFIER_ALTERNATE;
    // Either Windows key counts as MODIFIER_COMMAND.
    if (keyHeld(VK_LWIN) || keyHeld(VK_RWIN)) modifiers |= MODIFIER_COMMAND;
    return modifiers;
}

}  // namespace VSTGUI
