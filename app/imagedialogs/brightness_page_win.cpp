// Page 5000: brightness, contrast, gamma, saturation and hue, each an edit
// with a slider on the square scale and its icon.
#include <windows.h>
#include <commctrl.h>

#include "app/imagedialogs/image_page_procs_win.h"
#include "app/imagedialogs/image_pages_win.h"
#include "app/imagedialogs/page_common_win.h"
#include "app/imagedialogs/slider_scale.h"
#include "app/records/program_records.h"
#include "app/records/record_ranges.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

struct ColorRow {
  int edit;
  int slider;
  int icon;       // the owner-drawn static
  int iconImage;  // its icon resource
  int8_t ProfileRecord::*field;
};

const ColorRow kRows[] = {
    {1120, 1218, 1301, 102, &ProfileRecord::iIBBrightness},
    {1124, 1219, 1302, 106, &ProfileRecord::iIBContrast},
    {1125, 1220, 1303, 154, &ProfileRecord::iIBGamma},
    {1126, 1221, 1304, 155, &ProfileRecord::iIBSaturation},
    {1127, 1222, 1305, 156, &ProfileRecord::iIBHue},
};

void InitSliders(HWND page) {
  for (const ColorRow& row : kRows) {
    SendDlgItemMessageA(page, row.slider, TBM_SETRANGEMIN, FALSE, kSliderMin);
    SendDlgItemMessageA(page, row.slider, TBM_SETRANGEMAX, FALSE, kSliderMax);
    SendDlgItemMessageA(page, row.slider, TBM_SETTICFREQ, 10, 0);
    SendDlgItemMessageA(page, row.slider, TBM_SETPAGESIZE, 0, 10);
    SendDlgItemMessageA(page, row.edit, EM_LIMITTEXT, 4, 0);
  }
}

void Load(HWND page, PageState* state) {
  CFillingScope filling(state);
  for (const ColorRow& row : kRows) {
    const int32_t value = state->profile->*row.field;
    SetDlgItemInteger(page, row.edit, value);
    SendDlgItemMessageA(page, row.slider, TBM_SETPOS, TRUE, ValueToSlider(value));
  }
}

// The five edits in order; the first invalid one (empty, no number or out
// of the range) stops the store (with the error box unless quiet) and
// leaves the later fields as they were. An edit the user left alone keeps
// the record's value.
void Store(HWND page, PageState* state, bool quiet) {
  ClearFieldError();
  for (const ColorRow& row : kRows) {
    if (!WasEdited(page, row.edit)) continue;
    const double value = ReadRangedField(page, row.edit, kColorAdjustRange, true, true);
    if (HasFieldError()) {
      if (!quiet) ShowFieldError(kNumberErrorText, page, row.edit);
      return;
    }
    state->profile->*row.field = int8_t(value);
  }
}

void OnSlider(HWND page, PageState* state, HWND slider) {
  const int id = GetDlgCtrlID(slider);
  for (const ColorRow& row : kRows) {
    if (row.slider != id) continue;
    const int32_t position = int32_t(SendMessageA(slider, TBM_GETPOS, 0, 0));
    CFillingScope filling(state);
    SetDlgItemInteger(page, row.edit, SliderToValue(position));
    MarkEdited(page, row.edit);
  }
}

// Typing moves the slider; a text that is no number or out of the range
// leaves it where it is.
void OnEditChange(HWND page, PageState* state, int id) {
  if (state->filling || !HasFocus(page, id)) return;
  for (const ColorRow& row : kRows) {
    if (row.edit != id) continue;
    const double value = ReadRangedField(page, id, kColorAdjustRange, true, false);
    if (gLastStatus == 0)
      SendDlgItemMessageA(page, row.slider, TBM_SETPOS, TRUE, ValueToSlider(int32_t(value)));
  }
}

// The icons fill their control's height, rounded down to an even size.
void DrawRowIcon(const DRAWITEMSTRUCT* item) {
  for (const ColorRow& row : kRows) {
    if (int(item->CtlID) != row.icon) continue;
    const RECT& r = item->rcItem;
    const int size = (r.bottom - r.top) & ~1;
    FillRect(item->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    HICON icon = static_cast<HICON>(LoadImageA(gApp.m_hInstance, MAKEINTRESOURCEA(row.iconImage),
                                               IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (!icon) return;
    DrawIconEx(item->hDC, r.left + (r.right - r.left - size) / 2, r.top, icon, size, size, 0,
               nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
}

}  // namespace

INT_PTR CALLBACK BrightnessPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    InitPageState(page, lParam);
    InitSliders(page);
    return FALSE;
  }
  if (HandlePageCommon(page, message, wParam, lParam)) return TRUE;
  PageState* state = GetPageState(page);
  if (!state) return FALSE;
  switch (message) {
    case kPageLoad: Load(page, state); return TRUE;
    case kPageStore: Store(page, state, wParam == kStoreQuietly); return TRUE;
    case kPageEnable: EnablePageControls(page, wParam != 0); return TRUE;
    case WM_HSCROLL:
      if (lParam) OnSlider(page, state, reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_CHANGE) OnEditChange(page, state, LOWORD(wParam));
      return TRUE;
    case WM_DRAWITEM:
      DrawRowIcon(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
  }
  return FALSE;
}
