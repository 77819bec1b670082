// The pages of a profile's processing steps: Image Manipulation (which steps
// run, with the Text Overlay dialog), Color Format, Image Geometry and Adjust
// Colors, the last three with an image page placed inside.
#include <windows.h>

#include <cstdio>

#include "app/imagedialogs/image_pages_win.h"
#include "app/options/options_host_win.h"
#include "app/options/options_page_procs_win.h"
#include "app/options/page_fields_win.h"
#include "app/records/program_records.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

// ---- Image Manipulation -------------------------------------------------

struct StepBox {
  int id;
  int bit;
};
// Each box's control id and the ulSteps bit it switches.
const StepBox kStepBoxes[] = {{1049, 8}, {1051, 9}, {1037, 10}};
constexpr int kSharpenCheck = 1038, kSoftenCheck = 1039, kOverlayCheck = 1040;
constexpr int kOverlayEdit = 1273;

void LoadManipulation(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  // Each step box shows its own bit of ulSteps.
  for (const StepBox& box : kStepBoxes) LoadCheck(page, box.id, (p->ulSteps >> box.bit) & 1u);
  LoadCheck(page, kSharpenCheck, p->iIMSharpen);
  LoadCheck(page, kSoftenCheck, p->iIMSoften);
  LoadCheck(page, kOverlayCheck, p->iTxtOvl);
  EnableDlgItem(p->iTxtOvl != 0, page, kOverlayEdit, 0);
}

// The step boxes are not stored here: ToggleStep writes their bits the moment they are clicked.
void StoreManipulation(HWND page) {
  ProfileRecord* p = PageProfile(page);
  StoreCheck(page, kSharpenCheck, &p->iIMSharpen);
  StoreCheck(page, kSoftenCheck, &p->iIMSoften);
  StoreCheck(page, kOverlayCheck, &p->iTxtOvl);
}

// A step box switches its page at once, so the tree follows.
void ToggleStep(HWND page, const StepBox& box) {
  ProfileRecord* p = PageProfile(page);
  if (IsDlgItemChecked(page, box.id))
    p->ulSteps |= 1u << box.bit;
  else
    p->ulSteps &= ~(1u << box.bit);
  // The host rebuilds its page tree from ulSteps, so a step's page appears or vanishes at once.
  SendMessageA(GetOptionsPageState(page)->edit->host, kRebuildPageTree, 0, 0);
}

// ---- Color Format -------------------------------------------------------

constexpr int kModeCheck = 1040, kModeCombo = 1096, kDitherCheck = 1044, kInvertCheck = 1061;
const int kInvertRadios[] = {1177, 1179};  // iICAutoInv 0 always, 1 auto
constexpr int kPaletteCheck = 1093, kReplaceCheck = 1078, kReplacePlaceholder = 1225;
constexpr int kTrueColorMode = 4;

void EnableColorFormat(HWND page) {
  const bool convert = IsDlgItemChecked(page, kModeCheck);
  // -1 while conversion is off, which disables both dither and palette below.
  const LRESULT mode = convert ? SendDlgItemMessageA(page, kModeCombo, CB_GETCURSEL, 0, 0) : -1;
  EnableDlgItem(convert, page, kModeCombo, 0);
  // Dither serves modes 0, 2 and 3, the palette only 2 and 3.
  EnableDlgItem(mode == 0 || mode == 2 || mode == 3, page, kDitherCheck, 0);
  EnableDlgItem(mode == 2 || mode == 3, page, kPaletteCheck, 0);
  EnableDlgItem(IsDlgItemChecked(page, kInvertCheck), page, kInvertRadios[0], kInvertRadios[1], 0);
  // The replace page follows the record and the box after every change.
  HWND embedded = GetOptionsPageState(page)->embedded;
  // The replace page reloads from the record after each change, then is enabled only while Replace
  // is ticked.
  ForwardToImagePage(embedded, kPageLoad);
  if (embedded) SendMessageA(embedded, kPageEnable, IsDlgItemChecked(page, kReplaceCheck), 0);
}

void LoadColorFormat(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  // Converting means any mode but kKeepColorClass.
  const bool convert = p->iICMode != kKeepColorClass;
  LoadCheck(page, kModeCheck, convert);
  // Without conversion the combo still shows true colour, so ticking the box later starts there.
  SendDlgItemMessageA(page, kModeCombo, CB_SETCURSEL, convert ? p->iICMode : kTrueColorMode, 0);
  LoadCheck(page, kDitherCheck, p->iICDither);
  LoadCheck(page, kInvertCheck, p->iICInvert);
  LoadRadio(page, kInvertRadios, 2, p->iICAutoInv ? 1 : 0);
  LoadCheck(page, kPaletteCheck, p->iICWinPal);
  LoadCheck(page, kReplaceCheck, p->iICReplCol);
  EnableColorFormat(page);
}

