// The pages that choose a profile's image source: Image Source, Capture
// Area, Capture Options, Open Options, Image Data Source and Scan Options
// (the last two also in the TWAIN source options of the system profile).
#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <cstring>

#include "app/imagedialogs/image_pages_win.h"
#include "app/options/options_host_win.h"
#include "app/options/options_page_procs_win.h"
#include "app/options/options_units.h"
#include "app/options/page_fields_win.h"
#include "app/options/page_rules.h"
#include "app/records/program_records.h"
#include "app/scanning/scanning_win.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

// The timer id and poll period the Image Data Source page uses while giTwainSourceCount is still
// negative.
constexpr UINT_PTR kListTimer = 4096;
constexpr UINT kListPollMs = 200;

// Gives the element count of an int array at compile time, so the radio counts passed around
// follow the arrays.
template <size_t N>
constexpr int Count(const int (&)[N]) {
  return int(N);
}

// ---- Image Source -------------------------------------------------------

const int kSourceRadios[kSourceChoices] = {1180, 1199, 1202, 1214, 1184};
// kSourceIcons and kSourceIconIds are parallel. The owner-drawn control kSourceIcons[i] is drawn
// with kSourceIconIds[i] passed to DrawPageIcon.
const int kSourceIcons[] = {1274, 1275, 1276, 1277};
const int kSourceIconIds[] = {128, 130, 134, 148};

// The choice is written into ulSteps at once, not at store time. Then kRebuildPageTree is sent to
// the host window so the page tree is rebuilt from the new steps.
void ChooseSource(HWND page, int choice) {
  ProfileRecord* profile = PageProfile(page);
  profile->ulSteps = ApplySourceChoice(profile->ulSteps, choice);
  SendMessageA(GetOptionsPageState(page)->edit->host, kRebuildPageTree, 0, 0);
}

// ---- Capture Area -------------------------------------------------------

const int kModeRadios[] = {1205, 1216, 1176, 1207, 1178, 1190};
// These are indices into kModeRadios. Mode 3 enables the monitor combo, 4 enables the four area
// edits, and 5 enables the fixed box size.
constexpr int kModeScreen = 3, kModeArea = 4, kModeFixed = 5;
constexpr int kMonitorCombo = 1100;
constexpr int kBoxWidth = 1129, kBoxHeight = 1128;
const int kAreaEdits[4] = {1117, 1119, 1118, 1116};  // left, top, right, bottom

void EnableCaptureArea(HWND page) {
  const int mode = CheckedRadio(page, kModeRadios, Count(kModeRadios));
  // The monitor combo is shown only when more than one monitor is present. Its enabled state still
  // follows the mode.
  ShowWindow(GetDlgItem(page, kMonitorCombo),
             GetSystemMetrics(SM_CMONITORS) > 1 ? SW_SHOW : SW_HIDE);
  EnableDlgItem(mode == kModeScreen, page, kMonitorCombo, 0);
  EnableDlgItem(mode == kModeFixed, page, kBoxWidth, kBoxHeight, 0);
  EnableDlgItem(mode == kModeArea, page, kAreaEdits[0], kAreaEdits[1], kAreaEdits[2], kAreaEdits[3],
                0);
}

void LoadCaptureArea(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  LoadRadio(page, kModeRadios, Count(kModeRadios), p->iSCMode);
  // Any nonzero iSCMonitor selects row 1.
  SendDlgItemMessageA(page, kMonitorCombo, CB_SETCURSEL, p->iSCMonitor ? 1 : 0, 0);
  LoadNumber(page, kBoxWidth, kCaptureSizeRange, p->iSCWidth);
  LoadNumber(page, kBoxHeight, kCaptureSizeRange, p->iSCHeight);
  for (int i = 0; i < 4; ++i) LoadNumber(page, kAreaEdits[i], kCaptureAreaRange, p->iSCArea[i]);
  EnableCaptureArea(page);
}

