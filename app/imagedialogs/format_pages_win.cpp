// The save-format pages: BMP 5001, GIF 5002, JPEG 5003, PNG 5004 and TIFF
// 5007. They write the record at each click, so that a host that never
// stores them still has the user's choice.
#include <windows.h>
#include <commctrl.h>

#include "app/imagedialogs/image_page_procs_win.h"
#include "app/imagedialogs/image_pages_win.h"
#include "app/imagedialogs/page_common_win.h"
#include "app/records/program_records.h"
#include "app/records/record_ranges.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

struct CheckField {
  int control;
  uint8_t ProfileRecord::*field;
};

const CheckField kGifChecks[] = {
    {1055, &ProfileRecord::iGIFLzw},
    {1054, &ProfileRecord::iGIFReduce24},
    {1053, &ProfileRecord::iGIFDither},
    {1056, &ProfileRecord::iGIFWinPal},
};
const CheckField kPngChecks[] = {{1065, &ProfileRecord::iPNGInterlace}};
const CheckField kTiffChecks[] = {{1088, &ProfileRecord::iTIFComp}};

constexpr int kGifReduce = 1054;
constexpr int kGifDither = 1053;
constexpr int kGifWindowsPalette = 1056;

struct JpegMode {
  int control;
  uint8_t mode;
};
const JpegMode kJpegModes[] = {{1193, 0}, {1195, 1}, {1194, 2}};
constexpr int kJpegQualitySlider = 1220;
constexpr int kJpegQualityEdit = 1140;
constexpr int32_t kJpegQualityFallback = 75;

constexpr int kPngCompression = 1101;
constexpr uint16_t kPngCompressionText = 2150;
constexpr int kPngCompressionVariants = kLastPngCompression + 1;

struct CheckList {
  const CheckField* fields;
  size_t count;
  const CheckField* begin() const { return fields; }
  const CheckField* end() const { return fields + count; }
};

template <size_t N>
CheckList ListOf(const CheckField (&fields)[N]) {
  return CheckList{fields, N};
}

void LoadChecks(HWND page, const ProfileRecord& profile, const CheckList& checks) {
  for (const CheckField& check : checks)
    CheckDlgItem(page, check.control, profile.*check.field ? BST_CHECKED : BST_UNCHECKED);
}

// One check box's field (control 0: all of them); false when the control
// is none of the list's.
bool StoreChecks(HWND page, ProfileRecord* profile, const CheckList& checks, int control) {
  for (const CheckField& check : checks) {
    if (control != 0 && check.control != control) continue;
    StoreCheck(page, check.control, &(profile->*check.field));
    if (control != 0) return true;
  }
  return control == 0;
}

// The pages that hold check boxes only; `follow` keeps dependent controls
// in step after a load, a click or an enable.
INT_PTR CheckPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, const CheckList& checks,
                  void (*follow)(HWND page) = nullptr) {
  if (message == WM_INITDIALOG) {
    InitPageState(page, lParam);
    return FALSE;
  }
  if (HandlePageCommon(page, message, wParam, lParam)) return TRUE;
  PageState* state = GetPageState(page);
  if (!state) return FALSE;
  switch (message) {
    case kPageLoad:
      LoadChecks(page, *state->profile, checks);
      if (follow) follow(page);
      return TRUE;
    case kPageStore:
      ClearFieldError();
      StoreChecks(page, state->profile, checks, 0);
      return TRUE;
    case kPageEnable:
      EnablePageControls(page, wParam != 0);
      if (wParam && follow) follow(page);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && StoreChecks(page, state->profile, checks, LOWORD(wParam)) &&
          follow)
        follow(page);
      return TRUE;
  }
  return FALSE;
}

// Dithering and the palette only matter when true colour is reduced.
void FollowGifReduce(HWND page) {
  EnableDlgItem(IsDlgItemChecked(page, kGifReduce) && IsWindowEnabled(GetDlgItem(page, kGifReduce)),
                page, kGifDither, kGifWindowsPalette, 0);
}

void LoadJpeg(HWND page, PageState* state) {
  CFillingScope filling(state);
  for (const JpegMode& mode : kJpegModes)
    CheckDlgItem(page, mode.control, state->profile->iJPGMode == mode.mode ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemInteger(page, kJpegQualityEdit, state->profile->iJPGQuality);
  SendDlgItemMessageA(page, kJpegQualitySlider, TBM_SETPOS, TRUE, state->profile->iJPGQuality);
}

// The quality the edit holds. An empty entry or one that is no number gives
// 75, which is no error (false: the edit does not show it); a number out of
// the range leaves the field-error state set.
bool ReadJpegQuality(HWND page, int32_t* quality) {
  *quality = GetDlgItemInteger(page, kJpegQualityEdit, INT32_MIN, INT32_MAX, true);
  if (gLastStatus != 0) {
    ClearFieldError();
    *quality = kJpegQualityFallback;
    return false;
  }
  if (!InTypedRange(kJpegQualityRange, *quality)) gLastStatus = kStatusFieldNotNumber;
  return true;
}

void OnJpegCommand(HWND page, PageState* state, WPARAM wParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    for (const JpegMode& mode : kJpegModes)
      if (mode.control == id) state->profile->iJPGMode = mode.mode;
  } else if (HIWORD(wParam) == EN_CHANGE && id == kJpegQualityEdit && !state->filling &&
             HasFocus(page, id)) {
    int32_t quality = 0;
    ReadJpegQuality(page, &quality);
    // A number out of the range is left for the store to refuse.
    if (HasFieldError()) return;
    state->profile->iJPGQuality = uint8_t(quality);
    SendDlgItemMessageA(page, kJpegQualitySlider, TBM_SETPOS, TRUE, quality);
  }
}

