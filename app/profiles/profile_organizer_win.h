#pragma once
// The Profile Organizer (dialog 2009): every stored profile as a tree, to
// rename, edit, copy, delete, import, export, create and move by drag and
// drop; OK rewrites the whole store in tree order. And the Edit Profile
// Hot-Key dialog (2005) that the Hot-Keys page opens over one binding.
#include <windows.h>

#include "app/records/program_records.h"

// The profile options the organiser opens: over a stored profile's record,
// and as the wizard for a new one; each true on OK.
struct OrganizerDialogs {
  bool (*pfnEditProfile)(ProfileRecord* profile);
  bool (*pfnCreateProfile)(ProfileRecord* profile);
};

// The organiser, modal over the main window; its result (1 OK, 2 Cancel).
INT_PTR ShowProfileOrganizer(const OrganizerDialogs& dialogs);
INT_PTR CALLBACK ProfileOrganizerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog 2005 over the binding; true when it ended with OK (the binding then
// holds the chosen profile and the field's hotkey word).
bool ShowEditHotkeyDialog(HWND owner, HotkeyEntry* entry);
INT_PTR CALLBACK EditHotkeyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
