// Page 5005: the colour pairs of a profile in an owner-drawn list of two
// columns, edited through Edit Color. The page writes the record as it goes.
#include <windows.h>
#include <commctrl.h>

#include "app/imagedialogs/color_pairs.h"
#include "app/imagedialogs/edit_color_dialog_win.h"
#include "app/imagedialogs/image_page_procs_win.h"
#include "app/imagedialogs/image_pages_win.h"
#include "app/imagedialogs/page_common_win.h"
#include "framework/ui/dialog_helpers_win.h"
#include "framework/ui/report_list_win.h"

namespace {

constexpr int kPairList = 1171;
constexpr int kAddButton = 1000;
constexpr int kEditButton = 1013;
constexpr int kDeleteButton = 1012;
const char* const kColumnTitles[] = {"Old color", "New color"};
constexpr COLORREF kCrossColor = RGB(255, 0, 0);

HWND List(HWND page) { return GetDlgItem(page, kPairList); }

int SelectedPair(HWND page) { return SelectedListRow(List(page)); }

// Rebuilds the list with one row per colour pair. A negative select leaves nothing selected;
// otherwise that row is selected and scrolled into view.
void FillList(HWND page, const ProfileRecord& profile, int select) {
  HWND list = List(page);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // The rows draw themselves: each is there with no text.
  char none[] = "";
  char* cells[1] = {none};
  for (int32_t row = 0; row < ColorPairCount(profile); ++row) AddTextRow(list, row, cells, 1);
  if (select < 0) return;
  SelectListRow(list, select);
  SendMessageA(list, LVM_ENSUREVISIBLE, select, FALSE);
}

// GA_ROOT gives the top-level dialog, so Edit Color is owned by the dialog rather than by the
// child page.
HWND DialogOf(HWND page) { return GetAncestor(page, GA_ROOT); }

void OnAdd(HWND page, ProfileRecord* profile) {
  // The pair count is also the next free slot: with 3 pairs the new pair goes into index 3. At
  // kColorPairs the list is full and Add does nothing.
  const int32_t slot = ColorPairCount(*profile);
  if (slot >= kColorPairs) return;
  // The editor opens on whatever the free slot already holds.
  ColorEntry oldColor = profile->rgbICCol1[slot], newColor = profile->rgbICCol2[slot];
  if (!EditColorPair(DialogOf(page), &oldColor, &newColor)) return;
  // The list is rebuilt, selecting the new row, only when the pair was really added.
  if (AddColorPair(profile, oldColor, newColor)) FillList(page, *profile, slot);
}

void OnEdit(HWND page, ProfileRecord* profile) {
  const int row = SelectedPair(page);
  // Ignores no selection, or a selection beyond the pairs the record holds.
  if (row < 0 || row >= ColorPairCount(*profile)) return;
  ColorEntry oldColor = profile->rgbICCol1[row], newColor = profile->rgbICCol2[row];
  if (!EditColorPair(DialogOf(page), &oldColor, &newColor)) return;
  SetColorPair(profile, row, oldColor, newColor);
  // Rows carry no text, so repainting the list is what shows the edited colours.
  InvalidateRect(List(page), nullptr, TRUE);
}

void OnDelete(HWND page, ProfileRecord* profile) {
  const int row = SelectedPair(page);
  if (row < 0 || ColorPairCount(*profile) == 0) return;
  // The value DeleteColorPair returns becomes the selection after the rebuild; a negative value
  // leaves none selected.
  FillList(page, *profile, DeleteColorPair(profile, row));
}

void FillColor(HDC dc, const RECT& r, const ColorEntry& color) {
  HBRUSH brush = CreateSolidBrush(RGB(color.r, color.g, color.b));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  // The frame in the window text colour gives each swatch a visible edge.
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
}

// "All colours except this one": a red cross over the middle of the old
// colour, as wide as the swatch is high so that it reads as a cross.
void DrawCross(HDC dc, const RECT& r) {
  // The cross is a square centred on the swatch. For a swatch 16 high spanning x 0 to 60, left =
  // (0 + 60 - 16) / 2 = 22, so the cross covers x 22 to 38.
  const int size = r.bottom - r.top;
  const int left = (r.left + r.right - size) / 2;
  // The previous pen is selected back before the new one is deleted, since a GDI object still
  // selected into a DC must not be deleted.
  HPEN pen = CreatePen(PS_SOLID, 2, kCrossColor);
  HGDIOBJ before = SelectObject(dc, pen);
  MoveToEx(dc, left + 1, r.top + 1, nullptr);
  LineTo(dc, left + size - 1, r.bottom - 1);
  MoveToEx(dc, left + size - 2, r.top + 1, nullptr);
  LineTo(dc, left, r.bottom - 1);
  SelectObject(dc, before);
  DeleteObject(pen);
}

void DrawPair(HWND page, const ProfileRecord& profile, const DRAWITEMSTRUCT* item) {
  const int row = int(item->itemID);
  if (row < 0 || row >= ColorPairCount(profile)) return;
  const RECT& r = item->rcItem;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  FillRect(item->hDC, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // The old colour fills the first column. Split is where the second column begins, counted from
  // the row's left edge.
  const int split = r.left + int(SendMessageA(List(page), LVM_GETCOLUMNWIDTH, 0, 0));
  const int second = int(SendMessageA(List(page), LVM_GETCOLUMNWIDTH, 1, 0));
  // The margin grows with row height: a 20-pixel row gives 20 / 8 + 1 = 3 pixels around each
  // swatch.
  const int inset = (r.bottom - r.top) / 8 + 1;
  const RECT oldRect = {r.left + inset, r.top + inset, split - inset, r.bottom - inset};
  const RECT newRect = {split + inset, r.top + inset, split + second - inset, r.bottom - inset};
  FillColor(item->hDC, oldRect, profile.rgbICCol1[row]);
  // A set f flag on the old colour draws the cross over its swatch.
  if (profile.rgbICCol1[row].f) DrawCross(item->hDC, oldRect);
  FillColor(item->hDC, newRect, profile.rgbICCol2[row]);
}

bool OnNotify(HWND page, ProfileRecord* profile, const NMHDR* header) {
  // Only a double-click on the pair list is taken, and it acts as Edit.
  if (header->idFrom != kPairList || header->code != NM_DBLCLK) return false;
  OnEdit(page, profile);
  return true;
}

}  // namespace

INT_PTR CALLBACK ReplaceColorsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    InitPageState(page, lParam);
    AddEqualColumns(List(page), kColumnTitles, 2);
    return FALSE;
  }
  if (message == WM_MEASUREITEM) {
    // Rows as high as the menu bar; this comes while the list is made,
    // before the page has its state.
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = UINT(GetSystemMetrics(SM_CYMENU));
    return TRUE;
  }
  // Common messages come first, so the DPI font change and the freeing of the state happen before
  // the page's own switch.
  if (HandlePageCommon(page, message, wParam, lParam)) return TRUE;
  PageState* state = GetPageState(page);
  if (!state) return FALSE;
  switch (message) {
    case kPageLoad: FillList(page, *state->profile, -1); return TRUE;
    // There is nothing to read back, because each edit was written to the record already. Storing
    // only clears any leftover field error so that the host's OK check passes.
    case kPageStore: ClearFieldError(); return TRUE;
    case kPageEnable:
      EnableDlgItem(wParam != 0, page, kPairList, kAddButton, kEditButton, kDeleteButton, 0);
      return TRUE;
    case WM_DRAWITEM:
      DrawPair(page, *state->profile, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_NOTIFY:
      return OnNotify(page, state->profile, reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kAddButton: OnAdd(page, state->profile); return TRUE;
        case kEditButton: OnEdit(page, state->profile); return TRUE;
        case kDeleteButton: OnDelete(page, state->profile); return TRUE;
      }
      break;
  }
  return FALSE;
}
