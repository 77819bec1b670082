// The Still Image Device Events page: the profile bound to each scanner
// button. It edits the bindings themselves, not a working copy: leaving the
// page after a change saves them and updates the still-image registration
// at once, whatever the dialog's end.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <vector>

#include "app/devices/device_events_win.h"
#include "app/options/edit_device_event_win.h"
#include "app/options/list_rows.h"
#include "app/options/options_page_procs_win.h"
#include "app/options/page_fields_win.h"
#include "app/records/program_records.h"
#include "framework/ui/dialog_helpers_win.h"
#include "framework/ui/report_list_win.h"

namespace {

enum : int { kList = 1173, kAddButton = 1002, kEditButton = 1016, kRemoveButton = 1031 };
const char kPageProperty[] = "BWDeviceEventsPage";

struct DeviceEventsPage {
  std::vector<StiEvent> rows;
  bool changed = false;
};

DeviceEventsPage* PageOf(HWND page) {
  return static_cast<DeviceEventsPage*>(GetPropA(page, kPageProperty));
}

int SelectedRow(HWND page) { return SelectedListRow(GetDlgItem(page, kList)); }

// A row is added while the table has room, and edited or removed while one
// is selected.
void EnableButtons(HWND page) {
  const bool selected = SelectedRow(page) >= 0;
  const bool room = PageOf(page)->rows.size() < size_t(kStiEventCount);
  EnableDlgItem(room, page, kAddButton, 0);
  EnableDlgItem(selected, page, kEditButton, 0);
  EnableDlgItem(selected, page, kRemoveButton, 0);
}

// A text of a binding, terminated inside its buffer whatever it held.
template <size_t N>
void CopyField(char (&out)[N], const char (&field)[N]) {
  memcpy(out, field, N - 1);
  out[N - 1] = '\0';
}

void FillRows(HWND page, int select) {
  HWND list = GetDlgItem(page, kList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const DeviceEventsPage* state = PageOf(page);
  for (size_t i = 0; i < state->rows.size(); ++i) {
    StiEvent row = {};
    CopyField(row.twainds, state->rows[i].twainds);
    CopyField(row.event, state->rows[i].event);
    CopyField(row.profile, state->rows[i].profile);
    char* cells[3] = {row.twainds, row.event, row.profile};
    AddTextRow(list, int(i), cells, 3);
  }
  if (select >= 0) SelectListRow(list, select);
  EnableButtons(page);
}

void InitDeviceEvents(HWND page) {
  SetPropA(page, kPageProperty, new DeviceEventsPage);
  HWND list = GetDlgItem(page, kList);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const char* const titles[] = {"Twain Data Source", "Device Event", "Profile"};
  AddEqualColumns(list, titles, 3);
}

void LoadPageEvents(HWND page) {
  DeviceEventsPage* state = PageOf(page);
  CPageLoad load(page);
  state->rows.clear();
  for (const StiEvent& binding : gaStiEvent)
    if (binding.profile[0]) state->rows.push_back(binding);
  state->changed = false;
  FillRows(page, -1);
}

// The bindings in list order, saved with the registration at once. The
// store never refuses: a refused registry write has told the user itself.
void StorePageEvents(HWND page) {
  DeviceEventsPage* state = PageOf(page);
  if (!state->changed) return;
  memset(gaStiEvent, 0, sizeof gaStiEvent);
  for (size_t i = 0; i < state->rows.size() && i < size_t(kStiEventCount); ++i) {
    CopyField(gaStiEvent[i].twainds, state->rows[i].twainds);
    CopyField(gaStiEvent[i].event, state->rows[i].event);
    CopyField(gaStiEvent[i].profile, state->rows[i].profile);
  }
  StoreDeviceEvents(GetAncestor(page, GA_ROOT));
  state->changed = false;
}

void EditRow(HWND page, int row) {
  DeviceEventsPage* state = PageOf(page);
  HWND dialog = GetAncestor(page, GA_ROOT);
  if (!EditListRow(state->rows, size_t(kStiEventCount), &row, [dialog](StiEvent* binding) {
        return EditDeviceEvent(dialog, binding);
      }))
    return;
  state->changed = true;
  FillRows(page, row);
}

void RemoveRow(HWND page) {
  DeviceEventsPage* state = PageOf(page);
  if (!RemoveListRow(state->rows, SelectedRow(page))) return;
  state->changed = true;
  FillRows(page, -1);
}

}  // namespace

INT_PTR CALLBACK DeviceEventsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (message == WM_INITDIALOG) {
    InitDeviceEvents(page);
    return FALSE;
  }
  if (!PageOf(page)) return FALSE;
  if (HandlePageProtocol(page, message, LoadPageEvents, StorePageEvents)) return TRUE;
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED || IsLoading(page)) break;
      if (LOWORD(wParam) == kAddButton) EditRow(page, -1);
      if (LOWORD(wParam) == kEditButton) EditRow(page, SelectedRow(page));
      if (LOWORD(wParam) == kRemoveButton) RemoveRow(page);
      break;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom != kList) break;
      if (header->code == NM_DBLCLK) EditRow(page, SelectedRow(page));
      if (header->code == LVN_ITEMCHANGED) EnableButtons(page);
      break;
    }
    case WM_DESTROY:
      delete static_cast<DeviceEventsPage*>(RemovePropA(page, kPageProperty));
      break;
  }
  return FALSE;
}