void StoreCaptureArea(HWND page) {
  ProfileRecord* p = PageProfile(page);
  const int mode = CheckedRadio(page, kModeRadios, Count(kModeRadios));
  // The mode is written only when a radio was touched and one is checked.
  if (IsAnyTouched(page, kModeRadios, Count(kModeRadios)) && mode >= 0) p->iSCMode = uint8_t(mode);
  if (IsTouched(page, kMonitorCombo))
    p->iSCMonitor = SendDlgItemMessageA(page, kMonitorCombo, CB_GETCURSEL, 0, 0) == 1 ? 1 : 0;
  // The area is stored only in area mode and only after an edit was touched. Each edit is read
  // into a copy, so the first refused field returns with the record unchanged. That return also
  // skips the fixed size below.
  if (mode == kModeArea && IsAnyTouched(page, kAreaEdits, 4)) {
    int16_t area[4];
    for (int i = 0; i < 4; ++i) {
      area[i] = p->iSCArea[i];
      if (!StoreShort(page, kAreaEdits[i], kCaptureAreaRange, &area[i])) return;
    }
    // A right or bottom below its left or top is raised to match. For example, left 100 and right
    // 40 store right 100, a zero width.
    if (area[2] < area[0]) area[2] = area[0];
    if (area[3] < area[1]) area[3] = area[1];
    memcpy(p->iSCArea, area, sizeof(area));
  }
  if (mode == kModeFixed) {
    // Both sizes are read before either is written, so a refused height keeps the old width too.
    int16_t width = p->iSCWidth, height = p->iSCHeight;
    if (!StoreShort(page, kBoxWidth, kCaptureSizeRange, &width) ||
        !StoreShort(page, kBoxHeight, kCaptureSizeRange, &height))
      return;
    p->iSCWidth = width;
    p->iSCHeight = height;
  }
}

// ---- Capture Options ----------------------------------------------------

constexpr int kHideCheck = 1060, kMouseCheck = 1063, kSoundCheck = 1087, kDimensionsCheck = 1084;
constexpr int kDelayCheck = 1091, kDelayEdit = 1126;

void LoadCaptureOptions(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  LoadCheck(page, kHideCheck, p->iSCOHideSC);
  LoadCheck(page, kMouseCheck, p->iSCOMouse);
  LoadCheck(page, kSoundCheck, p->iSCOSound);
  LoadCheck(page, kDimensionsCheck, p->iSCOShowDim);
  LoadCheck(page, kDelayCheck, p->iSCOUseDelay);
  LoadNumber(page, kDelayEdit, kCaptureDelayRange, p->iSCODelay);
  // The edit's first enabled state comes from the record's flag. Later clicks on the check
  // re-enable it through CaptureOptionsPageProc.
  EnableDlgItem(p->iSCOUseDelay != 0, page, kDelayEdit, 0);
}

void StoreCaptureOptions(HWND page) {
  ProfileRecord* p = PageProfile(page);
  // The delay is read only while its check is on. A refused delay returns before any check is
  // stored.
  if (IsDlgItemChecked(page, kDelayCheck)) {
    int32_t delay = p->iSCODelay;
    if (!StoreInteger(page, kDelayEdit, kCaptureDelayRange, &delay)) return;
    p->iSCODelay = delay;
  }
  StoreCheck(page, kHideCheck, &p->iSCOHideSC);
  StoreCheck(page, kMouseCheck, &p->iSCOMouse);
  StoreCheck(page, kSoundCheck, &p->iSCOSound);
  StoreCheck(page, kDimensionsCheck, &p->iSCOShowDim);
  StoreCheck(page, kDelayCheck, &p->iSCOUseDelay);
}

// ---- Open Options -------------------------------------------------------

const int kOpenModeRadios[] = {1204, 1200};  // iSOMode 0 prompt, 1 this file
// In both pairs the position is the stored value; any nonzero record value loads as 1.
const int kOpenPathRadios[] = {1215, 1206};  // iSORemPath 0 this path, 1 remember
constexpr int kOpenFileEdit = 1152, kOpenFileBrowse = 1006;
constexpr int kOpenPathEdit = 1153, kOpenPathBrowse = 1007;
const char kImageFilters[] =
    "All supported formats\0*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.ico;*.cur;"
    "*.tga;*.pcx;*.wmf;*.emf\0All files\0*.*\0";

