// "Edit Profile Event": binds one device event to a profile. The sources
// and events offered are those read from the registry at start.
#include "app/options/edit_device_event_win.h"

#include <cstdio>
#include <cstring>

#include "app/devices/sti_registry_win.h"
#include "app/host/program_dialogs_win.h"
#include "app/options/page_fields_win.h"
#include "app/profiles/profile_list.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

constexpr int kEditDeviceEventDialog = 2012;
constexpr int kProfileCombo = 1103, kSourceCombo = 1112, kEventCombo = 1109;
constexpr char kHelpTopic[] = "Edit_Device_Event.htm";
constexpr uint16_t kMiscTexts = 2110;
constexpr int kActiveProfileVariant = 4;

StiEvent* Binding(HWND dialog) {
  return reinterpret_cast<StiEvent*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Shows the text as the combo's choice; an empty text chooses nothing.
void ShowChoice(HWND dialog, int id, const char* text) {
  if (text[0])
    SelectOrAddText(dialog, id, text);
  else
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, WPARAM(-1), 0);
}

void FillProfiles(HWND dialog) {
  SendDlgItemMessageA(dialog, kProfileCombo, CB_ADDSTRING, 0,
                      LPARAM(gStringTable.GetText(kMiscTexts, kActiveProfileVariant)));
  ProfileRecord stored;
  for (int32_t index = 0; index < kMaxProfiles && ProfileFileExists(index); ++index)
    if (LoadProfileByIndex(index, &stored) == 0)
      SendDlgItemMessageA(dialog, kProfileCombo, CB_ADDSTRING, 0, LPARAM(stored.szName));
}

// Each source with an event once (CB_FINDSTRINGEXACT would also hide a
// source whose name differs only in case).
void FillSources(HWND dialog) {
  for (const StiEvent& found : gaStiDeviceEvents) {
    if (!found.event[0]) continue;
    bool listed = false;
    const LRESULT count = SendDlgItemMessageA(dialog, kSourceCombo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count && !listed; ++i) {
      char entry[sizeof found.twainds] = {};
      if (SendDlgItemMessageA(dialog, kSourceCombo, CB_GETLBTEXTLEN, WPARAM(i), 0) <
          LRESULT(sizeof entry))
        SendDlgItemMessageA(dialog, kSourceCombo, CB_GETLBTEXT, WPARAM(i), LPARAM(entry));
      listed = strcmp(entry, found.twainds) == 0;
    }
    if (!listed) SendDlgItemMessageA(dialog, kSourceCombo, CB_ADDSTRING, 0, LPARAM(found.twainds));
  }
}

// The events of the chosen source, the first chosen; none: the binding's own.
void FillEvents(HWND dialog) {
  SendDlgItemMessageA(dialog, kEventCombo, CB_RESETCONTENT, 0, 0);
  char source[sizeof(StiEvent::twainds)] = {};
  SelectedText(dialog, kSourceCombo, source, sizeof source);
  if (source[0]) {
    for (const StiEvent& found : gaStiDeviceEvents)
      if (found.event[0] && _stricmp(found.twainds, source) == 0)
        SendDlgItemMessageA(dialog, kEventCombo, CB_ADDSTRING, 0, LPARAM(found.event));
  }
  if (SendDlgItemMessageA(dialog, kEventCombo, CB_GETCOUNT, 0, 0) > 0)
    SendDlgItemMessageA(dialog, kEventCombo, CB_SETCURSEL, 0, 0);
  else
    ShowChoice(dialog, kEventCombo, Binding(dialog)->event);
}

void InitDialog(HWND dialog, StiEvent* binding) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(binding));
  PrepareDialog(dialog);
  FillProfiles(dialog);
  ShowChoice(dialog, kProfileCombo, binding->profile);
  FillSources(dialog);
  ShowChoice(dialog, kSourceCombo, binding->twainds);
  FillEvents(dialog);
  // The binding's own event, added when its source no longer offers it: OK
  // without a change must not bind another event.
  if (binding->event[0]) ShowChoice(dialog, kEventCombo, binding->event);
}

// The whole event name is kept: the bindings find the event's GUID by it.
void StoreChoices(HWND dialog) {
  StiEvent* binding = Binding(dialog);
  char text[1024];
  SelectedText(dialog, kProfileCombo, text, sizeof text);
  snprintf(binding->profile, sizeof binding->profile, "%s", text);
  SelectedText(dialog, kSourceCombo, text, sizeof text);
  snprintf(binding->twainds, sizeof binding->twainds, "%s", text);
  SelectedText(dialog, kEventCombo, text, sizeof text);
  snprintf(binding->event, sizeof binding->event, "%s", text);
}

}  // namespace

INT_PTR CALLBACK EditDeviceEventDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleProgramDialogMessage(dialog, message, wParam, lParam, kHelpTopic, &result))
    return result;
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog, reinterpret_cast<StiEvent*>(lParam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kSourceCombo:
          if (HIWORD(wParam) == CBN_SELCHANGE) FillEvents(dialog);
          return TRUE;
        case IDOK:
          StoreChoices(dialog);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

bool EditDeviceEvent(HWND owner, StiEvent* binding) {
  StiEvent edited = *binding;
  if (gApp.RunModalDialog(owner, kEditDeviceEventDialog, EditDeviceEventDlgProc,
                          reinterpret_cast<LPARAM>(&edited)) != IDOK)
    return false;
  if (!edited.profile[0] || !edited.twainds[0] || !edited.event[0]) return false;
  *binding = edited;
  return true;
}
