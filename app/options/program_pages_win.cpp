// The program options' own pages over the working copy of the options:
// Program Options, Monitor, Clipboard Text and Miscellaneous Options.
#include <cstdio>
#include <cstring>

#include "app/document/screen_dpi.h"
#include "app/options/options_page_procs_win.h"
#include "app/options/page_fields_win.h"
#include "app/records/program_records.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

// ---- Program Options -----------------------------------------------------

enum : int {
  // Each enum value is a control id on the Program Options page. The load and store functions
  // below reach the page's fields only through these ids.
  kAutoStartCheck = 1035,
  kCloseToTrayCheck = 1262,
  kConfirmCheck = 1041,
  kAutoZoomCheck = 1036,
  kHideDelayCheck = 1038,
  kHideDelayEdit = 1121,
  kUndoEdit = 1123,
  kTrayIconCheck = 1089,
};
// In each radio array the position is the stored value. LoadRadio checks the id at the record's
// index, and StoreRadio writes back the index of the checked one. For example, iUnits 1 checks
// 1192.
const int kUnitRadios[] = {1181, 1192};          // iUnits 0 cm, 1 inch
const int kTrayClickRadios[] = {1209, 1187};     // single click, double click
const int kTrayActionRadios[] = {1201, 1212};    // open the window, start a capture

// The delay edit follows the delay check, and the four tray radios follow the tray icon check.
// This runs after every load and on every button click, so the enabled states always match the
// checks. EnableDlgItem's id list ends with 0.
void EnableProgram(HWND page) {
  EnableDlgItem(IsDlgItemChecked(page, kHideDelayCheck), page, kHideDelayEdit, 0);
  EnableDlgItem(IsDlgItemChecked(page, kTrayIconCheck), page, kTrayClickRadios[0],
                kTrayClickRadios[1], kTrayActionRadios[0], kTrayActionRadios[1], 0);
}

// The CPageLoad guard is held over every field write and the final enabling pass.
void LoadProgram(HWND page) {
  const OptionsRecord* o = PageOptions(page);
  CPageLoad load(page);
  LoadCheck(page, kAutoStartCheck, o->iAutoStart);
  LoadCheck(page, kCloseToTrayCheck, o->iCloseToTray);
  LoadCheck(page, kConfirmCheck, o->iConfirm);
  LoadCheck(page, kAutoZoomCheck, o->iAutoZoom);
  // Only 1 waits (the default -1 is "not chosen").
  LoadCheck(page, kHideDelayCheck, o->iCaptureDelay == 1);
  LoadNumber(page, kHideDelayEdit, kHideDelayRange, o->iCaptureDelayTime);
  // Any iUnits other than 1 shows as the first radio. For example, a stored 2 checks 1181.
  LoadRadio(page, kUnitRadios, 2, o->iUnits == 1 ? 1 : 0);
  LoadNumber(page, kUndoEdit, kUndoBufferRange, o->iUndoBufMB);
  LoadCheck(page, kTrayIconCheck, o->iTrayIcon);
  LoadRadio(page, kTrayClickRadios, 2, o->iTrayClick);
  LoadRadio(page, kTrayActionRadios, 2, o->iTrayAction);
  EnableProgram(page);
}

// Writes only when one of the pair was touched. An untouched pair leaves the record's value as it
// was, even a value outside 0..1. A negative CheckedRadio result, with nothing checked, also
// writes nothing.
void StoreRadio(HWND page, const int* ids, uint8_t* value) {
  if (!IsAnyTouched(page, ids, 2)) return;
  const int index = CheckedRadio(page, ids, 2);
  if (index >= 0) *value = uint8_t(index);
}

void StoreProgram(HWND page) {
  OptionsRecord* o = PageOptions(page);
  // The numbers first: a refused one keeps the whole page as it was.
  int32_t delay = o->iCaptureDelayTime, undo = o->iUndoBufMB;
  // The delay edit is read only while its check is on. With the check off, the stored time stays
  // as it was and the edit's text is never checked against kHideDelayRange.
  const bool delayOn = IsDlgItemChecked(page, kHideDelayCheck);
  if ((delayOn && !StoreInteger(page, kHideDelayEdit, kHideDelayRange, &delay)) ||
      !StoreInteger(page, kUndoEdit, kUndoBufferRange, &undo))
    return;
  o->iCaptureDelayTime = delay;
  o->iUndoBufMB = undo;
  StoreCheck(page, kAutoStartCheck, &o->iAutoStart);
  StoreCheck(page, kCloseToTrayCheck, &o->iCloseToTray);
  StoreCheck(page, kConfirmCheck, &o->iConfirm);
  StoreCheck(page, kAutoZoomCheck, &o->iAutoZoom);
  // The record is written only when the check disagrees with "== 1", so an untouched -1 survives.
  // Worked case: -1 with the box off gives delayOn false and (-1 == 1) false; they are equal, so
  // nothing is written.
  if (delayOn != (o->iCaptureDelay == 1)) o->iCaptureDelay = delayOn ? 1 : 0;
  StoreRadio(page, kUnitRadios, &o->iUnits);
  StoreCheck(page, kTrayIconCheck, &o->iTrayIcon);
  StoreRadio(page, kTrayClickRadios, &o->iTrayClick);
  StoreRadio(page, kTrayActionRadios, &o->iTrayAction);
}

