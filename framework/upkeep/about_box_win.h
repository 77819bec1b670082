#pragma once
// The framework's about box (dialog 50102): the product and its version,
// the program and data folders as links, and the buttons that back up,
// restore, reset and archive the configuration and open the update check.
#include <windows.h>

// Modal over `owner` (null: the application's main window), which is brought
// to the front first; `page` is the dialog's parameter. Returns the thread's
// last error code.
DWORD ShowAboutBox(HWND owner, LPARAM page);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog 50102 and its controls.
enum : int {
  kAboutDialogId = 50102,
  kIdAboutIcon = 50106,
  kIdAboutSmallIcon = 50107,
  kIdAboutHeading = 50108,
  kIdAboutRestore = 50111,
  kIdAboutBackup = 50112,
  kIdAboutReset = 50113,
  kIdAboutProductGroup = 50114,
  kIdAboutWebLink = 50116,
  kIdAboutLine = 50120,
  kIdAboutConfigurationGroup = 50131,
  kIdAboutProgramLink = 50132,
  kIdAboutDataLink = 50133,
  kIdAboutArchive = 50140,
  kIdAboutUpdate = 50147,
};
