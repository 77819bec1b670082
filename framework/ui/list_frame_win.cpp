// The list item's frame and list box procedures: layout and scrolling, the
// header's notifications, row painting and the mouse and keys of the rows.
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>

#include "framework/draw/font_cache_win.h"
#include "framework/draw/theme_table.h"
#include "framework/ui/list_columns.h"
#include "framework/ui/list_item_win.h"
#include "framework/ui/ui_kit_win.h"

namespace {

// Theme colours of the rows.
enum : int {
  // Indices passed to GetThemeColor.
  kThemeFace = 0,
  kThemeShadow = 3,
  kThemeText = 4,
  kThemeHighlightText = 5,
  kThemeWindow = 6,
  kThemeSelectedFocused = 11,
  kThemeSelectedUnfocused = 23,
  kThemeFocus = 46,
};

// A column divider is being dragged (one drag at a time in the process).
bool gHeaderTracking = false;

// The header may send either the ANSI or the wide form of a notification code, so both are
// accepted.
bool IsCode(UINT code, UINT ansi, UINT wide) { return code == ansi || code == wide; }

bool SizesLocked(HWND window) {
  return gUiKit.AreBarSizesLocked(window);
}

// Returning 1 to HDN_BEGINTRACK stops the divider drag. That happens when the list's columns are
// fixed or the bar sizes are locked.
LRESULT OnHeaderNotify(CList* list, NMHEADERA* notify) {
  const UINT code = notify->hdr.code;
  if (IsCode(code, HDN_BEGINTRACKA, HDN_BEGINTRACKW)) {
    if (list->fixedColumns || SizesLocked(list->hwnd)) return 1;
    gHeaderTracking = true;
    return 0;
  }
  if (IsCode(code, HDN_ENDTRACKA, HDN_ENDTRACKW)) {
    gHeaderTracking = false;
    return 0;
  }
  const bool changed = IsCode(code, HDN_ITEMCHANGEDA, HDN_ITEMCHANGEDW);
  // While a divider is dragged, both the changing and the changed notifications store the new
  // width as a fraction, so columns follow the mouse live. Only the changed notification tells the
  // owner. Outside a drag, the rows are simply repainted.
  if (changed || IsCode(code, HDN_ITEMCHANGINGA, HDN_ITEMCHANGINGW)) {
    const int column = notify->iItem;
    if (gHeaderTracking && notify->pitem && (notify->pitem->mask & HDI_WIDTH) && column >= 0 &&
        column < list->columns.count && list->frameWidth > 0) {
      // The fraction keeps the dragged width exactly (no rounding here).
      list->columns.data[column].fraction = double(notify->pitem->cxy) / list->frameWidth;
      list->UpdateScrollRange();
      if (changed) list->Notify(kListColumnSized, column);
    }
    InvalidateRect(list->listBox, nullptr, FALSE);
    return 0;
  }
  if (IsCode(code, HDN_ITEMCLICKA, HDN_ITEMCLICKW)) {
    // A click sorts only when a sort column exists and the alternative style is off. Clicking the
    // sorted column again flips 1 to -1. Clicking another column keeps the current direction.
    if (list->sortColumn >= 0 && !list->altSort) {
      const int column = notify->iItem;
      list->SetSortArrow(column, NextSortDirection(list->sortColumn, list->sortDirection, column));
      list->Notify(kListSorted, column);
    }
    return 0;
  }
  // A right click on the sorted column toggles the alternative arrow style and redraws the arrow
  // in the same direction. HDM_HITTEST returns -1 when no item is hit.
  if (code == UINT(NM_RCLICK)) {
    HDHITTESTINFO hit = {};
    GetCursorPos(&hit.pt);
    ScreenToClient(list->header, &hit.pt);
    if (SendMessageA(list->header, HDM_HITTEST, 0, LPARAM(&hit)) >= 0 &&
        hit.iItem == list->sortColumn && list->sortColumn >= 0) {
      list->altSort = !list->altSort;
      list->SetSortArrow(list->sortColumn, list->sortDirection);
    }
    return 0;
  }
  return 0;
}

// Fills the row, sets the colours and the list box font, then has the owner draw the row's
// contents with the list's id. The focus rectangle is drawn last, and only while the list box has
// the focus.
void OnDrawItem(CList* list, DRAWITEMSTRUCT* item) {
  // An itemID of -1 arrives for an empty list box. No row is painted for it.
  if (int(item->itemID) < 0 || list->GetCount() == 0) return;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  COLORREF back, text;
  if (selected) {
    // Selected rows are coloured differently when the list box does not have the focus.
    back = GetThemeColor(list->focused ? kThemeSelectedFocused : kThemeSelectedUnfocused);
    text = GetThemeColor(list->focused ? kThemeHighlightText : kThemeText);
  } else {
    const COLORREF window = GetThemeColor(kThemeWindow);
    // Odd rows are the window colour blended 5% toward the text colour. For example, row 3 is
    // tinted and row 4 is plain.
    back = item->itemID % 2 ? BlendColor(0.05, window, GetThemeColor(kThemeText)) : window;
    text = GetThemeColor(kThemeText);
  }
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(item->hDC, &item->rcItem, brush);
  DeleteObject(brush);
  SetBkColor(item->hDC, back);
  SetTextColor(item->hDC, text);
  SetBkMode(item->hDC, TRANSPARENT);
  // The previous font is selected back after the owner has drawn the row.
  HGDIOBJ font = SelectObject(item->hDC, HFONT(SendMessageA(list->listBox, WM_GETFONT, 0, 0)));
  if (list->owner) SendMessageA(list->owner, WM_DRAWITEM, list->id, LPARAM(item));
  SelectObject(item->hDC, font);
  if ((item->itemState & ODS_FOCUS) && list->focused) DrawFocusRect(item->hDC, &item->rcItem);
}

// Draws a one-pixel frame around the whole window. It uses the focus colour while the list is
// enabled and its list box has the focus, and the shadow colour otherwise.
void OnNcPaint(CList* list) {
  HDC dc = GetWindowDC(list->hwnd);
  RECT rect;
  GetWindowRect(list->hwnd, &rect);
  // GetWindowDC uses coordinates relative to the window's top-left corner.
  OffsetRect(&rect, -rect.left, -rect.top);
  const bool lit = IsWindowEnabled(list->hwnd) && list->focused;
  HBRUSH brush = CreateSolidBrush(GetThemeColor(lit ? kThemeFocus : kThemeShadow));
  FrameRect(dc, &rect, brush);
  DeleteObject(brush);
  ReleaseDC(list->hwnd, dc);
}

void OnHorizontalScroll(CList* list, WPARAM wParam) {
  RECT client;
  GetClientRect(list->hwnd, &client);
  int position = list->scrollX;
  // A line step is one row height and a page is the client width. ScrollTo clamps the result into
  // the valid range.
  switch (LOWORD(wParam)) {
    case SB_LINELEFT: position -= list->rowHeight; break;
    case SB_LINERIGHT: position += list->rowHeight; break;
    case SB_PAGELEFT: position -= client.right; break;
    case SB_PAGERIGHT: position += client.right; break;
    case SB_THUMBTRACK: case SB_THUMBPOSITION: position = HIWORD(wParam); break;
    // Other codes, such as SB_ENDSCROLL, change nothing.
    default: return;
  }
  list->ScrollTo(position);
}

}  // namespace

