// The print pages of a profile and of the print options: Printer (which
// printer, how many copies, which way up), Print Options (size and place on
// the page, one image a page or several collected) and Page Header & Footer.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/errors/operation_errors.h"
#include "app/options/options_page_procs_win.h"
#include "app/options/page_fields_win.h"
#include "app/options/page_rules.h"
#include "app/printing/printing_win.h"
#include "app/records/program_records.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

constexpr UINT_PTR kListTimer = 4096;
constexpr UINT kListPollMs = 200;
constexpr int kNumberEdit = 1148, kStartNumberEdit = 1139;

// ---- Printer ------------------------------------------------------------

constexpr int kPrinterCombo = 1102, kCopiesEdit = 1125, kCopiesSpin = 1221;
const int kOrientationRadios[] = {1204, 1203, 1196};  // iDPOrientation 0 auto, 1, 2
constexpr int kMarginsButton = 1022, kPropertiesButton = 1028;

// The printers once the list thread is done; while it runs the list says
// so and a timer looks again. extra[0]: the list is still being made.
void FillPrinters(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  SendDlgItemMessageA(page, kPrinterCombo, CB_RESETCONTENT, 0, 0);
  const int32_t count = giPrinterCount;
  OptionsPageState* state = GetOptionsPageState(page);
  // A negative count means the list is still being made: the combo shows one wait entry, the combo
  // and Properties are disabled, and the timer polls every 200 ms until WM_TIMER finds the count
  // ready.
  if (count < 0) {
    const char* wait = gStringTable.GetText(kWaitTexts, 1);
    SendDlgItemMessageA(page, kPrinterCombo, CB_ADDSTRING, 0, LPARAM(wait ? wait : ""));
    SendDlgItemMessageA(page, kPrinterCombo, CB_SETCURSEL, 0, 0);
    SetTimer(page, kListTimer, kListPollMs, nullptr);
    state->extra[0] = 1;
    EnableDlgItem(false, page, kPrinterCombo, kPropertiesButton, 0);
    return;
  }
  // Cleared so StorePrinter reads the combo again.
  state->extra[0] = 0;
  for (int32_t i = 0; i < count && gaPrinters; ++i)
    SendDlgItemMessageA(page, kPrinterCombo, CB_ADDSTRING, 0, LPARAM(gaPrinters[i].szName));
  // A stored printer missing from the list is added and selected rather than replaced.
  SelectOrAddText(page, kPrinterCombo, p->szDPPrinter);
  EnableDlgItem(true, page, kPrinterCombo, 0);
  // With no printers installed the combo is enabled but Properties stays disabled.
  EnableDlgItem(count > 0, page, kPropertiesButton, 0);
}

void LoadPrinter(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  FillPrinters(page);
  LoadRadio(page, kOrientationRadios, 3, p->iDPOrientation);
  // The spin's range is set before the value is shown so the control accepts it.
  SendDlgItemMessageA(page, kCopiesSpin, UDM_SETRANGE32, WPARAM(kCopiesRange.low),
                      LPARAM(kCopiesRange.high));
  LoadNumber(page, kCopiesEdit, kCopiesRange, p->iDPCopies);
}

void StorePrinter(HWND page) {
  ProfileRecord* p = PageProfile(page);
  int32_t copies = p->iDPCopies;
  // Copies are read into a local first: a refused entry returns before printer, copies or
  // orientation change.
  if (!StoreInteger(page, kCopiesEdit, kCopiesRange, &copies)) return;
  // Without printers (none installed, or the list still being made) the
  // record keeps its printer: the page must not hold the user.
  if (!GetOptionsPageState(page)->extra[0] && giPrinterCount > 0) {
    char chosen[1024];
    // With printers listed, an empty selection refuses the page.
    if (!SelectedText(page, kPrinterCombo, chosen, sizeof(chosen))) {
      RefuseField(page, kPrinterCombo, kNoPrinterText);
      return;
    }
    if (IsTouched(page, kPrinterCombo)) {
      // The whole field is zeroed first so no bytes of a longer earlier name remain after the
      // terminator.
      memset(p->szDPPrinter, 0, sizeof(p->szDPPrinter));
      snprintf(p->szDPPrinter, sizeof(p->szDPPrinter), "%s", chosen);
    }
  }
  p->iDPCopies = uint8_t(copies);
  if (IsAnyTouched(page, kOrientationRadios, 3)) {
    // -1 when no button is checked, which leaves the stored orientation.
    const int orientation = CheckedRadio(page, kOrientationRadios, 3);
    if (orientation >= 0) p->iDPOrientation = uint8_t(orientation);
  }
}