// The path radios are enabled only while prompting. The path edit and its browse button need
// prompting and no remembered path.
void EnableOpenOptions(HWND page) {
  const bool prompt = IsDlgItemChecked(page, kOpenModeRadios[0]);
  const bool remember = IsDlgItemChecked(page, kOpenPathRadios[1]);
  EnableDlgItem(prompt, page, kOpenPathRadios[0], kOpenPathRadios[1], 0);
  EnableDlgItem(prompt && !remember, page, kOpenPathEdit, kOpenPathBrowse, 0);
}

void LoadOpenOptions(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  LoadRadio(page, kOpenModeRadios, 2, p->iSOMode ? 1 : 0);
  LoadRadio(page, kOpenPathRadios, 2, p->iSORemPath ? 1 : 0);
  LoadText(page, kOpenFileEdit, p->szSOFile, sizeof(p->szSOFile));
  LoadText(page, kOpenPathEdit, p->szSOPath, sizeof(p->szSOPath));
  EnableOpenOptions(page);
}

void StoreOpenOptions(HWND page) {
  ProfileRecord* p = PageProfile(page);
  if (IsAnyTouched(page, kOpenModeRadios, 2))
    p->iSOMode = uint8_t(CheckedRadio(page, kOpenModeRadios, 2) == 1 ? 1 : 0);
  StoreText(page, kOpenFileEdit, p->szSOFile, sizeof(p->szSOFile));
  // With the path radios disabled, which happens when the open mode is not "prompt", the
  // remembered-path flag and the path keep their stored values. The file text is stored before
  // this return, so it is saved in both modes.
  if (!IsWindowEnabled(GetDlgItem(page, kOpenPathRadios[0]))) return;
  if (IsAnyTouched(page, kOpenPathRadios, 2))
    p->iSORemPath = uint8_t(CheckedRadio(page, kOpenPathRadios, 2) == 1 ? 1 : 0);
  // The path edit is enabled only with "this path" chosen, so a remembered path leaves szSOPath as
  // it was.
  if (IsWindowEnabled(GetDlgItem(page, kOpenPathEdit)))
    StoreText(page, kOpenPathEdit, p->szSOPath, sizeof(p->szSOPath));
}

// A chosen file or folder goes into its field as if typed.
void PutChosen(HWND page, int id, const char* chosen) {
  // A null result, such as a cancelled dialog, leaves the field and its touched state alone.
  if (!chosen) return;
  SetDlgItemTextA(page, id, chosen);
  Touch(page, id);
}

void BrowseOpenFile(HWND page) {
  char folder[MAX_PATH] = {};
  char current[MAX_PATH] = {};
  GetDlgItemTextA(page, kOpenFileEdit, current, sizeof(current));
  int chosen = 0;
  PutChosen(page, kOpenFileEdit,
            GetFileNameDialog(false, kImageFilters, 0, &chosen, folder, current));
}

// ---- Image Data Source --------------------------------------------------

constexpr int kSourceList = 1174;
// The source name is held to at most 34 characters. The buffer below has room for the terminating
// NUL, and snprintf truncates a longer name.
constexpr int kSourceNameChars = 34;

// The sources once the list thread is done; while it runs the list says so
// and a timer looks again.
void FillSourceList(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  SendDlgItemMessageA(page, kSourceList, LB_RESETCONTENT, 0, 0);
  const int32_t count = giTwainSourceCount;
  // A negative count means the source list is still being made. The list shows the wait text, the
  // timer is started, and extra[0] records the wait for StoreImageDataSource.
  if (count < 0) {
    const char* wait = gStringTable.GetText(kWaitTexts, 0);
    SendDlgItemMessageA(page, kSourceList, LB_ADDSTRING, 0, LPARAM(wait ? wait : ""));
    SetTimer(page, kListTimer, kListPollMs, nullptr);
    GetOptionsPageState(page)->extra[0] = 1;  // waiting
    return;
  }
  GetOptionsPageState(page)->extra[0] = 0;
  // A null gaTwainSources adds no names, even with a positive count.
  for (int32_t i = 0; i < count && gaTwainSources; ++i)
    SendDlgItemMessageA(page, kSourceList, LB_ADDSTRING, 0, LPARAM(gaTwainSources[i]));
  char stored[kSourceNameChars + 1] = {};
  snprintf(stored, sizeof(stored), "%s", p->szSTSource);
  // The record's stored name, cut to 34 characters, is passed to SelectOrAddText so the list shows
  // the profile's source.
  SelectOrAddText(page, kSourceList, stored, true);
}