// The frame's subclass procedure finds its list through the window's user data. Messages it does
// not consume go on to the frame's original procedure.
LRESULT CALLBACK ListFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CList* list = ListFromWindow(window);
  if (!list || !list->frameProc) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_SIZE:
      // While a divider is being dragged, resizing does not reapply fraction-based widths over the
      // header's tracked widths.
      if (!gHeaderTracking) list->LayoutColumns();
      return 0;
    case WM_HSCROLL:
      OnHorizontalScroll(list, wParam);
      return 0;
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->hwndFrom == list->header)
        return OnHeaderNotify(list, reinterpret_cast<NMHEADERA*>(lParam));
      // Notifications from other children go to the original procedure.
      break;
    }
    case WM_COMMAND:
      // Select sends this same WM_COMMAND, so the owner hears of selection changes made by code as
      // well as by the user.
      if (HWND(lParam) == list->listBox && HIWORD(wParam) == LBN_SELCHANGE)
        list->Notify(kListSelection, 0);
      return 0;
    case WM_DRAWITEM:
      OnDrawItem(list, reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_MEASUREITEM:
      // The list box is owner-drawn with fixed height, so every row gets the list's row height.
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = UINT(list->rowHeight);
      return TRUE;
    case WM_COMPAREITEM:
      if (list->sortColumn < 0 || !list->owner) return -1;  // rows stay in the order added
      // When a sort column exists, the owner compares the two rows.
      return SendMessageA(list->owner, WM_COMPAREITEM, wParam, lParam);
    case WM_NCPAINT:
      // Only with the bit that list_item_win.cpp names kListBorder is the border drawn here.
      // Otherwise the default non-client painting runs.
      if (!(list->flags & 0x1000000)) break;
      OnNcPaint(list);
      return 0;
    case WM_ENABLE:
      // Enabling or disabling the frame carries over to both children. The frame is redrawn
      // because the border colour depends on the enabled state.
      EnableWindow(list->header, BOOL(wParam));
      EnableWindow(list->listBox, BOOL(wParam));
      RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
      return 0;
  }
  return CallWindowProcA(list->frameProc, window, message, wParam, lParam);
}