// The printer's own dialog on a copy of its cached settings; copies and
// orientation come back only when it ends with OK.
void ShowPrinterProperties(HWND page) {
  char name[1024];
  int index = -1;
  // The selected name is looked up in the cached list; with no match index stays -1 and the box
  // below is shown.
  if (SelectedText(page, kPrinterCombo, name, sizeof(name)))
    for (int32_t i = 0; i < giPrinterCount && gaPrinters; ++i)
      if (strcmp(gaPrinters[i].szName, name) == 0) index = i;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSA defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
  bool shown = false;
  if (index >= 0 && OpenPrinterA(name, &printer, &defaults)) {
    // With no buffers and mode 0 the driver answers the DEVMODE size it needs.
    const LONG size = DocumentPropertiesA(page, printer, name, nullptr, nullptr, 0);
    const DEVMODEA* cached = GetPrinterDevMode(printer, index)
                                 ? static_cast<const DEVMODEA*>(gaPrinters[index].pDevMode)
                                 : nullptr;
    if (cached && size > 0) {
      const size_t cachedSize = size_t(cached->dmSize) + cached->dmDriverExtra;
      // Both buffers take the larger of the cached and the driver's size, zero-filled, so neither
      // the copy in nor the driver's output runs past them.
      const size_t bytes = cachedSize > size_t(size) ? cachedSize : size_t(size);
      std::unique_ptr<char[]> in(new char[bytes]()), out(new char[bytes]());
      memcpy(in.get(), cached, cachedSize);
      const LONG answer = DocumentPropertiesA(
          page, printer, name, reinterpret_cast<DEVMODEA*>(out.get()),
          reinterpret_cast<DEVMODEA*>(in.get()), DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
      shown = answer >= 0;
      // Any answer other than IDOK leaves the profile; only a negative answer counts as not shown.
      if (answer == IDOK) {
        const DEVMODEA* chosen = reinterpret_cast<const DEVMODEA*>(out.get());
        ProfileRecord* p = PageProfile(page);
        if (chosen->dmFields & DM_COPIES)
          p->iDPCopies = uint8_t(ClampStored(kCopiesRange, int32_t(chosen->dmCopies)));
        // Only portrait and landscape are taken; their values 1 and 2 are the second and third
        // radio's index, so they store directly.
        if ((chosen->dmFields & DM_ORIENTATION) && (chosen->dmOrientation == DMORIENT_PORTRAIT ||
                                                    chosen->dmOrientation == DMORIENT_LANDSCAPE))
          p->iDPOrientation = uint8_t(chosen->dmOrientation);
        // The record was written directly, so the controls are only refreshed to match it.
        SetDlgItemInteger(page, kCopiesEdit, p->iDPCopies);
        LoadRadio(page, kOrientationRadios, 3, p->iDPOrientation);
      }
    }
    ClosePrinter(printer);
  }
  // The box appears when no listed printer is selected, the printer cannot be opened, the settings
  // or their size are unavailable, or the driver's dialog fails.
  if (!shown) ShowPageBox(page, kPrinterAccessText);
}

// ---- Print Options ------------------------------------------------------

const int kZoomRadios[] = {1217, 1197, 1188, 1189};  // zoom, max, exact, fit
constexpr int kZoomEdit = 1164, kWidthEdit = 1166, kHeightEdit = 1165;
constexpr int kFirstCell = 1067, kCells = 9;
const int kPositionModeRadios[] = {1183, 1182};  // constant, collect
constexpr int kEjectButton = 1017, kNoClipCheck = 1064;
const int kPrintUnitLabels[] = {1251, 1252};

// Anything but Collect checked shows as Constant (0).
int ShownPositionMode(HWND page) { return CheckedRadio(page, kPositionModeRadios, 2) == 1 ? 1 : 0; }

void ShowCells(HWND page) {
  // The cells follow the entry of the mode shown, not the stored iDPPosMode, so switching the
  // radios previews the other entry at once.
  const uint16_t cells = ShownPrintCells(ShownPositionMode(page), PageProfile(page)->iDPPrtPos);
  for (int i = 0; i < kCells; ++i)
    CheckDlgItem(page, kFirstCell + i, (cells >> i) & 1 ? BST_CHECKED : 0);
}

void EnablePrintOptions(HWND page) {
  const int mode = CheckedRadio(page, kZoomRadios, 4);
  // Radio index 0 zoom, 1 max, 2 exact, 3 fit: the percent serves zoom and max, width and height
  // serve max and exact, and fit uses neither.
  EnableDlgItem(mode == 0 || mode == 1, page, kZoomEdit, 0);
  EnableDlgItem(mode == 1 || mode == 2, page, kWidthEdit, kHeightEdit, 0);
  // Eject Page only while a print job has a page open (Collect mode fills it).
  const bool pageOpen = ghPrintDC != nullptr;
  EnableDlgItem(ShownPositionMode(page) == 1 && pageOpen, page, kEjectButton, 0);
}

void LoadPrintOptions(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  LoadRadio(page, kZoomRadios, 4, p->iDPZoomMode);
  LoadNumber(page, kZoomEdit, kPrintZoomRange, p->iDPZoom);
  LoadNumber(page, kWidthEdit, kPrintSizeRange, p->fDPZoomWidth);
  LoadNumber(page, kHeightEdit, kPrintSizeRange, p->fDPZoomHeight);
  LoadRadio(page, kPositionModeRadios, 2, p->iDPPosMode ? 1 : 0);
  LoadCheck(page, kNoClipCheck, p->iDPNoClip);
  ShowUnitLabels(page, kPrintUnitLabels, 2);
  // After LoadRadio, because ShowCells reads the shown mode.
  ShowCells(page);
  EnablePrintOptions(page);
}

// Empty print fields are valid: they store the field's lowest value.
template <class T, class Store>
bool StoreOptional(HWND page, int id, const RecordRange& range, T* value, Store store) {
  // Untouched or disabled fields keep the record's value, so a width left in Zoom mode is never
  // refused.
  if (!IsTouched(page, id) || !IsWindowEnabled(GetDlgItem(page, id))) return true;
  if (GetWindowTextLengthA(GetDlgItem(page, id)) == 0) {
    *value = T(range.low);
    return true;
  }
  return store(page, id, range, value);
}

void StorePrintOptions(HWND page) {
  ProfileRecord* p = PageProfile(page);
  int32_t zoom = p->iDPZoom;
  float width = p->fDPZoomWidth, height = p->fDPZoomHeight;
  // All three fields go into locals first; the first refusal returns before anything is written.
  if (!StoreOptional(page, kZoomEdit, kPrintZoomRange, &zoom, StoreInteger) ||
      !StoreOptional(page, kWidthEdit, kPrintSizeRange, &width, StoreLength) ||
      !StoreOptional(page, kHeightEdit, kPrintSizeRange, &height, StoreLength))
    return;
  const int mode = CheckedRadio(page, kZoomRadios, 4);
  // Checked with the shown mode and the values as read, so Max with both sizes cleared to zero
  // refuses at the width.
  if (PrintSizeMissing(mode, width, height)) {
    RefuseField(page, kWidthEdit, kNumberErrorText);
    return;
  }
  // The record's zoom is 16 bits; the range check above bounds it.
  p->iDPZoom = int16_t(zoom);
  p->fDPZoomWidth = width;
  p->fDPZoomHeight = height;
  // The shown mode is stored only after a zoom radio was touched; -1 keeps the record's.
  if (IsAnyTouched(page, kZoomRadios, 4) && mode >= 0) p->iDPZoomMode = uint8_t(mode);
  if (IsAnyTouched(page, kPositionModeRadios, 2)) p->iDPPosMode = uint8_t(ShownPositionMode(page));
  StoreCheck(page, kNoClipCheck, &p->iDPNoClip);
}

void OnPrintOptionsCommand(HWND page, int id, int code) {
  if (code != BN_CLICKED) return;
  // id - kFirstCell gives cell 0 top left to 8 bottom right, the bit order ClickPrintCell uses.
  if (id >= kFirstCell && id < kFirstCell + kCells) {
    // A cell writes its mode's entry at once (the buttons show that entry).
    ClickPrintCell(ShownPositionMode(page), id - kFirstCell, PageProfile(page)->iDPPrtPos);
    ShowCells(page);
    return;
  }
  // A page the spooler lost is told here, over the dialog the user works in.
  if (id == kEjectButton) ReportOperationErrorOver(GetAncestor(page, GA_ROOT), EndPrintJob());
  // Switching mode redraws the cells from the other mode's entry.
  if (id == kPositionModeRadios[0] || id == kPositionModeRadios[1]) ShowCells(page);
  // Every click, zoom radios included, refreshes which fields are enabled.
  EnablePrintOptions(page);
}

// ---- Page Header & Footer -----------------------------------------------

constexpr int kHeaderCheck = 1058, kFooterCheck = 1048, kFontButton = 1019;
const int kHeaderEdits[kHeaderTexts] = {1133, 1132, 1134};
const int kFooterEdits[kHeaderTexts] = {1130, 1127, 1131};

void LoadHeaderFooter(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  LoadCheck(page, kHeaderCheck, p->iDPHeader);
  LoadCheck(page, kFooterCheck, p->iDPFooter);
  for (int i = 0; i < kHeaderTexts; ++i) {
    LoadText(page, kHeaderEdits[i], p->szDPHeader[i], kHeaderTextChars);
    LoadText(page, kFooterEdits[i], p->szDPFooter[i], kHeaderTextChars);
  }
  LoadRunningNumbers(page, kNumberEdit, kStartNumberEdit);
}

void StoreHeaderFooter(HWND page) {
  ProfileRecord* p = PageProfile(page);
  // The running numbers are checked first; their refusal returns before the checks or texts are
  // stored.
  if (!StoreRunningNumbers(page, kNumberEdit, kStartNumberEdit)) return;
  StoreCheck(page, kHeaderCheck, &p->iDPHeader);
  StoreCheck(page, kFooterCheck, &p->iDPFooter);
  for (int i = 0; i < kHeaderTexts; ++i) {
    StoreText(page, kHeaderEdits[i], p->szDPHeader[i], kHeaderTextChars);
    StoreText(page, kFooterEdits[i], p->szDPFooter[i], kHeaderTextChars);
  }
}

// The font dialog from the record's font and colour; OK writes both.
void ChooseHeaderFont(HWND page) {
  ProfileRecord* p = PageProfile(page);
  // The colour goes through a local, so crHeadFont changes only when ChooseRecordFont reports OK.
  COLORREF color = p->crHeadFont;
  if (ChooseRecordFont(page, &p->lfHeadFont, &color)) p->crHeadFont = color;
}

}  // namespace