void LoadImageDataSource(HWND page) {
  CPageLoad load(page);
  FillSourceList(page);
}

void StoreImageDataSource(HWND page) {
  ProfileRecord* p = PageProfile(page);
  // The record's source stays while the list is being made, or when there
  // are no sources to choose from.
  if (GetOptionsPageState(page)->extra[0] || giTwainSourceCount <= 0) return;
  char chosen[1024];
  // With sources present, no selection is refused with kNoSourceText, even when the list was never
  // touched.
  if (!SelectedText(page, kSourceList, chosen, sizeof(chosen), true)) {
    RefuseField(page, kSourceList, kNoSourceText);
    return;
  }
  if (!IsTouched(page, kSourceList)) return;
  // The field is zeroed first, so the bytes after the name are all 0. "%.33s" then writes at most
  // 33 characters plus the NUL.
  memset(p->szSTSource, 0, sizeof(p->szSTSource));
  snprintf(p->szSTSource, sizeof(p->szSTSource), "%.33s", chosen);
}

// ---- Scan Options -------------------------------------------------------

constexpr int kDialogCheck = 1090, kParametersCheck = 1092;
// The ids here are local to this file's unnamed namespace. This kSizeCombo is not the Monitor
// page's control.
constexpr int kDpiCombo = 1097, kColorCombo = 1106, kSizeCombo = 1107;
const int kScanAreaRadios[] = {1210, 1178};  // iSTOArea 0 size, 1 area
constexpr int kScanWidth = 1161, kScanHeight = 1160;
// These are the same ids as kAreaEdits, used on a different page.
const int kFrameEdits[4] = {1117, 1119, 1118, 1116};
constexpr int kBrightnessEdit = 1120, kContrastEdit = 1124;
const int kScanUnitLabels[] = {1251, 1252, 1253, 1254, 1255};
// The DPI combo lists these values in this order; the stored DPI is set as text, not by row.
const int kDpiChoices[] = {75, 100, 150, 200, 300, 600};
// The custom size lives in the page (extra[0], extra[1]) in 1/10000 cm.
constexpr double kCustomScale = 10000.0;

void EnableScanOptions(HWND page) {
  const bool parameters = IsDlgItemChecked(page, kParametersCheck);
  const bool area = IsDlgItemChecked(page, kScanAreaRadios[1]);
  EnableDlgItem(parameters, page, kDpiCombo, kColorCombo, kScanAreaRadios[0], kScanAreaRadios[1],
                kBrightnessEdit, kContrastEdit, 0);
  EnableDlgItem(parameters && !area, page, kSizeCombo, kScanWidth, kScanHeight, 0);
  EnableDlgItem(parameters && area, page, kFrameEdits[0], kFrameEdits[1], kFrameEdits[2],
                kFrameEdits[3], 0);
}

// Converts stored centimetres into the page's units before writing the two fields.
void ShowScanSize(HWND page, double widthCm, double heightCm) {
  const int units = PageUnits(page);
  SetDlgItemDouble(page, kScanWidth, TypedFromStored(kScanSizeRange, widthCm, units));
  SetDlgItemDouble(page, kScanHeight, TypedFromStored(kScanSizeRange, heightCm, units));
}

void SetCustomSize(HWND page, double widthCm, double heightCm) {
  OptionsPageState* state = GetOptionsPageState(page);
  // Adding 0.5 rounds a non-negative size to the nearest unit. For example, 29.7 cm gives
  // 296999.99…, and adding 0.5 makes it 297000.
  state->extra[0] = int(widthCm * kCustomScale + 0.5);
  state->extra[1] = int(heightCm * kCustomScale + 0.5);
}

