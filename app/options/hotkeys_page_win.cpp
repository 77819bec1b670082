// The Hot-Keys page: the two fixed hotkeys in hotkey fields, the profiles'
// hotkeys in a list edited through the Edit Profile Hot-Key dialog.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/options/list_rows.h"
#include "app/options/options_page_procs_win.h"
#include "app/options/page_fields_win.h"
#include "app/profiles/profile_organizer_win.h"
#include "app/records/program_records.h"
#include "framework/ui/dialog_helpers_win.h"
#include "framework/ui/hotkey_control_win.h"
#include "framework/ui/report_list_win.h"

namespace {

enum : int {
  kDefaultField = 1169,  // entry 0: runs the current profile
  kShowField = 1170,     // entry 1: shows the main window
  kClearDefault = 1002,
  kClearShow = 1003,
  kList = 1172,
  kAddButton = 1001,
  kEditButton = 1014,
  kRemoveButton = 1030,
};
// Window property holding the HotkeysPage: set in InitHotkeys, removed and deleted on WM_DESTROY.
const char kPageProperty[] = "BWHotkeysPage";
// The table holds 32 entries, two of them the fixed ones.
constexpr size_t kMostProfileHotkeys = kHotkeyCount - kFirstProfileHotkey;

// What the page keeps while it lives: its fields (each with its hook) and
// the profiles' rows as the user left them.
struct HotkeysPage {
  // Index 0 edits table entry 0 and index 1 edits entry 1; each field is owned here and is
  // destroyed with the page state.
  std::unique_ptr<CHotkeyControl> fields[2];
  std::vector<HotkeyEntry> rows;
  // Set by Add, Edit and Remove and cleared after a load or store. While it is false and both
  // fields still match the record, StoreHotkeys leaves the table untouched.
  bool rowsChanged = false;
};

// Null before WM_INITDIALOG and after WM_DESTROY, which is why the procedure ignores messages
// while it has no state.
HotkeysPage* PageOf(HWND page) {
  return static_cast<HotkeysPage*>(GetPropA(page, kPageProperty));
}

int SelectedRow(HWND page) { return SelectedListRow(GetDlgItem(page, kList)); }

// With 32 entries and the profile entries starting at 2, Add stays enabled for 0 to 29 rows and
// turns off at 30. Edit and Remove need a selected row.
void EnableButtons(HWND page) {
  const HotkeysPage* state = PageOf(page);
  const bool selected = SelectedRow(page) >= 0;
  EnableDlgItem(state->rows.size() < kMostProfileHotkeys, page, kAddButton, 0);
  EnableDlgItem(selected, page, kEditButton, kRemoveButton, 0);
}

// Rebuilds the whole list from rows. The name is copied into a zeroed buffer one byte short, so a
// name that fills its field still ends. A select of -1 leaves nothing selected, and EnableButtons
// then turns Edit and Remove off.
void FillRows(HWND page, int select) {
  HWND list = GetDlgItem(page, kList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const HotkeysPage* state = PageOf(page);
  for (size_t i = 0; i < state->rows.size(); ++i) {
    char profile[kProfileNameChars] = {};
    memcpy(profile, state->rows[i].profile, sizeof profile - 1);
    char* cells[2] = {profile, const_cast<char*>(GetHotkeyName(state->rows[i].hotkey))};
    AddTextRow(list, int(i), cells, 2);
  }
  if (select >= 0) SelectListRow(list, select);
  EnableButtons(page);
}

// The state is attached before the fields are hooked, so PageOf finds it for every later message.
void InitHotkeys(HWND page) {
  HotkeysPage* state = new HotkeysPage;
  SetPropA(page, kPageProperty, state);
  const int fields[2] = {kDefaultField, kShowField};
  for (int i = 0; i < 2; ++i) {
    state->fields[i].reset(new CHotkeyControl);
    state->fields[i]->Attach(GetDlgItem(page, fields[i]));
  }
  HWND list = GetDlgItem(page, kList);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const char* const titles[] = {"Profile", "Hotkey"};
  AddEqualColumns(list, titles, 2);
}

// The load object lives through the field updates and FillRows. Only entries naming a profile
// become rows, so empty entries between bindings are closed up.
void LoadHotkeys(HWND page) {
  const OptionsRecord* o = PageOptions(page);
  HotkeysPage* state = PageOf(page);
  CPageLoad load(page);
  state->fields[0]->SetHotkey(o->hkHotkey[0].hotkey);
  state->fields[1]->SetHotkey(o->hkHotkey[1].hotkey);
  state->rows.clear();
  for (int i = kFirstProfileHotkey; i < kHotkeyCount; ++i)
    if (o->hkHotkey[i].profile[0]) state->rows.push_back(o->hkHotkey[i]);
  state->rowsChanged = false;
  FillRows(page, -1);
}

// The table anew (fixed entries, then the rows in list order), only when
// something on the page changed.
void StoreHotkeys(HWND page) {
  OptionsRecord* o = PageOptions(page);
  HotkeysPage* state = PageOf(page);
  if (!state->rowsChanged && state->fields[0]->GetHotkey() == o->hkHotkey[0].hotkey &&
      state->fields[1]->GetHotkey() == o->hkHotkey[1].hotkey)
    return;
  // The whole table is cleared first, so entries beyond the new row count end empty. For example,
  // after 5 stored rows lose one, rows fill entries 2 to 5 and entry 6 is zero.
  memset(o->hkHotkey, 0, sizeof o->hkHotkey);
  o->hkHotkey[0].hotkey = state->fields[0]->GetHotkey();
  o->hkHotkey[1].hotkey = state->fields[1]->GetHotkey();
  for (size_t i = 0; i < state->rows.size() && i < kMostProfileHotkeys; ++i)
    o->hkHotkey[kFirstProfileHotkey + i] = state->rows[i];
  state->rowsChanged = false;
}

// Add (row -1) or Edit: the binding counts when the dialog ended with OK
// and names a profile.
void EditRow(HWND page, int row) {
  HotkeysPage* state = PageOf(page);
  HWND dialog = GetAncestor(page, GA_ROOT);
  // EditListRow supplies a blank entry for Add or a copy for Edit, and it changes rows only when
  // the lambda returns true. An Add that ends with no profile named therefore adds nothing.
  if (!EditListRow(state->rows, kMostProfileHotkeys, &row, [dialog](HotkeyEntry* entry) {
        return ShowEditHotkeyDialog(dialog, entry) && entry->profile[0];
      }))
    return;
  state->rowsChanged = true;
  // For Add, EditListRow has set row to the index of the new last row, so that row is selected.
  FillRows(page, row);
}

void RemoveRow(HWND page) {
  HotkeysPage* state = PageOf(page);
  // With no selection (a negative index), RemoveListRow returns false and neither the rows nor the
  // flag change.
  if (!RemoveListRow(state->rows, SelectedRow(page))) return;
  state->rowsChanged = true;
  FillRows(page, -1);
}

void OnCommand(HWND page, int id) {
  HotkeysPage* state = PageOf(page);
  switch (id) {
    // Clearing a field is seen as a change at store time, because StoreHotkeys compares the fields
    // with the record.
    case kClearDefault: state->fields[0]->SetHotkey(0); break;
    case kClearShow: state->fields[1]->SetHotkey(0); break;
    case kAddButton: EditRow(page, -1); break;
    case kEditButton: EditRow(page, SelectedRow(page)); break;
    case kRemoveButton: RemoveRow(page); break;
  }
}

}  // namespace

INT_PTR CALLBACK HotkeysPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (message == WM_INITDIALOG) {
    InitHotkeys(page);
    return FALSE;
  }
  // Messages before initialisation and after WM_DESTROY find no state and are ignored.
  if (!PageOf(page)) return FALSE;
  if (HandlePageProtocol(page, message, LoadHotkeys, StoreHotkeys)) return TRUE;
  switch (message) {
    case WM_COMMAND:
      // Clicks during a load are ignored, so setting fields then cannot start an edit.
      if (HIWORD(wParam) == BN_CLICKED && !IsLoading(page)) OnCommand(page, LOWORD(wParam));
      break;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom != kList) break;
      // A double click with no row selected passes a negative row, which EditListRow handles as
      // Add.
      if (header->code == NM_DBLCLK) EditRow(page, SelectedRow(page));
      if (header->code == LVN_ITEMCHANGED) EnableButtons(page);
      break;
    }
    case WM_DESTROY:
      delete static_cast<HotkeysPage*>(RemovePropA(page, kPageProperty));  // fields detached
      break;
  }
  return FALSE;
}
