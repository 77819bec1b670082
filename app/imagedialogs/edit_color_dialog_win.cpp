// Edit Color: two swatches that take a colour from the screen while the
// left button is dragged from them, the system colour picker with custom
// colours kept for the process, and the components as numbers.
#include "app/imagedialogs/edit_color_dialog_win.h"

#include <commctrl.h>

#include <initializer_list>

#include "app/host/program_dialogs_win.h"
#include "app/imagedialogs/color_pairs.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"
#include "framework/ui/value_items_win.h"

// While this is zero, EditColorProc skips the pickup check, because no message can equal it. Once
// it is set, the message's lParam is taken as the colour for the side that FocusedSide picks.
unsigned guColorPickupMessage = 0;

namespace {

constexpr int kEditColorDialog = 2001;
constexpr char kHelpTopic[] = "Edit_Color.htm";
constexpr int kThisColor = 1213;
constexpr int kAllExceptThis = 1198;
// The same id must be passed to SetWindowSubclass in OnInit and to RemoveWindowSubclass in
// SwatchProc.
constexpr UINT_PTR kSwatchSubclass = 1;

// One side of the pair: its swatch, picker button and component edits
// (red, green, blue).
struct ColorSide {
  int swatch;
  int select;
  int components[3];
};
// ColorOf tells the sides apart by address, so code must pass references to these two constants
// and never copies of them.
const ColorSide kOldSide = {1094, 1026, {1151, 1150, 1149}};
const ColorSide kNewSide = {1095, 1029, {1156, 1155, 1154}};

// The picker's custom colours live as long as the program.
COLORREF gCustomColors[16] = {
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
};

// It lives on EditColorPair's stack, and OnInit stores its address in DWLP_USER. oldOut and newOut
// are written only on OK. filling is true while ShowComponents writes the edits, so their
// EN_CHANGE notifications are not read back.
struct EditColorState {
  WorkingPair pair;
  ColorEntry* oldOut;
  ColorEntry* newOut;
  bool filling;
};

EditColorState* StateOf(HWND dialog) {
  return reinterpret_cast<EditColorState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Any side whose address is not kOldSide's maps to newColor, which includes a copy of kOldSide.
uint32_t* ColorOf(EditColorState* state, const ColorSide& side) {
  return &side == &kOldSide ? &state->pair.oldColor : &state->pair.newColor;
}

// The two flag radio buttons count as the old side, so a pickup that arrives while one of them has
// the focus colours the old swatch. Unknown ids give null.
const ColorSide* SideOfControl(int id) {
  for (const ColorSide* side : {&kOldSide, &kNewSide}) {
    if (id == side->swatch || id == side->select) return side;
    for (int component : side->components)
      if (id == component) return side;
  }
  if (id == kThisColor || id == kAllExceptThis) return &kOldSide;
  return nullptr;
}

void ShowComponents(HWND dialog, EditColorState* state) {
  // SetDlgItemInteger raises EN_CHANGE, and OnComponentChange returns early while this is set.
  state->filling = true;
  for (const ColorSide* side : {&kOldSide, &kNewSide})
    for (int c = 0; c < 3; ++c)
      SetDlgItemInteger(dialog, side->components[c], ColorComponent(*ColorOf(state, *side), c));
  state->filling = false;
}

// A new colour for one side (its flag byte stays), shown everywhere.
void SetSideColor(HWND dialog, const ColorSide& side, COLORREF color) {
  EditColorState* state = StateOf(dialog);
  uint32_t* target = ColorOf(state, side);
  *target = (*target & ~kColorRefMask) | (color & kColorRefMask);
  InvalidateRect(GetDlgItem(dialog, side.swatch), nullptr, FALSE);
  // This rewrites the edits of both sides, not only the edits of the side that changed.
  ShowComponents(dialog, state);
}

void PickWithSystemDialog(HWND dialog, const ColorSide& side) {
  CHOOSECOLORA choose = {};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = dialog;
  // The mask keeps the flag bits out of the value that the picker starts from.
  choose.rgbResult = *ColorOf(StateOf(dialog), side) & kColorRefMask;
  // The picker edits the array in place, so custom colours made here are still there when the
  // picker opens again.
  choose.lpCustColors = gCustomColors;
  choose.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
  if (ChooseColorA(&choose)) SetSideColor(dialog, side, choose.rgbResult);
}

COLORREF ScreenColorUnderCursor() {
  POINT at;
  GetCursorPos(&at);
  HDC screen = GetDC(nullptr);
  const COLORREF color = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return color;
}

// A press on a swatch captures the mouse; while it moves, the swatch takes
// the screen's colour under the pointer.
LRESULT CALLBACK SwatchProc(HWND swatch, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR) {
  HWND dialog = GetParent(swatch);
  const ColorSide* side = SideOfControl(GetDlgCtrlID(swatch));
  // side is null for a control that neither side owns. The cursor is loaded again on each message,
  // and a missing resource only skips SetCursor.
  HCURSOR picker = LoadCursorA(gApp.m_hInstance, MAKEINTRESOURCEA(kEyedropperCursor));
  switch (message) {
    case WM_LBUTTONDOWN:
      SetFocus(swatch);
      SetCapture(swatch);
      if (picker) SetCursor(picker);
      return 0;
    case WM_MOUSEMOVE:
      // Only a drag that began with WM_LBUTTONDOWN on this swatch holds the capture; other moves
      // go to the default procedure.
      if (GetCapture() != swatch || !side) break;
      if (picker) SetCursor(picker);
      SetSideColor(dialog, *side, ScreenColorUnderCursor());
      return 0;
    case WM_LBUTTONUP:
      // The swatch keeps the colour from the last move.
      if (GetCapture() == swatch) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK:
      if (side) PickWithSystemDialog(dialog, *side);
      return 0;
    case WM_NCDESTROY:
      // The subclass is removed before the default procedure runs, while the window still exists.
      RemoveWindowSubclass(swatch, SwatchProc, kSwatchSubclass);
      break;
  }
  return DefSubclassProc(swatch, message, wParam, lParam);
}

void DrawSwatch(HWND dialog, const DRAWITEMSTRUCT* item) {
  const ColorSide* side = SideOfControl(int(item->CtlID));
  if (!side) return;
  // A new brush is made for each paint and deleted right after the fill.
  HBRUSH brush = CreateSolidBrush(*ColorOf(StateOf(dialog), *side) & kColorRefMask);
  FillRect(item->hDC, &item->rcItem, brush);
  DeleteObject(brush);
  FrameRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_WINDOWTEXT));
  if (GetFocus() == item->hwndItem) {
    RECT inner = item->rcItem;
    // The focus rectangle sits 2 pixels inside the frame.
    InflateRect(&inner, -2, -2);
    DrawFocusRect(item->hDC, &inner);
  }
}

