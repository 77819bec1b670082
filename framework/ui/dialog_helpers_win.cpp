// The common start of a dialog, its fonts, simple control helpers, centring
// and the modal run.
#include "framework/ui/dialog_helpers_win.h"

#include <cstdarg>

#include "framework/screen/monitors_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/ui/ui_kit_win.h"
#include "framework/ui/window_centring.h"

namespace {

// Marks a title check box that was widened (its user data is unused).
const LONG_PTR kWidenedMark = 0x4F525657;

// The 16-byte buffer cuts longer class names short, so only a class named exactly "Button" (in any
// case) matches.
bool IsButtonClass(HWND window) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof(name));
  return lstrcmpiA(name, "Button") == 0;
}

bool IsCheckBoxStyle(LONG_PTR style) {
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE: return true;
  }
  return false;
}

// Maps both corners from screen coordinates into the dialog's client coordinates, so the positions
// of siblings can be compared.
RECT ChildRect(HWND dialog, HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// A check box that sits in the title of a group box (its left neighbour is
// another button, their tops within half the box's height, and it starts
// within three heights of the neighbour's left edge).
bool IsTitleCheckBox(HWND dialog, HWND child) {
  if (!IsCheckBoxStyle(GetWindowLongPtrA(child, GWL_STYLE))) return false;
  RECT own = ChildRect(dialog, child);
  int height = own.bottom - own.top;
  // Probes one pixel left of the check box at its vertical middle. ChildWindowFromPointEx returns
  // the dialog itself when no visible child is there. For a box 16 high at top 10 beside a group
  // box at top 4, the tops differ by 6, which is within 8, and the left edges may differ by up to
  // 48.
  POINT probe = {own.left - 1, (own.top + own.bottom) / 2};
  HWND neighbour = ChildWindowFromPointEx(dialog, probe, CWP_SKIPINVISIBLE);
  if (!neighbour || neighbour == dialog || neighbour == child || !IsButtonClass(neighbour))
    return false;
  RECT other = ChildRect(dialog, neighbour);
  return abs(own.top - other.top) <= height / 2 && own.left - other.left <= 3 * height;
}

// Carries the state of one enumeration pass: the dialog, the bold font to hand out, and the
// default button's id, or -1 when the dialog has none.
struct FontPass {
  HWND dialog;
  HFONT bold;
  int defaultId;
};

BOOL CALLBACK SetBoldFontProc(HWND child, LPARAM lParam) {
  FontPass* pass = reinterpret_cast<FontPass*>(lParam);
  // EnumChildWindows also reaches grandchildren, so only the dialog's direct button children are
  // changed. Other controls keep their font.
  if (GetParent(child) != pass->dialog || !IsButtonClass(child)) return TRUE;
  LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
  int id = GetDlgCtrlID(child);
  bool bold = id == pass->defaultId || (style & BS_TYPEMASK) == BS_GROUPBOX;
  if (!bold && IsTitleCheckBox(pass->dialog, child)) {
    bold = true;
    // The bold title needs room; widen once, not on every DPI change.
    if (GetWindowLongPtrA(child, GWLP_USERDATA) != kWidenedMark) {
      RECT rect = ChildRect(pass->dialog, child);
      // Widens by a fifth, so 100 pixels become 120. The mark in the user data stops a later call,
      // such as one after a DPI change, from widening the box again.
      SetWindowPos(child, nullptr, 0, 0, (rect.right - rect.left) * 6 / 5, rect.bottom - rect.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      SetWindowLongPtrA(child, GWLP_USERDATA, kWidenedMark);
    }
  }
  // Returning TRUE keeps the enumeration going; the TRUE in WM_SETFONT redraws the control.
  if (bold) SendMessageA(child, WM_SETFONT, WPARAM(pass->bold), TRUE);
  return TRUE;
}

}  // namespace

HFONT SetDialogFont(HWND dialog, int dpi) {
  // Values below 96 are raised to 96.
  if (dpi < 96) dpi = 96;
  HFONT bold = GetAppFont(kFontUIBold, dpi);
  LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  // DM_GETDEFID reports DC_HASDEFID in the high word only when a default button exists; its id is
  // in the low word.
  FontPass pass = {dialog, bold, HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : -1};
  EnumChildWindows(dialog, SetBoldFontProc, LPARAM(&pass));
  return bold;
}

void MoveToSuggestedRect(HWND window, LPARAM lParam) {
  const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
  SetWindowPos(window, nullptr, suggested->left, suggested->top,
               suggested->right - suggested->left, suggested->bottom - suggested->top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT FollowDpiChange(HWND dialog, WPARAM wParam, LPARAM lParam) {
  // Takes the new DPI from the high word of WM_DPICHANGED's wParam. The font is updated before the
  // window takes the rectangle the system suggests in lParam.
  HFONT bold = SetDialogFont(dialog, HIWORD(wParam));
  MoveToSuggestedRect(dialog, lParam);
  return bold;
}

void SetDialogIcon(HWND dialog, HICON icon) {
  if (!icon) return;
  // On the one window: the class is the system's dialog class, which every
  // other dialog of the process shares (file, colour and font dialogs too).
  SendMessageA(dialog, WM_SETICON, ICON_BIG, LPARAM(icon));
  SendMessageA(dialog, WM_SETICON, ICON_SMALL, LPARAM(icon));
}

HFONT PrepareDialog(HWND dialog) {
  HFONT bold = SetDialogFont(dialog, int(GetWindowDpi(dialog)));
  // Uses icon resource 1 of the UI kit's instance.
  SetDialogIcon(dialog, LoadIconA(gUiKit.m_hInstance, MAKEINTRESOURCEA(1)));
  SetFocus(dialog);
  CenterWindow(dialog, nullptr, nullptr);
  KeepOnTopOfParent(dialog);
  return bold;
}

void EnableDlgItem(bool enable, HWND dialog, int id, ...) {
  va_list ids;
  va_start(ids, id);
  // The id list must end with a value of 0 or below, as in EnableDlgItem(false, dialog, 101, 102,
  // 0); without it, va_arg reads past the arguments.
  for (int current = id; current > 0; current = va_arg(ids, int))
    EnableWindow(GetDlgItem(dialog, current), enable);
  va_end(ids);
}

bool IsDlgItemChecked(HWND dialog, int id) {
  // An indeterminate three-state box counts as not checked.
  return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckDlgItem(HWND dialog, int id, int state) {
  SendDlgItemMessageA(dialog, id, BM_SETCHECK, WPARAM(state), 0);
}

void FocusDlgItem(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  SetFocus(control);
  // Selects all of the text, so typing replaces the old value.
  SendMessageA(control, EM_SETSEL, 0, -1);
}

void CenterWindow(HWND window, RECT* rect, HWND reference) {
  // With no reference given, the window centres over its parent, or over the desktop when it has
  // no parent.
  if (!reference) reference = GetParent(window);
  if (!reference) reference = GetDesktopWindow();
  RECT own;
  if (rect) own = *rect;
  else GetWindowRect(window, &own);
  RECT area;
  GetWindowRect(reference, &area);
  RECT monitor;
  // The monitor is chosen from the reference window's top-left corner.
  GetMonitorRect(area.left, area.top, &monitor, false);
  POINT at = CenterRectOver(own, area, monitor);
  // With a rectangle given, only its left and top are set and the window is not moved; right and
  // bottom stay as they were.
  if (rect) {
    rect->left = at.x;
    rect->top = at.y;
    return;
  }
  SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool KeepOnTopOfParent(HWND window) {
  HWND parent = GetParent(window);
  // Acts only when the parent is topmost, so the dialog is not hidden behind it; SWP_NOOWNERZORDER
  // leaves the owner's place in the z-order as it is.
  if (!parent || !(GetWindowLongPtrA(parent, GWL_EXSTYLE) & WS_EX_TOPMOST)) return false;
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  return true;
}

INT_PTR CUiKit::RunModalDialog(HWND owner, int dialogId, DLGPROC procedure, LPARAM parameter) {
  if (owner) {
    ShowOwner(owner);
    SetForegroundWindow(owner);
  }
  // EnterModal(false) runs after DialogBoxParamA returns, whatever the result, including -1 when
  // the dialog could not be created.
  EnterModal(true);
  INT_PTR result = DialogBoxParamA(m_hInstance, MAKEINTRESOURCEA(dialogId), owner, procedure,
                                   parameter);
  EnterModal(false);
  return result;
}