// A size chosen from the list goes into the fields as if typed.
void ChooseScanSize(HWND page) {
  const LRESULT index = SendDlgItemMessageA(page, kSizeCombo, CB_GETCURSEL, 0, 0);
  // CB_ERR or a row past the table is ignored.
  if (index < 0 || index >= kScanPageSizes) return;
  double width = kScanPageSizeTable[index].width, height = kScanPageSizeTable[index].height;
  // The Custom row shows the size held in the page, not the table's numbers.
  if (index == kCustomScanSize) {
    const OptionsPageState* state = GetOptionsPageState(page);
    width = state->extra[0] / kCustomScale;
    height = state->extra[1] / kCustomScale;
  }
  OptionsPageState* state = GetOptionsPageState(page);
  // The loading flag is set while the fields are written, so ScanOptionsPageProc ignores their
  // EN_CHANGE and FollowTypedSize does not run. Both fields are then marked so the store reads
  // them.
  state->loading = true;
  ShowScanSize(page, width, height);
  state->loading = false;
  Touch(page, kScanWidth);
  Touch(page, kScanHeight);
}

// A typed size selects its paper, or "Custom", which then takes the size.
void FollowTypedSize(HWND page) {
  const int units = PageUnits(page);
  const double width =
      StoredFromTyped(kScanSizeRange, GetDlgItemDouble(page, kScanWidth, 0, 1e9, false), units);
  const double height =
      StoredFromTyped(kScanSizeRange, GetDlgItemDouble(page, kScanHeight, 0, 1e9, false), units);
  const int size = FindScanPageSize(width, height);
  if (size == kCustomScanSize) SetCustomSize(page, width, height);
  SendDlgItemMessageA(page, kSizeCombo, CB_SETCURSEL, WPARAM(size), 0);
}

// Run once on WM_INITDIALOG. It fills the three combos and seeds the custom size from the table's
// Custom row.
void InitScanOptions(HWND page) {
  for (int dpi : kDpiChoices) {
    char text[16];
    snprintf(text, sizeof(text), "%d", dpi);
    SendDlgItemMessageA(page, kDpiCombo, CB_ADDSTRING, 0, LPARAM(text));
  }
  FillComboTexts(page, kColorCombo, kScanColorTexts, kLastScanColor + 1);
  for (const ScanPageSize& size : kScanPageSizeTable)
    SendDlgItemMessageA(page, kSizeCombo, CB_ADDSTRING, 0, LPARAM(size.pszName));
  SetCustomSize(page, kScanPageSizeTable[kCustomScanSize].width,
                kScanPageSizeTable[kCustomScanSize].height);
}

void LoadScanOptions(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  const int units = PageUnits(page);
  // A profile that never had a size (a new one) shows the usual paper of
  // its units; the store takes it only once the user changed the page.
  const bool first = p->fSTOWidth == kScanSizeUnset;
  const ScanPageSize& paper = kScanPageSizeTable[DefaultScanPageSize(units)];
  const double width = first ? paper.width : p->fSTOWidth;
  const double height = first ? paper.height : p->fSTOHeight;
  double frame[4] = {p->fSTOFrame[0], p->fSTOFrame[1], p->fSTOFrame[2], p->fSTOFrame[3]};
  // The frame defaults to the whole page when the size is new or any frame edge is negative. For
  // example, a 21 by 29.7 page gives a frame of 0, 0, 21, 29.7.
  if (first || frame[0] < 0 || frame[1] < 0 || frame[2] < 0 || frame[3] < 0) {
    frame[0] = frame[1] = 0;
    frame[2] = width;
    frame[3] = height;
  }
  {
    // The guard spans every field write, FollowTypedSize and the enabling pass, so their change
    // notifications arrive while loading.
    CPageLoad load(page);
    LoadCheck(page, kDialogCheck, p->iSTODialog);
    LoadCheck(page, kParametersCheck, p->iSTOUsePar);
    SetDlgItemInteger(page, kDpiCombo, p->iSTODpi);
    SendDlgItemMessageA(page, kColorCombo, CB_SETCURSEL, p->iSTOColor, 0);
    LoadRadio(page, kScanAreaRadios, 2, p->iSTOArea ? 1 : 0);
    ShowScanSize(page, width, height);
    for (int i = 0; i < 4; ++i) LoadNumber(page, kFrameEdits[i], kScanFrameRange, frame[i]);
    LoadNumber(page, kBrightnessEdit, kScanAdjustRange, p->iSTChangeB);
    LoadNumber(page, kContrastEdit, kScanAdjustRange, p->iSTChangeC);
    ShowUnitLabels(page, kScanUnitLabels, Count(kScanUnitLabels));
    // Selects the size-combo row that matches the shown size, or Custom.
    FollowTypedSize(page);
    EnableScanOptions(page);
  }
}

