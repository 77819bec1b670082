/*
 * Per-page state lives in the window's DWLP_USER slot. InitPageState allocates it at
 * WM_INITDIALOG, later helpers read it through GetPageState, and HandlePageCommon frees it at
 * WM_NCDESTROY. Every reader checks for null, which a failed nothrow allocation stores.
 */
#include "app/imagedialogs/page_common_win.h"

#include <cfloat>
#include <new>

#include "app/imagedialogs/image_pages_win.h"
#include "app/records/record_ranges.h"
#include "framework/screen/monitors_win.h"
#include "framework/ui/dialog_helpers_win.h"

PageState* InitPageState(HWND page, LPARAM profile) {
  PageState* state = new (std::nothrow) PageState;
  if (state) state->profile = reinterpret_cast<ProfileRecord*>(profile);
  SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  PrepareDialog(page);
  return state;
}

PageState* GetPageState(HWND page) {
  return reinterpret_cast<PageState*>(GetWindowLongPtrA(page, DWLP_USER));
}

bool HandlePageCommon(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  PageState* state = GetPageState(page);
  switch (message) {
    case WM_COMMAND:
      // The filling flag is passed along so that the touched set can tell the page's own writes
      // from the user's typing.
      if (state) NoteControlChange(&state->touched, page, wParam, lParam, state->filling);
      return false;  // the page acts on the change itself
    case kPageLoad:
      // Loading rewrites every edit from the record, so the touched marks start empty again.
      if (state) state->touched.Clear();
      return false;
    case WM_DPICHANGED:
      SetDialogFont(page, HIWORD(wParam));
      return true;
    case WM_DPICHANGED_AFTERPARENT:
      SetDialogFont(page, int(GetWindowDpi(page)));
      return true;
    case WM_NCDESTROY:
      delete state;
      // Clearing the slot keeps any message after WM_NCDESTROY from reaching the freed state.
      SetWindowLongPtrA(page, DWLP_USER, 0);
      return false;
  }
  return false;
}

namespace {

BOOL CALLBACK EnableChild(HWND child, LPARAM enable) {
  EnableWindow(child, enable != 0);
  return TRUE;
}

}  // namespace

void EnablePageControls(HWND page, bool enable) {
  EnumChildWindows(page, EnableChild, enable ? 1 : 0);
}

bool HasFocus(HWND page, int control) {
  HWND window = GetDlgItem(page, control);
  return window && GetFocus() == window;
}

bool WasEdited(HWND page, int edit) {
  const PageState* state = GetPageState(page);
  return state && state->touched.IsMarked(edit);
}

void MarkEdited(HWND page, int edit) {
  if (PageState* state = GetPageState(page)) state->touched.Mark(edit, true);
}

double ReadRangedField(HWND page, int edit, const RecordRange& range, bool whole, bool strict) {
  const double value = whole ? double(GetDlgItemInteger(page, edit, INT32_MIN, INT32_MAX, strict))
                             : GetDlgItemDouble(page, edit, -DBL_MAX, DBL_MAX, strict);
  // An empty field ignores the value read and keeps the empty status for the caller to clear or
  // report.
  if (gLastStatus == kStatusFieldEmpty) return range.low;
  // Only a clean read is range-checked. With a range of 1 to 1000, a typed 5000 takes the
  // not-a-number status and is refused like text.
  if (gLastStatus == 0 && !InTypedRange(range, value)) gLastStatus = kStatusFieldNotNumber;
  return value;
}
