// Dialog 50104 "Select Key Combination": every virtual key in a list with
// its four names, the modifier boxes, and keys held on the list choosing
// their rows.
#include <cstdio>
#include <cstring>

#include "framework/base/key_names.h"
#include "framework/text/string_table.h"
#include "framework/ui/dialog_helpers_win.h"
#include "framework/ui/hotkey_control_win.h"
#include "framework/ui/list_item_win.h"
#include "framework/ui/ui_kit_win.h"
#include "framework/ui/ui_messages.h"

namespace {

// These are the control ids in dialog 50104. kHelpButton has the same value as windows.h's IDHELP.
enum : int {
  kKeyList = 50148,
  kShiftBox = 50149,
  kCtrlBox = 50150,
  kAltBox = 50151,
  kWinBox = 50152,
  kClearButton = 50153,
  kHelpButton = 9,
};
// This is the string-table section whose entries 0 to 4 give the column titles.
constexpr uint16_t kColumnTexts = 61456;
constexpr int kColumns = 5;
constexpr uint32_t kListCommandFlags = 0x3000001;  // enabled, bordered, a tab stop
// The row buffer in OnOk holds 16 row indexes, the same count that BuildHotkey reads.
constexpr int kMostChosenRows = 16;
// Escape can itself be picked as a key, so the dialog cancels only after four Escapes in a row
// from the hook; any other key resets the count.
constexpr int kEscapesToCancel = 4;
constexpr int kCellInset = 3;

// One dialog at a time: what it remembers while it is open, and the column
// widths the user left, for the next opening during this run.
HWND gDialog = nullptr;
// This is the last key message the hook passed on. OnKey skips an exact repeat of it, and a
// selection change clears it.
WPARAM gLastKey = 0;
LPARAM gLastKeyData = 0;
// -1 can never equal a 16-bit word, so the first key after opening always passes the check.
int gLastCombination = -1;
int gEscapes = 0;
// These fractions add up to 1.0. Close writes the user's widths back here.
double gColumnFractions[kColumns] = {0.08, 0.2, 0.24, 0.24, 0.24};

// Each box is paired with its bit in the word; CheckBoxes and BoxModifiers both walk this table.
const struct { int id; unsigned modifier; } kBoxes[] = {
    {kCtrlBox, kHotkeyCtrl}, {kShiftBox, kHotkeyShift}, {kAltBox, kHotkeyAlt}, {kWinBox, kHotkeyWin}};

CHotkeyControl* ControlOfDialog(HWND dialog) {
  return reinterpret_cast<CHotkeyControl*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// A 1 or 0 state is passed for each of the four boxes, so boxes whose bits are absent are cleared.
void CheckBoxes(HWND dialog, unsigned modifiers) {
  for (const auto& box : kBoxes) CheckDlgItem(dialog, box.id, (modifiers & box.modifier) ? 1 : 0);
}

unsigned BoxModifiers(HWND dialog) {
  unsigned modifiers = 0;
  for (const auto& box : kBoxes)
    if (IsDlgItemChecked(dialog, box.id)) modifiers |= box.modifier;
  return modifiers;
}

// Rows are the keys, in key order (the list keeps them as added).
void SelectRows(CList* list, const bool* keys) {
  // An index of -1 clears every row first, so keys from an earlier pick do not stay selected. A
  // key's row index is the key itself, because OnInit adds one row per key in order.
  SendMessageA(list->listBox, LB_SETSEL, FALSE, -1);
  for (int key = 0; key < kKeyNameCount; ++key)
    if (keys[key]) SendMessageA(list->listBox, LB_SETSEL, TRUE, key);
}

void OnInit(HWND dialog, CHotkeyControl* control) {
  PrepareDialog(dialog);
  // HandleKey, DrawRow, OnKey, OnOk and Close read the control back from DWLP_USER.
  SetWindowLongPtrA(dialog, DWLP_USER, LONG_PTR(control));
  // The hook finds the dialog through OpenHotkeyDialog while this is set; WM_DESTROY clears it.
  gDialog = dialog;
  // These globals outlive the dialog, so each opening starts them again.
  gLastKey = 0;
  gLastKeyData = 0;
  gLastCombination = -1;
  gEscapes = 0;
  // The list command is registered once per run; later openings find it.
  if (gUiKit.FindCommand(kKeyList) < 0)
    gUiKit.AddCommand(kKeyList, kItemList, kListCommandFlags, 0xFFFF, 0, nullptr);
  CList* list = control->list;
  list->rowSize = 0;  // a row's data is its key
  // A nonzero result leaves the dialog without rows, selection or checked boxes.
  if (list->ReplaceControl(kKeyList, dialog, dialog, kKeyList, nullptr, true) != 0) return;
  for (int column = 0; column < kColumns; ++column) {
    const char* title = gStringTable.GetText(kColumnTexts, column);
    list->AddColumn(title ? title : "", gColumnFractions[column], 0);
  }
  // The row data is the key number, which is what DrawRow and OnOk read back.
  for (intptr_t key = 0; key < kKeyNameCount; ++key)
    list->AddRow(reinterpret_cast<const void*>(key));
  const uint16_t word = control->GetHotkey();
  const unsigned key = HotkeyKey(word);
  bool chosen[kKeyNameCount] = {};
  if (key < unsigned(kKeyNameCount)) chosen[key] = true;
  SelectRows(list, chosen);
  // The chosen row is scrolled into view with four rows above it; e.g. key 65 gives top index 61,
  // and keys 0 to 3 leave the list at its top.
  if (key > 3) list->SetTopIndex(int(key) - 4);
  CheckBoxes(dialog, HotkeyModifiers(word));
  SetFocus(list->listBox);
}

// Each cell takes its left and right edges from the header item, inset by 3 pixels, so the text
// follows the column widths as the user drags them.
void DrawRow(HWND dialog, const DRAWITEMSTRUCT* item) {
  CHotkeyControl* control = ControlOfDialog(dialog);
  if (!control || !control->list || int(item->itemID) < 0) return;
  const intptr_t key = intptr_t(item->itemData);
  // Row data outside the table draws nothing.
  if (key < 0 || key >= kKeyNameCount) return;
  const KeyNameRecord& names = gaKeyNames[key];
  char number[16];
  snprintf(number, sizeof number, "%d", int(key));
  const char* cells[kColumns] = {number, names.pszVirtualKey, names.pszDescription, names.szChar,
                                 names.szLocal};
  for (int column = 0; column < kColumns && column < control->list->columns.count; ++column) {
    RECT header = {};
    SendMessageA(control->list->header, HDM_GETITEMRECT, WPARAM(column), LPARAM(&header));
    RECT cell = {header.left + kCellInset, item->rcItem.top, header.right - kCellInset,
                 item->rcItem.bottom};
    DrawTextA(item->hDC, cells[column] ? cells[column] : "", -1, &cell,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
}

// These are the keys that ModifierOfKey in hotkey_names.cpp maps to a modifier.
bool IsModifierRow(WPARAM key) {
  return (key >= 16 && key <= 18) || key == 91 || key == 92 || (key >= 160 && key <= 165);
}

// A key from the hook while the list has the focus.
void OnKey(HWND dialog, WPARAM key, LPARAM keyData) {
  if (key == gLastKey && keyData == gLastKeyData) return;  // a held key repeats
  gLastKey = key;
  gLastKeyData = keyData;
  if (key == VK_ESCAPE) {
    if (++gEscapes >= kEscapesToCancel) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  } else {
    gEscapes = 0;
  }
  unsigned held = 0;
  if (GetKeyState(VK_SHIFT) < 0) held |= kHotkeyShift;
  if (GetKeyState(VK_CONTROL) < 0) held |= kHotkeyCtrl;
  if (GetKeyState(VK_MENU) < 0) held |= kHotkeyAlt;
  if (GetKeyState(VK_LWIN) < 0) held |= kHotkeyWin;
  // A release of the same combination is dropped here; e.g. after Ctrl+P goes down, P's release
  // gives the same word.
  const int combination = int(MakeHotkey(held, unsigned(key)));
  if (combination == gLastCombination) return;
  gLastCombination = combination;
  // A modifier key alone leaves the boxes as they are, so releasing Ctrl after Ctrl+P keeps the
  // Ctrl box checked.
  if (!IsModifierRow(key)) CheckBoxes(dialog, held);
  const bool down = (keyData & (1L << 31)) == 0;
  CHotkeyControl* control = ControlOfDialog(dialog);
  if (!control || !control->list || !(down || key == VK_SNAPSHOT)) return;
  // The rows of every key held now, this one counted as held.
  BYTE state[256] = {};
  GetKeyboardState(state);
  bool chosen[kKeyNameCount] = {};
  // Row 0 is never taken from the keyboard state.
  for (int k = 1; k < kKeyNameCount; ++k) chosen[k] = (state[k] & 0x80) != 0;
  if (key < WPARAM(kKeyNameCount)) chosen[key] = true;
  SelectRows(control->list, chosen);
}

void OnOk(HWND dialog) {
  CHotkeyControl* control = ControlOfDialog(dialog);
  if (!control || !control->list) return;
  int rows[kMostChosenRows];
  const int count = control->list->GetSelectedRows(kMostChosenRows, rows);
  uint8_t keys[kMostChosenRows];
  // The row data is the key, because rows were added with their key as data.
  for (int i = 0; i < count; ++i) keys[i] = uint8_t(control->list->GetRowData(rows[i]));
  control->SetHotkey(BuildHotkey(BoxModifiers(dialog), keys, count));
}

// The column widths are saved before EndDialog, so the next opening during this run starts with
// them.
void Close(HWND dialog, int result) {
  if (CHotkeyControl* control = ControlOfDialog(dialog); control && control->list) {
    for (int i = 0; i < kColumns && i < control->list->columns.count; ++i)
      gColumnFractions[i] = control->list->columns.data[i].fraction;
  }
  EndDialog(dialog, result);
}

// The main window is asked for the help file's start page; without a main window, nothing opens.
void RequestHelp() {
  HWND main = gUiKit.FirstWindowHandle();
  if (main) SendMessageA(main, MSG_HELP_REQUEST, kHelpStartPage, 0);
}

}  // namespace

// IsWindow keeps the hook from routing keys to a handle whose dialog is gone.
HWND OpenHotkeyDialog() { return gDialog && IsWindow(gDialog) ? gDialog : nullptr; }

INT_PTR CALLBACK HotkeyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog, reinterpret_cast<CHotkeyControl*>(lParam));
      // OnInit set the focus itself; returning TRUE would let the dialog manager move it to the
      // first control.
      return FALSE;  // the focus is on the list
    case WM_DRAWITEM:
      DrawRow(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case MSG_HOTKEY_DIALOG_KEY:
      OnKey(dialog, wParam, lParam);
      // SendMessage in HandleKey returns this 1 to the hook, which then returns 1 itself instead
      // of passing the key on.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);  // the hook swallows the key
      return TRUE;
    case MSG_ITEM_NOTIFY:
      // A double-clicked row confirms the dialog as OK does.
      if (LOWORD(wParam) == kKeyList && HIWORD(wParam) == kListDoubleClick)
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      else if (LOWORD(wParam) == kKeyList && HIWORD(wParam) == kListSelection)
        gLastKey = 0, gLastKeyData = 0;
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          OnOk(dialog);
          Close(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          Close(dialog, IDCANCEL);
          return TRUE;
        // Clearing empties the row selection only; the modifier boxes keep their state.
        case kClearButton:
          if (CHotkeyControl* control = ControlOfDialog(dialog); control && control->list) {
            SendMessageA(control->list->listBox, LB_SETSEL, FALSE, -1);
            SetFocus(control->list->listBox);
          }
          return TRUE;
        case kHelpButton:
          RequestHelp();
          return TRUE;
      }
      break;
    case WM_HELP:
      RequestHelp();
      return TRUE;
    // The new DPI is in HIWORD(wParam); the dialog's bold font and the list's font both follow it.
    case WM_DPICHANGED:
      SetDialogFont(dialog, HIWORD(wParam));
      if (CHotkeyControl* control = ControlOfDialog(dialog); control && control->list)
        control->list->SetFont(HIWORD(wParam));
      return TRUE;
    case WM_DESTROY:
      if (CHotkeyControl* control = ControlOfDialog(dialog); control && control->list)
        control->list->Destroy();
      gDialog = nullptr;
      return FALSE;
  }
  return FALSE;
}