// An untouched field keeps its value and counts as success. A refused field returns false. A
// stored size is rounded down to a hundredth of a centimetre.
bool StoreScanSize(HWND page, int id, float* value) {
  if (!IsTouched(page, id)) return true;
  double typed = 0;
  if (!ReadTyped(page, id, kScanSizeRange, false, &typed)) return false;
  *value = float(RoundDownToHundredth(StoredFromTyped(kScanSizeRange, typed, PageUnits(page))));
  return true;
}

// Every number goes into a copy of the record, so any refusal returns false before *p = q. The
// record then gets all the numbers or none. With parameters off, nothing is read.
bool StoreScanNumbers(HWND page, ProfileRecord* p) {
  const bool parameters = IsDlgItemChecked(page, kParametersCheck);
  if (!parameters) return true;  // the fields are off: neither checked nor kept
  ProfileRecord q = *p;
  // The DPI is read only when the combo was touched.
  if (IsTouched(page, kDpiCombo) && !StoreShort(page, kDpiCombo, kScanDpiRange, &q.iSTODpi))
    return false;
  // The width and height are read only while their fields are enabled, which means parameters on
  // and size mode.
  if (IsWindowEnabled(GetDlgItem(page, kScanWidth)) &&
      (!StoreScanSize(page, kScanWidth, &q.fSTOWidth) ||
       !StoreScanSize(page, kScanHeight, &q.fSTOHeight)))
    return false;
  // The frame edges are read only in area mode.
  if (IsWindowEnabled(GetDlgItem(page, kFrameEdits[0])))
    for (int i = 0; i < 4; ++i)
      if (!StoreLength(page, kFrameEdits[i], kScanFrameRange, &q.fSTOFrame[i])) return false;
  int32_t brightness = q.iSTChangeB, contrast = q.iSTChangeC;
  if (!StoreInteger(page, kBrightnessEdit, kScanAdjustRange, &brightness) ||
      !StoreInteger(page, kContrastEdit, kScanAdjustRange, &contrast))
    return false;
  q.iSTChangeB = int8_t(brightness);
  q.iSTChangeC = int8_t(contrast);
  *p = q;
  return true;
}

void StoreScanOptions(HWND page) {
  ProfileRecord* p = PageProfile(page);
  // Without a size of its own the page showed the usual paper: once the user
  // changed anything here, the scan is to use what the page showed; a page
  // passed through stores nothing.
  if (p->fSTOWidth == kScanSizeUnset && GetOptionsPageState(page)->touched.Any()) {
    // Marking every size and frame field makes StoreScanNumbers read what LoadScanOptions showed.
    for (int id : {kScanWidth, kScanHeight}) Touch(page, id);
    for (int id : kFrameEdits) Touch(page, id);
  }
  // Refused numbers skip every later store, the checks included.
  if (!StoreScanNumbers(page, p)) return;
  StoreCheck(page, kDialogCheck, &p->iSTODialog);
  StoreCheck(page, kParametersCheck, &p->iSTOUsePar);
  // With parameters off, the color and area choice keep their stored values.
  if (!IsDlgItemChecked(page, kParametersCheck)) return;
  if (IsTouched(page, kColorCombo)) {
    const LRESULT color = SendDlgItemMessageA(page, kColorCombo, CB_GETCURSEL, 0, 0);
    if (color >= 0) p->iSTOColor = uint8_t(color);
  }
  if (IsAnyTouched(page, kScanAreaRadios, 2))
    p->iSTOArea = uint8_t(CheckedRadio(page, kScanAreaRadios, 2) == 1 ? 1 : 0);
}

}  // namespace