namespace {

// The row under a point of the list box's client area, or -1.
int RowAt(HWND listBox, LPARAM position) {
  const LRESULT hit = SendMessageA(listBox, LB_ITEMFROMPOINT, 0, position);
  if (HIWORD(hit)) return -1;  // below the last row
  const int row = LOWORD(hit);
  // LB_ITEMFROMPOINT can still return an index past the last row, so the count check turns that
  // case into -1.
  return row < int(SendMessageA(listBox, LB_GETCOUNT, 0, 0)) ? row : -1;
}

// Whether the row is the one selected row.
bool IsTheSelectedRow(CList* list, int row) {
  if (row < 0) return false;
  // With multiple selection, the row counts only if it is the single selected row.
  if (!list->multiSelect) return int(SendMessageA(list->listBox, LB_GETCURSEL, 0, 0)) == row;
  int selected = -1;
  return list->GetSelectedRows(1, &selected) == 1 &&
         SendMessageA(list->listBox, LB_GETSELCOUNT, 0, 0) == 1 && selected == row;
}

// The position of the last release on a selected row. It is kept until the slow-click timer fires
// and is shared by every list in the process.
LPARAM gSlowClickPosition = 0;

}  // namespace

// The subclass procedure of the list box. It tracks focus for the row colours and the border,
// paints the background, and lets the owner see keys first. It also reports mouse presses,
// releases and double clicks, and detects a slow second click on the selected row.
LRESULT CALLBACK ListBoxSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CList* list = ListFromWindow(window);
  if (!list || !list->listBoxProc) return DefWindowProcA(window, message, wParam, lParam);
  WNDPROC base = list->listBoxProc;
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // OnDrawItem and OnNcPaint read the focus flag. Every row is repainted because the selection
      // colours change with focus.
      list->focused = message == WM_SETFOCUS;
      list->PaintBorder();
      InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_PAINT:
      if (list->GetCount() > 0) break;
      // An empty list box paints nothing beyond the erased background. Validating the area ends
      // the WM_PAINT.
      ValidateRect(window, nullptr);
      return 0;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window, &client);
      // A disabled frame gives the button-face colour instead of the window colour.
      FillRect(HDC(wParam), &client,
               GetSysColorBrush(IsWindowEnabled(list->hwnd) ? COLOR_WINDOW : COLOR_BTNFACE));
      return 1;
    }
    case WM_KEYDOWN:
      // The owner gets each key first. A reply of 1 means it handled the key, and the list box
      // never sees it.
      if (list->owner &&
          SendMessageA(list->owner, MSG_ITEM_NOTIFY, MAKEWPARAM(list->id, kListKey), LPARAM(wParam)) == 1)
        return 0;
      if (wParam == 'A' && GetKeyState(VK_CONTROL) < 0 && list->multiSelect) {
        // Select(-1, true) sends LB_SETSEL with index -1, which selects every row.
        list->Select(-1, true);
        return 0;
      }
      // Left and Right scroll horizontally, but only while the frame shows its horizontal bar.
      if ((wParam == VK_LEFT || wParam == VK_RIGHT) &&
          (GetWindowLongPtrA(list->hwnd, GWL_STYLE) & WS_HSCROLL)) {
        SendMessageA(list->hwnd, WM_HSCROLL, wParam == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN: {
      // The check is made before the base procedure moves the selection, so it reflects the row
      // that was already selected.
      list->pressOnSelected = IsTheSelectedRow(list, RowAt(window, lParam));
      const LRESULT result = CallWindowProcA(base, window, message, wParam, lParam);
      list->Notify(kListLeftDown, lParam);
      return result;
    }
    case WM_LBUTTONUP:
      // A release after pressing on the already selected row starts a timer of one double-click
      // time. If no double click arrives first, kListSlowClick is reported with this position.
      if (list->pressOnSelected) {
        gSlowClickPosition = lParam;
        SetTimer(window, kListSlowClickTimer, GetDoubleClickTime(), nullptr);
      }
      break;
    case WM_TIMER:
      if (wParam != kListSlowClickTimer) break;
      KillTimer(window, kListSlowClickTimer);
      // A double click in the meantime clears the flag, so no slow click is reported.
      if (list->pressOnSelected) {
        list->pressOnSelected = false;
        list->Notify(kListSlowClick, gSlowClickPosition);
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      list->pressOnSelected = false;
      KillTimer(window, kListSlowClickTimer);
      const LRESULT result = CallWindowProcA(base, window, message, wParam, lParam);
      list->Notify(kListDoubleClick, lParam);
      return result;
    }
    case WM_RBUTTONDOWN: {
      // The base procedure does not see the right press. This handler selects the row itself,
      // which adds the row to the selection in multiple mode and replaces the selection in single
      // mode.
      const int row = RowAt(window, lParam);
      // Below the rows nothing is chosen: the selection is cleared.
      if (row >= 0)
        list->Select(row, true);
      else
        list->Select(-1, false);
      SetFocus(window);
      return 0;
    }
    case WM_RBUTTONUP:
      // Reports the release in list box client coordinates.
      list->Notify(kListRightUp, lParam);
      return 0;
    case WM_NCDESTROY:
      // The timer is stopped before the window goes away.
      KillTimer(window, kListSlowClickTimer);
      break;
  }
  return CallWindowProcA(base, window, message, wParam, lParam);
}