// ---- Monitor ---------------------------------------------------------------

enum : int { kSizeCombo = 1099, kWidthEdit = 1142, kHeightEdit = 1141 };
// The page has a single unit label.
const int kUnitLabels[] = {1251};
// extra[0]: the page is writing the sizes itself (no typing to react to).
constexpr int kShowingSizes = 0;

// GetMonitorSize turns the row, or the record's custom width and height, into the sizes shown. The
// extra flag is raised before the two LoadNumber calls and cleared after them. Without it, the
// EN_CHANGE those writes raise would make OnMonitorCommand move the combo to row 0.
void ShowMonitorSize(HWND page, int row) {
  const OptionsRecord* o = PageOptions(page);
  float width = 0, height = 0;
  GetMonitorSize(row, o->fMonWidth, o->fMonHeight, &width, &height);
  OptionsPageState* state = GetOptionsPageState(page);
  state->extra[kShowingSizes] = 1;
  LoadNumber(page, kWidthEdit, kMonitorSizeRange, width);
  LoadNumber(page, kHeightEdit, kMonitorSizeRange, height);
  state->extra[kShowingSizes] = 0;
}

void LoadMonitor(HWND page) {
  const OptionsRecord* o = PageOptions(page);
  CPageLoad load(page);
  // An iMonSize at or past kMonitorSizeRows falls back to row 0.
  const int row = o->iMonSize < kMonitorSizeRows ? o->iMonSize : 0;
  SendDlgItemMessageA(page, kSizeCombo, CB_SETCURSEL, WPARAM(row), 0);
  ShowUnitLabels(page, kUnitLabels, 1);
  ShowMonitorSize(page, row);
}

void OnMonitorCommand(HWND page, int id, int code) {
  // Ignores every command raised while loading or while ShowMonitorSize writes the fields, so only
  // the user's own edits count.
  if (IsLoading(page) || GetOptionsPageState(page)->extra[kShowingSizes]) return;
  if (id == kSizeCombo && code == CBN_SELCHANGE) {
    const LRESULT row = SendDlgItemMessageA(page, kSizeCombo, CB_GETCURSEL, 0, 0);
    if (row >= 0) ShowMonitorSize(page, int(row));
  } else if ((id == kWidthEdit || id == kHeightEdit) && code == EN_CHANGE) {
    // A typed size is a size of one's own.
    SendDlgItemMessageA(page, kSizeCombo, CB_SETCURSEL, 0, 0);
    // Marks the combo as changed so StoreMonitor stores row 0, not the row chosen before.
    Touch(page, kSizeCombo);
  }
}

// The shown sizes become the custom size, whichever row is chosen; the
// table's own numbers when the fields were left alone.
void StoreMonitor(HWND page) {
  // Stores nothing unless the combo or one of the two edits was touched.
  const int ids[] = {kSizeCombo, kWidthEdit, kHeightEdit};
  if (!IsAnyTouched(page, ids, 3)) return;
  OptionsRecord* o = PageOptions(page);
  const LRESULT chosen = SendDlgItemMessageA(page, kSizeCombo, CB_GETCURSEL, 0, 0);
  // CB_ERR (-1) or a row past the table is stored as row 0.
  const int row = chosen >= 0 && chosen < kMonitorSizeRows ? int(chosen) : 0;
  float width = 0, height = 0;
  GetMonitorSize(row, o->fMonWidth, o->fMonHeight, &width, &height);
  // Typed values replace the row's sizes only when an edit was touched. Both edits are read first,
  // so a refused one returns before any field of the record changes.
  if (IsTouched(page, kWidthEdit) || IsTouched(page, kHeightEdit)) {
    double typedWidth = 0, typedHeight = 0;
    if (!ReadTyped(page, kWidthEdit, kMonitorSizeRange, false, &typedWidth) ||
        !ReadTyped(page, kHeightEdit, kMonitorSizeRange, false, &typedHeight))
      return;
    // Converts from the page's current units into the stored units.
    width = float(StoredFromTyped(kMonitorSizeRange, typedWidth, PageUnits(page)));
    height = float(StoredFromTyped(kMonitorSizeRange, typedHeight, PageUnits(page)));
  }
  o->iMonSize = uint8_t(row);
  o->fMonWidth = width;
  o->fMonHeight = height;
}

// ---- Clipboard Text --------------------------------------------------------

