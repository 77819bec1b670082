#pragma once
// Hotkey words, their names and the word the key list's choice makes. A
// word holds the virtual key in the low byte and the modifiers in the high
// byte in RegisterHotKey's form; 0 is no hotkey. No windows here: the key
// texts come from the key-name table (framework/base/key_names.h).
#include <cstdint>

enum : unsigned {
  kHotkeyAlt = 1,
  kHotkeyCtrl = 2,
  kHotkeyShift = 4,
  kHotkeyWin = 8,
};

inline uint16_t MakeHotkey(unsigned modifiers, unsigned key) {
  return uint16_t(((modifiers & 0xFF) << 8) | (key & 0xFF));
}
inline unsigned HotkeyModifiers(uint16_t hotkey) { return hotkey >> 8; }
inline unsigned HotkeyKey(uint16_t hotkey) { return hotkey & 0xFF; }

// "Control + Shift + P": the layout's names of the held modifiers in the
// order Ctrl, Shift, Alt, Windows, each followed by " + ", then the key's
// character, else its layout name, else its constant's name. Print Screen
// is always "Print Screen" (layouts name its key after the keypad's "*"),
// and a key beyond the table has no name. Cut to size, always terminated.
void FormatHotkeyName(uint16_t hotkey, char* out, int size);
// The same in a process-wide buffer of 260 characters, valid until the
// next call (for lists and menus).
const char* GetHotkeyName(uint32_t hotkey);

// The word the key list's OK makes from the modifier boxes and the chosen
// keys (in their order; at most 16 are read). The last key that is no
// modifier key is the key; with only modifier keys chosen, one of them is
// the key in the order Windows, Alt, Shift, Ctrl, its own modifier taken
// out of the boxes' and those of the chosen modifier keys after it added.
// Nothing chosen: 0.
uint16_t BuildHotkey(unsigned boxModifiers, const uint8_t* keys, int count);