// An edit the user left alone keeps the record's quality; a typed one that
// is empty or no number becomes 75, which is no error; a number out of the
// range is refused with the box.
void StoreJpeg(HWND page, PageState* state) {
  ClearFieldError();
  if (!WasEdited(page, kJpegQualityEdit)) return;
  int32_t quality = 0;
  const bool shown = ReadJpegQuality(page, &quality);
  if (ShowFieldError(kNumberErrorText, page, kJpegQualityEdit)) return;
  if (!shown) {
    CFillingScope filling(state);
    SetDlgItemInteger(page, kJpegQualityEdit, quality);
  }
  state->profile->iJPGQuality = uint8_t(quality);
  SendDlgItemMessageA(page, kJpegQualitySlider, TBM_SETPOS, TRUE, quality);
}

void OnJpegSlider(HWND page, PageState* state) {
  const int32_t quality = int32_t(SendDlgItemMessageA(page, kJpegQualitySlider, TBM_GETPOS, 0, 0));
  state->profile->iJPGQuality = uint8_t(quality);
  CFillingScope filling(state);
  SetDlgItemInteger(page, kJpegQualityEdit, quality);
}

void FillPngCompression(HWND page) {
  for (int variant = 0; variant < kPngCompressionVariants; ++variant) {
    const char* text = gStringTable.GetText(kPngCompressionText, variant);
    SendDlgItemMessageA(page, kPngCompression, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(text ? text : ""));
  }
}

}  // namespace

INT_PTR CALLBACK BmpPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return CheckPage(page, message, wParam, lParam, CheckList{nullptr, 0});
}

INT_PTR CALLBACK GifPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return CheckPage(page, message, wParam, lParam, ListOf(kGifChecks), FollowGifReduce);
}

INT_PTR CALLBACK TiffPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return CheckPage(page, message, wParam, lParam, ListOf(kTiffChecks));
}

INT_PTR CALLBACK PngPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) FillPngCompression(page);
  if (message == kPageLoad || message == kPageStore) {
    if (PageState* state = GetPageState(page)) {
      if (message == kPageLoad)
        SendDlgItemMessageA(page, kPngCompression, CB_SETCURSEL, state->profile->iPNGCompression, 0);
      else if (const LRESULT chosen = SendDlgItemMessageA(page, kPngCompression, CB_GETCURSEL, 0, 0);
               chosen >= 0)
        state->profile->iPNGCompression = uint8_t(chosen);
    }
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kPngCompression && HIWORD(wParam) == CBN_SELCHANGE) {
    const LRESULT chosen = SendDlgItemMessageA(page, kPngCompression, CB_GETCURSEL, 0, 0);
    if (PageState* state = GetPageState(page); state && chosen >= 0)
      state->profile->iPNGCompression = uint8_t(chosen);
    return TRUE;
  }
  return CheckPage(page, message, wParam, lParam, ListOf(kPngChecks));
}

INT_PTR CALLBACK JpegPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    InitPageState(page, lParam);
    SendDlgItemMessageA(page, kJpegQualitySlider, TBM_SETRANGEMIN, FALSE,
                        LPARAM(kJpegQualityRange.low));
    SendDlgItemMessageA(page, kJpegQualitySlider, TBM_SETRANGEMAX, FALSE,
                        LPARAM(kJpegQualityRange.high));
    SendDlgItemMessageA(page, kJpegQualitySlider, TBM_SETTICFREQ, 10, 0);
    SendDlgItemMessageA(page, kJpegQualityEdit, EM_LIMITTEXT, 3, 0);
    return FALSE;
  }
  if (HandlePageCommon(page, message, wParam, lParam)) return TRUE;
  PageState* state = GetPageState(page);
  if (!state) return FALSE;
  switch (message) {
    case kPageLoad: LoadJpeg(page, state); return TRUE;
    case kPageStore: StoreJpeg(page, state); return TRUE;
    case kPageEnable: EnablePageControls(page, wParam != 0); return TRUE;
    case WM_HSCROLL: OnJpegSlider(page, state); return TRUE;
    case WM_COMMAND: OnJpegCommand(page, state, wParam); return TRUE;
  }
  return FALSE;
}