// The load checks the radio for SourceChoiceOf(ulSteps). The store does nothing, because
// ChooseSource already wrote the record. Clicks during a load are ignored, so loading the radio
// does not rebuild the tree.
INT_PTR CALLBACK ImageSourcePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  switch (message) {
    case kPageLoad: {
      CPageLoad load(page);
      LoadRadio(page, kSourceRadios, kSourceChoices, SourceChoiceOf(PageProfile(page)->ulSteps));
      return TRUE;
    }
    case kPageStore:
      return TRUE;  // the choice took effect when it was clicked
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && !IsLoading(page))
        for (int i = 0; i < kSourceChoices; ++i)
          if (LOWORD(wParam) == kSourceRadios[i]) ChooseSource(page, i);
      return FALSE;
    // Draws each of the four icon controls, and returns TRUE for every WM_DRAWITEM.
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      for (int i = 0; i < Count(kSourceIcons); ++i)
        if (int(item->CtlID) == kSourceIcons[i]) DrawPageIcon(item, kSourceIconIds[i]);
      return TRUE;
    }
  }
  return FALSE;
}

INT_PTR CALLBACK CaptureAreaPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadCaptureArea, StoreCaptureArea)) return TRUE;
  // The monitor combo gets two texts; row 1 stands for a nonzero iSCMonitor.
  if (message == WM_INITDIALOG) FillComboTexts(page, kMonitorCombo, kMonitorTexts, 2);
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) EnableCaptureArea(page);
  return FALSE;
}

INT_PTR CALLBACK CaptureOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadCaptureOptions, StoreCaptureOptions)) return TRUE;
  // Any command from the delay check updates the delay edit's enabled state.
  if (message == WM_COMMAND && LOWORD(wParam) == kDelayCheck)
    EnableDlgItem(IsDlgItemChecked(page, kDelayCheck), page, kDelayEdit, 0);
  return FALSE;
}

INT_PTR CALLBACK OpenOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadOpenOptions, StoreOpenOptions)) return TRUE;
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case kOpenFileBrowse:
      BrowseOpenFile(page);
      break;
    case kOpenPathBrowse: {
      // The folder dialog's prompt comes from the string table. A cancel returns null, which
      // PutChosen ignores.
      const char* prompt = gStringTable.GetText(kOptionsDialogTexts, kFolderPromptVariant);
      PutChosen(page, kOpenPathEdit, BrowseForFolder(prompt, BIF_RETURNONLYFSDIRS));
      break;
    }
    default:
      EnableOpenOptions(page);
  }
  return FALSE;
}

INT_PTR CALLBACK ImageDataSourcePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadImageDataSource, StoreImageDataSource)) return TRUE;
  // The timer acts only once the count is non-negative; until then it keeps firing. The reload
  // stops the wait and fills the list.
  if (message == WM_TIMER && wParam == kListTimer && giTwainSourceCount >= 0) {
    KillTimer(page, kListTimer);
    LoadImageDataSource(page);
    return TRUE;
  }
  // The timer is killed with the page, so it cannot fire for a destroyed window.
  if (message == WM_DESTROY) KillTimer(page, kListTimer);
  return FALSE;
}

INT_PTR CALLBACK ScanOptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadScanOptions, StoreScanOptions)) return TRUE;
  if (message == WM_INITDIALOG) InitScanOptions(page);
  // Commands during a load are ignored. ChooseScanSize relies on this by raising the loading flag.
  if (message != WM_COMMAND || IsLoading(page)) return FALSE;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kSizeCombo && code == CBN_SELCHANGE) ChooseScanSize(page);
  if ((id == kScanWidth || id == kScanHeight) && code == EN_CHANGE) FollowTypedSize(page);
  if (code == BN_CLICKED) EnableScanOptions(page);
  return FALSE;
}

// Answers kPageLoad and kPageStore with TRUE and has no fields to load or store.
INT_PTR CALLBACK EmptyPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  return message == kPageLoad || message == kPageStore;
}
