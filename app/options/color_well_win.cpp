/*
 * Gives a static control the colour well's behaviour by replacing its window procedure. The well's
 * whole state is a 32-bit word kept in GWLP_USERDATA: the low 24 bits hold the colour, and the top
 * byte is compared with kWellFixed and kWellNone. ColorWellWndProc sends painting, the
 * press-drag-release picking sequence and the right-button toggle to the helpers. Every change is
 * written through SetColorWellWord, which also repaints, and is then reported to the parent by
 * Notify. The picking flag is a window property: it is set on button down and removed on release,
 * on loss of capture and on destruction.
 */
#include "app/options/color_well_win.h"

#include <commdlg.h>

#include "app/options/page_rules.h"
#include "app/records/program_records.h"
#include "framework/app/app_win.h"
#include "framework/draw/color.h"

namespace {

constexpr int kPickerCursor = 50105;
constexpr int kCrossPen = 3;
// Set while the left button is held on the well (GWLP_ID is the id; the
// picking state lives in a window property).
constexpr char kPickingProperty[] = "BwWellPicking";

// The converted value is masked to 24 bits, so the kind byte never reaches a brush or the colour
// dialog.
COLORREF WellColor(uint32_t word) { return ColorRefFromWellWord(word) & 0x00FFFFFF; }

void Notify(HWND well) {
  SendMessageA(GetParent(well), WM_COMMAND, WPARAM(GetDlgCtrlID(well)),
               LPARAM(GetColorWellWord(well)));
}

// A new colour keeps the well's kind (fixed or not) and is never none.
void TakeColor(HWND well, COLORREF color) {
  const uint32_t word = GetColorWellWord(well);
  // Any top byte other than kWellFixed, including kWellNone, is dropped, so taking a colour on a
  // well set to none switches none off.
  const uint32_t kind = (word & 0xFF000000u) == kWellFixed ? kWellFixed : 0;
  const uint32_t taken = kind | (WellWordFromColorRef(color & 0x00FFFFFF, false) & 0x00FFFFFF);
  // An unchanged word sends no notification, so dragging across a single colour does not flood the
  // parent.
  if (taken == word) return;
  SetColorWellWord(well, taken);
  Notify(well);
}

void Paint(HWND well) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(well, &paint);
  RECT client;
  GetClientRect(well, &client);
  const uint32_t word = GetColorWellWord(well);
  HBRUSH fill = CreateSolidBrush(WellColor(word));
  FillRect(dc, &client, fill);
  DeleteObject(fill);
  FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // A well set to none still paints its stored colour and then draws the red cross over it.
  if ((word & 0xFF000000u) == kWellNone) {
    HPEN pen = CreatePen(PS_SOLID, kCrossPen, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, client.left, client.top, nullptr);
    LineTo(dc, client.right, client.bottom);
    MoveToEx(dc, client.right, client.top, nullptr);
    LineTo(dc, client.left, client.bottom);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  EndPaint(well, &paint);
}

// The screen's pixel where the mouse moved, while it is outside the well.
void PickScreenColor(HWND well, LPARAM lParam) {
  // Mouse coordinates are signed 16-bit values; the casts keep positions left of or above the well
  // negative while the mouse is captured.
  POINT at = {short(LOWORD(lParam)), short(HIWORD(lParam))};
  RECT client;
  GetClientRect(well, &client);
  // Moves inside the well pick nothing, so a press and release that never leave the well keep the
  // colour and open the dialog.
  if (PtInRect(&client, at)) return;
  ClientToScreen(well, &at);
  HDC screen = GetDC(nullptr);
  const COLORREF color = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  // GetPixel returns CLR_INVALID for a point it cannot read, and such points are ignored.
  if (color != CLR_INVALID) TakeColor(well, color);
}

// The colour dialog, full, from the well's colour, with the program's
// palette as its custom colours (the dialog's changes to them are not kept).
void ChooseWellColor(HWND well) {
  // Each palette entry is masked to 24 bits and converted before it fills a custom colour slot of
  // the dialog.
  COLORREF custom[kPaletteColors];
  for (int i = 0; i < kPaletteColors; ++i)
    custom[i] = ColorToBgr(gOptions.cPalette[i] & 0x00FFFFFF);
  CHOOSECOLORA choose = {};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = GetParent(well);
  choose.rgbResult = WellColor(GetColorWellWord(well));
  choose.lpCustColors = custom;
  choose.Flags = CC_FULLOPEN | CC_RGBINIT | CC_ANYCOLOR;
  if (ChooseColorA(&choose)) TakeColor(well, choose.rgbResult);
}

void ToggleNone(HWND well) {
  const uint32_t word = GetColorWellWord(well);
  // A fixed well cannot be switched to none.
  if ((word & 0xFF000000u) == kWellFixed) return;
  // The toggle keeps the low 24 bits, so switching none off brings back the colour the well had
  // before.
  SetColorWellWord(well, (word & 0x00FFFFFF) | ((word & 0xFF000000u) == kWellNone ? 0 : kWellNone));
  Notify(well);
}

}  // namespace

