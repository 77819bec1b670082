#pragma once
// The send-to destinations: the user's SendTo folder as it was at start-up
// (at most 30 of its items) and the two fixed entries, the image editor
// and the word processor, sorted by name. Entry i is menu command 6000 + i.
#include <windows.h>
#include <shlobj.h>

#include <cstdint>

#include "framework/draw/icon_list_win.h"

constexpr int kMaxSendToItems = 30;
constexpr int kMaxSendTo = kMaxSendToItems + 2;
constexpr uint16_t kFirstSendToId = 6000;

enum SendToKind : int32_t { kSendToShellItem = 0, kSendToEditor = 1, kSendToWordProcessor = 2 };

struct SendToEntry {
  char szName[260];    // the shell's display name
  LPITEMIDLIST pidl;   // relative to the SendTo folder; null for the fixed entries
  int32_t iKind;
  int32_t iIcon;       // in the system's small image list
};

extern SendToEntry gaSendTo[kMaxSendTo];
extern int32_t giSendToCount;

// Reads the SendTo folder, adds the fixed entries, sorts, and registers
// the commands 6000 + i with their owner-drawn images. An earlier list is
// replaced.
void BuildSendToList();
// BuildSendToList once, on the user interface thread (a step after the
// first picture, or a send step that comes sooner).
void ReadSendToList();
// The entry of that name, whatever its case, or -1.
int32_t FindSendToEntry(const char* name);
// The name of entry index, or null outside the list.
const char* GetSendToName(int index);
// The send-to menu's ids, ended by 0xFFFF.
const uint16_t* GetSendToMenuIds();
// Draws the icon of a send-to command (a null dc asks for the size into
// the rectangle); 0 for any other image.
LRESULT DrawSendToIcon(HDC dc, DrawIconRecord* item);
// The SendTo folder's shell folder, for binding an entry's item; null
// without one. The caller releases it.
IShellFolder* BindSendToFolder();