INT_PTR CALLBACK PrinterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadPrinter, StorePrinter)) return TRUE;
  switch (message) {
    case WM_TIMER:
      // Earlier ticks leave the timer running; the refill runs as a load so its selection does not
      // count as touched.
      if (wParam == kListTimer && giPrinterCount >= 0) {
        KillTimer(page, kListTimer);
        CPageLoad load(page);
        FillPrinters(page);
      }
      return TRUE;
    case WM_DESTROY:
      // Stops the poll so no tick reaches a destroyed page.
      KillTimer(page, kListTimer);
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) break;
      if (LOWORD(wParam) == kMarginsButton) ShowPrintMarginsDialog(page);
      if (LOWORD(wParam) == kPropertiesButton) ShowPrinterProperties(page);
      break;
  }
  return FALSE;
}

INT_PTR CALLBACK PrintOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadPrintOptions, StorePrintOptions)) return TRUE;
  // Commands sent while the page loads are skipped, so the load's own radio changes neither
  // rewrite cells nor refresh enabling halfway.
  if (message == WM_COMMAND && !IsLoading(page))
    OnPrintOptionsCommand(page, LOWORD(wParam), HIWORD(wParam));
  return FALSE;
}

INT_PTR CALLBACK HeaderFooterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadHeaderFooter, StoreHeaderFooter)) return TRUE;
  if (message == WM_COMMAND && LOWORD(wParam) == kFontButton && HIWORD(wParam) == BN_CLICKED)
    ChooseHeaderFont(page);
  return FALSE;
}