void StoreColorFormat(HWND page) {
  ProfileRecord* p = PageProfile(page);
  HWND embedded = GetOptionsPageState(page)->embedded;
  // The replace page is stored first and only while Replace is ticked; its refusal returns before
  // this page's fields change.
  if (IsDlgItemChecked(page, kReplaceCheck) && !ForwardToImagePage(embedded, kPageStore)) return;
  if (IsTouched(page, kModeCheck) || IsTouched(page, kModeCombo)) {
    const LRESULT mode = SendDlgItemMessageA(page, kModeCombo, CB_GETCURSEL, 0, 0);
    // Unticked or no selection stores kKeepColorClass; ticked with entry 2 stores 2.
    p->iICMode = IsDlgItemChecked(page, kModeCheck) && mode >= 0 ? uint8_t(mode) : kKeepColorClass;
  }
  StoreCheck(page, kDitherCheck, &p->iICDither);
  StoreCheck(page, kInvertCheck, &p->iICInvert);
  if (IsAnyTouched(page, kInvertRadios, 2))
    p->iICAutoInv = uint8_t(CheckedRadio(page, kInvertRadios, 2) == 1 ? 1 : 0);
  StoreCheck(page, kPaletteCheck, &p->iICWinPal);
  StoreCheck(page, kReplaceCheck, &p->iICReplCol);
  // Replacing without a pair would do nothing: a page the user worked on
  // leaves it off.
  if (GetOptionsPageState(page)->touched.Any() && p->iICNumRCol == 0) p->iICReplCol = 0;
}

void OnColorFormatCommand(HWND page, int id, int code) {
  // Ticking Convert preselects the true-colour entry before the enabling is refreshed.
  if (id == kModeCheck && code == BN_CLICKED && IsDlgItemChecked(page, kModeCheck))
    SendDlgItemMessageA(page, kModeCombo, CB_SETCURSEL, kTrueColorMode, 0);
  if (code == BN_CLICKED || (id == kModeCombo && code == CBN_SELCHANGE)) EnableColorFormat(page);
}

// ---- Image Geometry -----------------------------------------------------

constexpr int kAutoSelectCheck = 1034, kFlipHCheck = 1046, kFlipVCheck = 1047;
constexpr int kRotateCheck = 1080, kRotateCombo = 1104, kResizeCheck = 1079;
constexpr int kResizePlaceholder = 1226;
constexpr int kFixedTurns = 3;  // 90 CW, 90 CCW, 180; a free angle is shown after them

void EnableGeometry(HWND page) {
  EnableDlgItem(IsDlgItemChecked(page, kRotateCheck), page, kRotateCombo, 0);
  // The resize page is enabled only while Resize is ticked.
  if (HWND embedded = GetOptionsPageState(page)->embedded)
    SendMessageA(embedded, kPageEnable, IsDlgItemChecked(page, kResizeCheck), 0);
}

void LoadGeometry(HWND page) {
  const ProfileRecord* p = PageProfile(page);
  CPageLoad load(page);
  LoadCheck(page, kAutoSelectCheck, p->iIGAutoSel);
  LoadCheck(page, kFlipHCheck, p->iIGFlipH);
  LoadCheck(page, kFlipVCheck, p->iIGFlipV);
  // Only the kRotateOn bit shows as the check.
  LoadCheck(page, kRotateCheck, p->iIGRotate & kRotateOn);
  // Drops a free-angle entry added by a previous load, leaving the three fixed turns.
  TrimList(page, kRotateCombo, kFixedTurns);
  const int turn = p->iIGRotate & kRotateTurns;
  // A stored turn of kFixedTurns selects the entry added here, after the fixed turns.
  if (turn >= kFixedTurns) {
    // The free angle of a rotation set elsewhere: kept, and shown as such.
    char angle[32], text[64];
    // %g prints the angle in its shortest form, e.g. 12.5 rather than 12.500000.
    snprintf(angle, sizeof(angle), "%g", double(p->fIGAngle));
    FormatTableText(kRotationTexts, kFixedTurns, angle, text, sizeof(text));
    SendDlgItemMessageA(page, kRotateCombo, CB_ADDSTRING, 0, LPARAM(text));
  }
  SendDlgItemMessageA(page, kRotateCombo, CB_SETCURSEL, WPARAM(turn), 0);
  LoadCheck(page, kResizeCheck, p->iIGResize);
  ForwardToImagePage(GetOptionsPageState(page)->embedded, kPageLoad);
  EnableGeometry(page);
}

