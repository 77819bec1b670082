// Page 5006: the new size in pixels, a length or percent of the current
// image, with its resolution, the aspect kept on request and smoothing.
#include <cmath>
#include <initializer_list>

#include "app/document/history.h"
#include "app/imagedialogs/image_page_procs_win.h"
#include "app/imagedialogs/image_pages_win.h"
#include "app/imagedialogs/page_common_win.h"
#include "app/imagedialogs/resize_units.h"
#include "app/records/program_records.h"
#include "app/records/record_ranges.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

constexpr int kWidthEdit = 1138;
constexpr int kHeightEdit = 1137;
constexpr int kUnitCombo = 1098;
constexpr int kDpiEdit = 1135;
constexpr int kAntiAliasCheck = 1032;
constexpr int kAspectCheck = 1033;
constexpr LPARAM kShowWidth = 1;
constexpr LPARAM kShowHeight = 2;

static_assert(kLastResizeUnit == kUnitPercent, "the unit list ends with percent");

bool Inches() { return gOptions.iUnits == 1; }

ResizeFrame FrameOf(const PageState& state) {
  return ResizeFrame{state.imageWidth, state.imageHeight, state.profile->iIGDpi, Inches()};
}

void InitControls(HWND page) {
  const char* const units[] = {"pixel", Inches() ? "inch" : "cm", "%"};
  for (const char* unit : units)
    SendDlgItemMessageA(page, kUnitCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
  for (int edit : {kWidthEdit, kHeightEdit, kDpiEdit})
    SendDlgItemMessageA(page, edit, EM_LIMITTEXT, 12, 0);
}

// Lengths with decimals, pixels and percent as whole numbers; a 0 value
// leaves its edit as it is.
void ShowSide(HWND page, int edit, double value, WPARAM unit) {
  if (value == 0) return;
  if (unit == kUnitLength) SetDlgItemDouble(page, edit, value);
  else SetDlgItemInteger(page, edit, int32_t(std::lround(value)));
}

void ShowUnits(HWND page, PageState* state, WPARAM unit, LPARAM sides) {
  CFillingScope filling(state);
  if (sides & kShowWidth) ShowSide(page, kWidthEdit, state->profile->fIGNewW, unit);
  if (sides & kShowHeight) ShowSide(page, kHeightEdit, state->profile->fIGNewH, unit);
}

void Load(HWND page, PageState* state) {
  ProfileRecord* p = state->profile;
  const CImage* image = GetHistoryImage(giCurrentImage);
  state->imageWidth = image ? image->GetWidth() : 0;
  state->imageHeight = image ? image->GetHeight() : 0;
  // With the aspect kept, the sides follow the current image's aspect; the
  // record takes it only when the user changes a side or the box, so that a
  // page shown and stored untouched gives back the bytes it loaded.
  state->aspect = p->fIGAspect != 0 ? AspectOfImage(state->imageWidth, state->imageHeight) : 0;
  SendMessageA(page, kPageUnits, p->iIGUnit, kShowWidth | kShowHeight);
  SendDlgItemMessageA(page, kUnitCombo, CB_SETCURSEL, p->iIGUnit, 0);
  if (p->iIGDpi != 0) {
    CFillingScope filling(state);
    SetDlgItemInteger(page, kDpiEdit, p->iIGDpi);
  }
  CheckDlgItem(page, kAntiAliasCheck, p->iIGAntiAlias ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgItem(page, kAspectCheck, p->fIGAspect != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// Typing a side stores it; with the aspect kept, the other side follows,
// and the record keeps the aspect the two now have. A side out of its range
// is left for the store to refuse.
void OnSideTyped(HWND page, PageState* state, int edit) {
  ProfileRecord* p = state->profile;
  const double value = ReadRangedField(page, edit, kResizeSideRange, false, false);
  if (gLastStatus != 0) return;
  const bool width = edit == kWidthEdit;
  (width ? p->fIGNewW : p->fIGNewH) = float(value);
  if (state->aspect == 0) return;
  p->fIGAspect = state->aspect;
  const ResizeFrame frame = FrameOf(*state);
  if (width) p->fIGNewH = float(HeightForWidth(value, state->aspect, p->iIGUnit, frame));
  else p->fIGNewW = float(WidthForHeight(value, state->aspect, p->iIGUnit, frame));
  SendMessageA(page, kPageUnits, p->iIGUnit, width ? kShowHeight : kShowWidth);
}

// While typing, 0 (the image's own resolution) is not taken: the unit
// conversions would stop following the typed resolution.
void OnDpiTyped(HWND page, PageState* state) {
  const double dpi = ReadRangedField(page, kDpiEdit, kResizeDpiRange, true, false);
  if (gLastStatus == 0 && dpi != 0) state->profile->iIGDpi = int16_t(dpi);
}

void OnUnitChosen(HWND page, PageState* state) {
  const LRESULT chosen = SendDlgItemMessageA(page, kUnitCombo, CB_GETCURSEL, 0, 0);
  ProfileRecord* p = state->profile;
  if (chosen < 0 || chosen == p->iIGUnit) return;
  ConvertResizeSize(&p->fIGNewW, &p->fIGNewH, p->iIGUnit, int32_t(chosen), FrameOf(*state));
  p->iIGUnit = uint8_t(chosen);
  SendMessageA(page, kPageUnits, p->iIGUnit, kShowWidth | kShowHeight);
}

// The aspect kept is that of the pixels the sides shown stand for, so that
// a later change of unit keeps the picture's proportions.
void OnAspectClicked(HWND page, PageState* state) {
  ProfileRecord* p = state->profile;
  state->aspect = IsDlgItemChecked(page, kAspectCheck)
                      ? AspectOfSides(p->fIGNewW, p->fIGNewH, p->iIGUnit, FrameOf(*state))
                      : 0;
  p->fIGAspect = state->aspect;
}

// An edit the user left alone keeps the record's value (false, nothing
// read); an empty field is taken as its lower bound; a number out of the
// range or anything else that is no number stops the store at that field
// (false with the box).
bool ReadStoredNumber(HWND page, int edit, const RecordRange& range, bool whole, double* value) {
  if (!WasEdited(page, edit)) return false;
  *value = ReadRangedField(page, edit, range, whole, true);
  if (gLastStatus == kStatusFieldEmpty) ClearFieldError();
  return !ShowFieldError(kNumberErrorText, page, edit);
}

void Store(HWND page, PageState* state) {
  ProfileRecord* p = state->profile;
  ClearFieldError();
  double value;
  if (ReadStoredNumber(page, kWidthEdit, kResizeSideRange, false, &value)) p->fIGNewW = float(value);
  if (HasFieldError()) return;
  if (ReadStoredNumber(page, kHeightEdit, kResizeSideRange, false, &value)) p->fIGNewH = float(value);
  if (HasFieldError()) return;
  if (ReadStoredNumber(page, kDpiEdit, kResizeDpiRange, true, &value)) p->iIGDpi = int16_t(value);
  if (HasFieldError()) return;
  StoreCheck(page, kAntiAliasCheck, &p->iIGAntiAlias);
}

void OnCommand(HWND page, PageState* state, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == EN_CHANGE && !state->filling && HasFocus(page, id)) {
    if (id == kWidthEdit || id == kHeightEdit) OnSideTyped(page, state, id);
    else if (id == kDpiEdit) OnDpiTyped(page, state);
  } else if (code == CBN_SELCHANGE && id == kUnitCombo) {
    OnUnitChosen(page, state);
  } else if (code == BN_CLICKED && id == kAspectCheck) {
    OnAspectClicked(page, state);
  }
}

}  // namespace

INT_PTR CALLBACK ResizePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    InitPageState(page, lParam);
    InitControls(page);
    return FALSE;
  }
  if (HandlePageCommon(page, message, wParam, lParam)) return TRUE;
  PageState* state = GetPageState(page);
  if (!state) return FALSE;
  switch (message) {
    case kPageLoad: Load(page, state); return TRUE;
    case kPageStore: Store(page, state); return TRUE;
    case kPageEnable: EnablePageControls(page, wParam != 0); return TRUE;
    case kPageUnits: ShowUnits(page, state, wParam, lParam); return TRUE;
    case WM_COMMAND: OnCommand(page, state, wParam); return TRUE;
  }
  return FALSE;
}
