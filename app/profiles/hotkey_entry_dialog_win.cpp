// Edit Profile Hot-Key (dialog 2005): one binding of the Hot-Keys page, a
// stored profile and the key combination that runs it.
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/host/program_dialogs_win.h"
#include "app/profiles/profile_list.h"
#include "app/profiles/profile_organizer_win.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"
#include "framework/ui/hotkey_control_win.h"

namespace {

enum : int {
  kEditHotkeyDialog = 2005,
  kProfileCombo = 1103,
  kHotkeyField = 1168,
  kHelpButton = 9,
};
constexpr char kHelpTopic[] = "Edit_Hotkey.htm";

// Lives on ShowEditHotkeyDialog's stack for the whole modal run, and the procedure finds it again
// through DWLP_USER.
struct EditHotkeyRun {
  HotkeyEntry* entry;
  std::unique_ptr<CHotkeyControl> field;
};

// Null until WM_INITDIALOG stores the pointer, so messages that arrive earlier get FALSE and
// default handling.
EditHotkeyRun* RunOf(HWND dialog) {
  return reinterpret_cast<EditHotkeyRun*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void OnInit(HWND dialog, EditHotkeyRun* run) {
  SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(run));
  PrepareDialog(dialog);
  CenterWindow(dialog, nullptr, nullptr);
  HWND combo = GetDlgItem(dialog, kProfileCombo);
  ProfileRecord record;
  for (int32_t index = 0; ProfileFileExists(index); ++index)
    if (LoadProfileByIndex(index, &record) == 0)
      SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(record.szName));
  char name[kProfileNameChars] = {};
  // Copies one byte less than the buffer, so the name stays terminated even when the entry's field
  // is full.
  memcpy(name, run->entry->profile, sizeof name - 1);
  // A binding to a profile that is gone still shows its name.
  LRESULT at = name[0] ? SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name)) : -1;
  if (name[0] && at < 0) at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(name));
  // With no stored name, at stays -1, and CB_SETCURSEL clears the selection.
  SendMessageA(combo, CB_SETCURSEL, WPARAM(at), 0);
  run->field.reset(new CHotkeyControl);
  run->field->Attach(GetDlgItem(dialog, kHotkeyField));
  run->field->SetHotkey(run->entry->hotkey);
}

void OnOk(HWND dialog, EditHotkeyRun* run) {
  HWND combo = GetDlgItem(dialog, kProfileCombo);
  char name[kProfileNameChars] = {};
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  // With no selection, or a text too long for the buffer, name stays empty and the binding is
  // stored without a profile.
  if (at >= 0 && SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof name))
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(at), LPARAM(name));
  memset(run->entry->profile, 0, sizeof run->entry->profile);
  // The field is zeroed first, so no bytes of the old binding survive past the copied name.
  memcpy(run->entry->profile, name, sizeof name - 1);
  run->entry->hotkey = run->field->GetHotkey();
  EndDialog(dialog, IDOK);
}

}  // namespace

INT_PTR CALLBACK EditHotkeyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInit(dialog, reinterpret_cast<EditHotkeyRun*>(lParam));
    return TRUE;
  }
  EditHotkeyRun* run = RunOf(dialog);
  if (!run) return FALSE;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: OnOk(dialog, run); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case kHelpButton:
          OpenProgramHelp();
          return TRUE;
      }
      break;
    case WM_ACTIVATE:
      NameHelpTopicOnActivate(wParam, kHelpTopic);
      return FALSE;
    case WM_DPICHANGED:
      // The new DPI arrives in the high word of wParam.
      SetDialogFont(dialog, HIWORD(wParam));
      return TRUE;
    case WM_DESTROY:
      run->field.reset();  // detached, its hook gone with it
      return FALSE;
  }
  return FALSE;
}

// A null entry opens nothing. The result is true only when OK closed the dialog, after OnOk wrote
// the profile name and hotkey into entry.
bool ShowEditHotkeyDialog(HWND owner, HotkeyEntry* entry) {
  if (!entry) return false;
  EditHotkeyRun run = {entry, nullptr};
  // Cancel leaves entry exactly as it was, because only OnOk writes to it.
  return gApp.RunModalDialog(owner, kEditHotkeyDialog, EditHotkeyDlgProc, LPARAM(&run)) == IDOK;
}