enum : int {
  kCollectCheck = 1039,
  kTextFileEdit = 1122,
  kBrowseButton = 1004,
  kClearAtStartCheck = 1043,
  kLaunchLinksCheck = 1062,
  kPreserveCheck = 1040,
};
// Each entry is a display name and a pattern, separated by NULs. The literal's own terminating NUL
// closes the list with the double NUL the file dialog expects.
const char kTextFilters[] = "Text Files\0*.txt\0All files\0*.*\0";

// The file edit, the browse button and the clear-at-start check follow the collect check. The
// launch-links and preserve checks always stay enabled.
void EnableClipboard(HWND page) {
  EnableDlgItem(IsDlgItemChecked(page, kCollectCheck), page, kTextFileEdit, kBrowseButton,
                kClearAtStartCheck, 0);
}

void LoadClipboard(HWND page) {
  const OptionsRecord* o = PageOptions(page);
  CPageLoad load(page);
  LoadCheck(page, kCollectCheck, o->iCollectText);
  LoadText(page, kTextFileEdit, o->szCBText, sizeof o->szCBText);
  LoadCheck(page, kClearAtStartCheck, o->iDelCBText);
  LoadCheck(page, kLaunchLinksCheck, o->iLaunchHL);
  LoadCheck(page, kPreserveCheck, o->iPreserveText);
  EnableClipboard(page);
}

void StoreClipboard(HWND page) {
  OptionsRecord* o = PageOptions(page);
  StoreCheck(page, kCollectCheck, &o->iCollectText);
  StoreText(page, kTextFileEdit, o->szCBText, sizeof o->szCBText);
  StoreCheck(page, kClearAtStartCheck, &o->iDelCBText);
  StoreCheck(page, kLaunchLinksCheck, &o->iLaunchHL);
  StoreCheck(page, kPreserveCheck, &o->iPreserveText);
}

// The field's current text is passed in as the starting name, and the folder buffer starts empty.
// A null result, such as a cancelled dialog, leaves the field alone.
void BrowseTextFile(HWND page) {
  char current[MAX_PATH] = {}, folder[MAX_PATH] = {};
  GetDlgItemTextA(page, kTextFileEdit, current, sizeof current);
  int chosen = 0;
  const char* path = GetFileNameDialog(true, kTextFilters, 0, &chosen, folder, current);
  if (!path) return;
  SetDlgItemTextA(page, kTextFileEdit, path);
  // The text was set by code, so the field is marked as changed, as typing would mark it.
  Touch(page, kTextFileEdit);
}

// ---- Miscellaneous Options -------------------------------------------------

enum : int { kHideAfterCheck = 1059, kToleranceEdit = 1115 };

void LoadMisc(HWND page) {
  const OptionsRecord* o = PageOptions(page);
  CPageLoad load(page);
  LoadCheck(page, kHideAfterCheck, o->iHideOnAction);
  LoadNumber(page, kToleranceEdit, kToleranceRange, o->iASTolerance);
}

// A refused tolerance returns before anything is written, so the hide check is not stored either.
void StoreMisc(HWND page) {
  OptionsRecord* o = PageOptions(page);
  int32_t tolerance = o->iASTolerance;
  if (!StoreInteger(page, kToleranceEdit, kToleranceRange, &tolerance)) return;
  o->iASTolerance = tolerance;
  StoreCheck(page, kHideAfterCheck, &o->iHideOnAction);
}

}  // namespace

// Common page messages go first, then the load/store protocol. Every button click then re-runs
// EnableProgram and returns FALSE, so the dialog's default handling still happens.
INT_PTR CALLBACK ProgramOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadProgram, StoreProgram)) return TRUE;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) EnableProgram(page);
  return FALSE;
}

INT_PTR CALLBACK MonitorPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadMonitor, StoreMonitor)) return TRUE;
  // The combo rows are added in gaMonitorSizes order, so a combo row is the same index that
  // GetMonitorSize takes.
  if (message == WM_INITDIALOG)
    for (const MonitorSize& size : gaMonitorSizes)
      SendDlgItemMessageA(page, kSizeCombo, CB_ADDSTRING, 0, LPARAM(size.szName));
  // Every WM_COMMAND is passed on; OnMonitorCommand picks out the combo and edit notifications
  // itself.
  if (message == WM_COMMAND) OnMonitorCommand(page, LOWORD(wParam), HIWORD(wParam));
  return FALSE;
}

INT_PTR CALLBACK ClipboardTextPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadClipboard, StoreClipboard)) return TRUE;
  // The browse button opens the file dialog. Any other button click only refreshes the enabled
  // states.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == kBrowseButton)
      BrowseTextFile(page);
    else
      EnableClipboard(page);
  }
  return FALSE;
}

INT_PTR CALLBACK MiscellaneousPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  // This page has no dependent controls, so only the protocol messages are handled.
  if (HandlePageProtocol(page, message, LoadMisc, StoreMisc)) return TRUE;
  return FALSE;
}
