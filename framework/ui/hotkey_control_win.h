#pragma once
// The hotkey field: an ordinary dialog edit that, while it has the focus,
// records every key pressed (with Ctrl, Shift, Alt and the Windows key
// held) as its hotkey word and shows the word's name. A "+" button inside
// the field opens dialog 50104, where the combination is picked from the
// list of all keys. Registering hotkeys is the program's business.
#include <windows.h>

#include <cstdint>

#include "framework/ui/hotkey_names.h"

class CList;

constexpr int kHotkeyDialog = 50104;
// The hook's key for dialog 50104: wParam the key, lParam the key data;
// the dialog answers 1 when the key is its own.
constexpr UINT MSG_HOTKEY_DIALOG_KEY = 1123;

class CHotkeyControl {
 public:
  // Construction installs the thread's keyboard hook; destruction removes
  // it. A dialog makes its controls when it initialises and deletes them
  // when it ends.
  CHotkeyControl();
  ~CHotkeyControl();
  CHotkeyControl(const CHotkeyControl&) = delete;
  CHotkeyControl& operator=(const CHotkeyControl&) = delete;

  void InstallHook();
  void RemoveHook();
  // Takes over an edit field (detaching from any earlier one); the word is
  // 0 until set.
  void Attach(HWND editWindow);
  // Gives the edit its own procedure back; the "+" button goes.
  void Destroy();
  uint16_t GetHotkey() const { return hotkey; }
  // Stores the word and, when attached, shows its name.
  void SetHotkey(uint16_t word);

  uint16_t hotkey = 0;
  HWND edit = nullptr;
  WNDPROC editProc = nullptr;
  HWND button = nullptr;
  WNDPROC buttonProc = nullptr;
  HHOOK hook = nullptr;
  CList* list = nullptr;  // the key list of dialog 50104
};

// Dialog 50104; its parameter is the control.
INT_PTR CALLBACK HotkeyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The open dialog 50104 (one at a time), or null.
HWND OpenHotkeyDialog();
