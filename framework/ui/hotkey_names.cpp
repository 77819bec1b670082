/*
 * Turns hotkey words into display names and builds a word from the key list's choice.
 * FormatHotkeyName writes the modifier names and then the key's text into a caller's buffer
 * through Append, which never runs past the buffer. GetHotkeyName does the same in one static
 * buffer that each call overwrites. BuildHotkey sorts the chosen keys into plain keys and modifier
 * keys and picks one of them as the word's key.
 */
#include "framework/ui/hotkey_names.h"

#include <cstdio>
#include <cstring>

#include "framework/base/key_names.h"

namespace {

// Print Screen's key gets a fixed name in KeyText, ahead of any lookup in the table.
constexpr unsigned kKeySnapshot = 44;
constexpr int kMostChosenKeys = 16;

// The count `used` never goes past size - 1, so the buffer stays terminated when text is cut; e.g.
// size 8, used 5, text " + " makes snprintf report 3, and used becomes 7, not 8.
void Append(char* out, int size, int* used, const char* text) {
  if (*used >= size - 1) return;
  const int n = snprintf(out + *used, size_t(size - *used), "%s", text);
  if (n > 0) *used = *used + n < size - 1 ? *used + n : size - 1;
}

// This is the order of the key's names: the character, then the layout's name, then the constant's
// name. A key beyond the table gets "".
const char* KeyText(unsigned key) {
  if (key == kKeySnapshot) return "Print Screen";
  if (key >= unsigned(kKeyNameCount)) return "";
  const KeyNameRecord& record = gaKeyNames[key];
  if (record.szChar[0]) return record.szChar;
  if (record.szLocal[0]) return record.szLocal;
  return record.pszVirtualKey ? record.pszVirtualKey : "";
}

// Which modifier a key of the list stands for (0: none).
unsigned ModifierOfKey(unsigned key) {
  // These results are single bits (1, 2, 4, 8), so BuildHotkey can use them straight as indexes
  // into its nine-entry array.
  switch (key) {
    case 16: case 160: case 161: return kHotkeyShift;
    case 17: case 162: case 163: return kHotkeyCtrl;
    case 18: case 164: case 165: return kHotkeyAlt;
    case 91: case 92: return kHotkeyWin;
  }
  return 0;
}

}  // namespace

void FormatHotkeyName(uint16_t hotkey, char* out, int size) {
  if (!out || size <= 0) return;
  out[0] = '\0';
  int used = 0;
  const unsigned modifiers = HotkeyModifiers(hotkey);
  // The names come from the table's entries for the generic keys, so the order is fixed whichever
  // side's key was pressed.
  const struct { unsigned bit; unsigned key; } kNamed[] = {
      {kHotkeyCtrl, 17}, {kHotkeyShift, 16}, {kHotkeyAlt, 18}, {kHotkeyWin, 91}};
  for (const auto& named : kNamed) {
    if (!(modifiers & named.bit)) continue;
    Append(out, size, &used, gaKeyNames[named.key].szLocal);
    Append(out, size, &used, " + ");
  }
  Append(out, size, &used, KeyText(HotkeyKey(hotkey)));
}

const char* GetHotkeyName(uint32_t hotkey) {
  static char name[260];
  FormatHotkeyName(uint16_t(hotkey), name, sizeof(name));
  return name;
}

uint16_t BuildHotkey(unsigned boxModifiers, const uint8_t* keys, int count) {
  if (count > kMostChosenKeys) count = kMostChosenKeys;
  // The first chosen key of each modifier kind, and the last other key.
  int byModifier[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  int other = -1;
  for (int i = 0; i < count; ++i) {
    const unsigned modifier = ModifierOfKey(keys[i]);
    // A later plain key overwrites an earlier one, while a later key of a modifier kind already
    // seen is ignored.
    if (!modifier)
      other = keys[i];
    else if (byModifier[modifier] < 0)
      byModifier[modifier] = keys[i];
  }
  if (other >= 0) return MakeHotkey(boxModifiers, unsigned(other));
  // Only modifier keys: the first of the order is the key, the chosen ones
  // after it become its modifiers.
  const unsigned kOrder[] = {kHotkeyWin, kHotkeyAlt, kHotkeyShift, kHotkeyCtrl};
  for (int i = 0; i < 4; ++i) {
    const unsigned modifier = kOrder[i];
    if (byModifier[modifier] < 0) continue;
    // The key's own modifier is removed from the boxes' bits, so Shift chosen with the Shift box
    // set gives "Shift", not "Shift + Shift".
    unsigned modifiers = boxModifiers & ~modifier;
    // For keys 162 and 16 with no boxes set, Shift comes first in the order, Ctrl comes later and
    // is added, and the result is MakeHotkey(kHotkeyCtrl, 16).
    for (int j = i + 1; j < 4; ++j)
      if (byModifier[kOrder[j]] >= 0) modifiers |= kOrder[j];
    return MakeHotkey(modifiers, unsigned(byModifier[modifier]));
  }
  // No keys were read (count 0 or less).
  return 0;
}
