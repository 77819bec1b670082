#pragma once
// What the operation dialogs 2000, 2002 and 2010 share: their page in place
// of a placeholder, help, the font on a DPI change, and the record copy.
#include <windows.h>

struct ProfileRecord;

struct HostSpec {
  int dialog;
  int placeholder;
  int page;
  const char* helpTopic;
};

// WM_INITDIALOG: the dialog preparation, then the page created where the
// placeholder was, loaded and shown. Returns the page.
HWND OpenHost(HWND dialog, const HostSpec& spec, ProfileRecord* profile);
// Help topic, Help button and DPI change; true when the message is done.
bool HandleHostCommon(HWND dialog, const HostSpec& spec, HWND page, UINT message, WPARAM wParam,
                      LPARAM lParam);
// Runs the host modally, owned by the active window; the whole record is
// put back unless the result is 1.
INT_PTR RunHost(const HostSpec& spec, DLGPROC procedure, ProfileRecord* profile, LPARAM parameter);