// The side whose controls hold the keyboard focus (the old one otherwise).
const ColorSide& FocusedSide(HWND dialog) {
  HWND focus = GetFocus();
  // Only a direct child of the dialog counts. Focus on OK gives null from SideOfControl, and so
  // the old side.
  const ColorSide* side = focus && GetParent(focus) == dialog ? SideOfControl(GetDlgCtrlID(focus))
                                                              : nullptr;
  return side ? *side : kOldSide;
}

void OnInit(HWND dialog, EditColorState* state) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  PrepareDialog(dialog);
  for (const ColorSide* side : {&kOldSide, &kNewSide}) {
    SetWindowSubclass(GetDlgItem(dialog, side->swatch), SwatchProc, kSwatchSubclass, 0);
    for (int component : side->components)
      SendDlgItemMessageA(dialog, component, EM_LIMITTEXT, 3, 0);
  }
  // Any non-zero bit from 24 up selects "all except this".
  const bool except = (state->pair.oldColor >> 24) != 0;
  CheckDlgItem(dialog, except ? kAllExceptThis : kThisColor, BST_CHECKED);
  ShowComponents(dialog, state);
}

void OnComponentChange(HWND dialog, int id) {
  EditColorState* state = StateOf(dialog);
  const ColorSide* side = SideOfControl(id);
  if (state->filling || !side) return;
  for (int c = 0; c < 3; ++c) {
    if (side->components[c] != id) continue;
    // For example, "300" in an edit is outside 0 to 255, so gLastStatus is set and the colour
    // stays unchanged.
    const int32_t value = GetDlgItemInteger(dialog, id, 0, 255, false);
    if (gLastStatus != 0) return;
    uint32_t* color = ColorOf(state, *side);
    *color = WithColorComponent(*color, c, value);
    // Only the swatch is repainted; the edits are left as typed so that the user's entry is not
    // disturbed.
    InvalidateRect(GetDlgItem(dialog, side->swatch), nullptr, FALSE);
  }
}

void OnOk(HWND dialog) {
  EditColorState* state = StateOf(dialog);
  const uint32_t flag = IsDlgItemChecked(dialog, kAllExceptThis) ? 1u : 0u;
  // The flag from the radio buttons replaces every bit above the mask, as 1 or 0 at bit 24, before
  // both outputs are written.
  state->pair.oldColor = (state->pair.oldColor & kColorRefMask) | flag << 24;
  WorkingToPair(state->pair, state->oldOut, state->newOut);
  EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK EditColorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInit(dialog, reinterpret_cast<EditColorState*>(lParam));
    return TRUE;
  }
  // Messages that arrive before WM_INITDIALOG stores the state go unhandled.
  if (!StateOf(dialog)) return FALSE;
  // This is checked before the shared handler, so a pickup always reaches a side.
  if (guColorPickupMessage && message == guColorPickupMessage) {
    SetSideColor(dialog, FocusedSide(dialog), COLORREF(lParam));
    return TRUE;
  }
  INT_PTR result = FALSE;
  if (HandleProgramDialogMessage(dialog, message, wParam, lParam, kHelpTopic, &result))
    return result;
  switch (message) {
    case WM_DRAWITEM:
      DrawSwatch(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: OnOk(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
      }
      if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kOldSide.select)
        PickWithSystemDialog(dialog, kOldSide);
      else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kNewSide.select)
        PickWithSystemDialog(dialog, kNewSide);
      else if (HIWORD(wParam) == EN_CHANGE)
        OnComponentChange(dialog, LOWORD(wParam));
      // Every WM_COMMAND counts as handled, including notifications that none of the branches
      // above takes.
      return TRUE;
  }
  return FALSE;
}

}  // namespace

// state lives only for the modal run. The entries change only if OnOk runs, which happens only on
// an IDOK result.
bool EditColorPair(HWND owner, ColorEntry* oldColor, ColorEntry* newColor) {
  EditColorState state = {PairToWorking(*oldColor, *newColor), oldColor, newColor, false};
  return gApp.RunModalDialog(owner, kEditColorDialog, EditColorProc,
                             reinterpret_cast<LPARAM>(&state)) == IDOK;
}