void StoreGeometry(HWND page) {
  ProfileRecord* p = PageProfile(page);
  // The resize page is stored first and only while Resize is ticked; its refusal returns before
  // this page's fields change.
  if (IsDlgItemChecked(page, kResizeCheck) &&
      !ForwardToImagePage(GetOptionsPageState(page)->embedded, kPageStore))
    return;
  StoreCheck(page, kAutoSelectCheck, &p->iIGAutoSel);
  StoreCheck(page, kFlipHCheck, &p->iIGFlipH);
  StoreCheck(page, kFlipVCheck, &p->iIGFlipV);
  if (IsTouched(page, kRotateCheck) || IsTouched(page, kRotateCombo)) {
    const LRESULT turn = SendDlgItemMessageA(page, kRotateCombo, CB_GETCURSEL, 0, 0);
    // The selected index is combined with kRotateOn when ticked: entry 1 ticked stores 1 |
    // kRotateOn; no selection stores turn 0; the free-angle entry stores 3 and leaves fIGAngle.
    p->iIGRotate =
        uint8_t((turn >= 0 ? turn : 0) | (IsDlgItemChecked(page, kRotateCheck) ? kRotateOn : 0));
  }
  StoreCheck(page, kResizeCheck, &p->iIGResize);
}

// ---- Adjust Colors ------------------------------------------------------

constexpr int kAdjustPlaceholder = 1223;

void LoadAdjustColors(HWND page) {
  // Everything this page shows lives on the embedded brightness page.
  ForwardToImagePage(GetOptionsPageState(page)->embedded, kPageLoad);
}

void StoreAdjustColors(HWND page) {
  ForwardToImagePage(GetOptionsPageState(page)->embedded, kPageStore);
}

}  // namespace

INT_PTR CALLBACK ImageManipulationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadManipulation, StoreManipulation)) return TRUE;
  // Only button clicks outside a load are acted on.
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || IsLoading(page)) return FALSE;
  const int id = LOWORD(wParam);
  for (const StepBox& box : kStepBoxes)
    if (id == box.id) ToggleStep(page, box);
  if (id == kOverlayCheck)
    EnableDlgItem(IsDlgItemChecked(page, kOverlayCheck), page, kOverlayEdit, 0);
  // The overlay control is a button that opens the Text Overlay dialog.
  if (id == kOverlayEdit) ShowTextOverlayDialog(page);
  return FALSE;
}

INT_PTR CALLBACK ColorFormatPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadColorFormat, StoreColorFormat)) return TRUE;
  if (message == WM_INITDIALOG) {
    // kTrueColorMode + 1 entries, so indices 0 to kTrueColorMode include true colour.
    FillComboTexts(page, kModeCombo, kColorModeTexts, kTrueColorMode + 1);
    GetOptionsPageState(page)->embedded =
        PlaceImagePage(page, kReplaceColorsPage, kReplacePlaceholder);
  }
  if (message == WM_COMMAND && !IsLoading(page))
    OnColorFormatCommand(page, LOWORD(wParam), HIWORD(wParam));
  return FALSE;
}

INT_PTR CALLBACK ImageGeometryPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadGeometry, StoreGeometry)) return TRUE;
  if (message == WM_INITDIALOG) {
    // The three fixed turns; LoadGeometry adds any free angle after them.
    FillComboTexts(page, kRotateCombo, kRotationTexts, kFixedTurns);
    GetOptionsPageState(page)->embedded = PlaceImagePage(page, kResizePage, kResizePlaceholder);
  }
  // Any button click refreshes the rotate combo and the resize page's enabling.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && !IsLoading(page))
    EnableGeometry(page);
  return FALSE;
}

INT_PTR CALLBACK AdjustColorsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (HandlePageProtocol(page, message, LoadAdjustColors, StoreAdjustColors)) return TRUE;
  if (message == WM_INITDIALOG)
    GetOptionsPageState(page)->embedded = PlaceImagePage(page, kBrightnessPage, kAdjustPlaceholder);
  return FALSE;
}