void AttachColorWell(HWND control, uint32_t word) {
  SetWindowLongPtrA(control, GWLP_WNDPROC, LONG_PTR(ColorWellWndProc));
  SetColorWellWord(control, word);
}

uint32_t GetColorWellWord(HWND control) {
  return uint32_t(GetWindowLongPtrA(control, GWLP_USERDATA));
}

void SetColorWellWord(HWND control, uint32_t word) {
  SetWindowLongPtrA(control, GWLP_USERDATA, LONG_PTR(word));
  InvalidateRect(control, nullptr, TRUE);
}

LRESULT CALLBACK ColorWellWndProc(HWND well, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool picking = GetPropA(well, kPickingProperty) != nullptr;
  switch (message) {
    case WM_PAINT:
      Paint(well);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so the background erase is skipped to avoid flicker.
      return 1;
    case WM_NCHITTEST:
      // A static control can report itself transparent to hit tests; answering HTCLIENT makes sure
      // the well receives mouse messages.
      return HTCLIENT;
    case WM_LBUTTONDOWN:
      // The flag is set before capture is taken, because each later message reads it at the top of
      // this procedure.
      SetPropA(well, kPickingProperty, HANDLE(1));
      SetCapture(well);
      SetCursor(LoadCursorA(gApp.m_hInstance, MAKEINTRESOURCEA(kPickerCursor)));
      return 0;
    case WM_MOUSEMOVE:
      if (picking) PickScreenColor(well, lParam);
      return 0;
    case WM_SETCURSOR:
      // While picking, this keeps the picker cursor that was set on button down, instead of
      // letting the default handling reset it.
      if (picking) return TRUE;
      break;
    case WM_LBUTTONUP: {
      if (!picking) return 0;
      // The flag is removed before ReleaseCapture; releasing capture also sends WM_CAPTURECHANGED,
      // which would remove it as well.
      RemovePropA(well, kPickingProperty);
      ReleaseCapture();
      POINT at = {short(LOWORD(lParam)), short(HIWORD(lParam))};
      RECT client;
      GetClientRect(well, &client);
      // A release outside the well ends a drag pick with no dialog; only a release inside the well
      // opens the colour dialog.
      if (PtInRect(&client, at)) ChooseWellColor(well);
      return 0;
    }
    // Capture lost any other way, for example to another window, ends picking without opening the
    // dialog.
    case WM_CAPTURECHANGED:
      RemovePropA(well, kPickingProperty);
      return 0;
    case WM_RBUTTONDOWN:
      ToggleNone(well);
      return 0;
    case WM_NCDESTROY:
      // The property is removed so that none is left on the destroyed window; the default handling
      // still runs afterwards.
      RemovePropA(well, kPickingProperty);
      break;
  }
  return DefWindowProcA(well, message, wParam, lParam);
}
