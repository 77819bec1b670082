#include "framework/base/key_names_win.h"

#include <windows.h>

#include "framework/base/key_names.h"

void CompleteKeyNameTable() {
  for (int key = 0; key < kKeyNameCount; ++key) {
    UINT character = MapVirtualKeyA(UINT(key), MAPVK_VK_TO_CHAR) & 0x7FFFFFFF;
    const UINT scan = MapVirtualKeyA(UINT(key), MAPVK_VK_TO_VSC);
    const LONG scanCode = LONG(scan) << 16;
    char local[64] = {};
    // A key the keyboard cannot produce has no scan code: the layout's
    // name for scan code 0 (tried as an extended key) is some other key's.
    if (scan != 0 && GetKeyNameTextA(scanCode, local, sizeof(local)) == 0)
      GetKeyNameTextA(scanCode | (1L << 24), local, sizeof(local));
    CompleteKeyName(&gaKeyNames[key], character, local);
  }
}
