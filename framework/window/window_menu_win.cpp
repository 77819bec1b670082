// The window menu: its entries and their states, what each command does,
// restyling, the colour and font dialogs and the restart question.
#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "framework/screen/monitors_win.h"
#include "framework/draw/draw_helpers_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/window/app_window_win.h"
#include "framework/window/dock_bar_win.h"
#include "framework/window/window_kit_win.h"

namespace {

// Command ids of the window menu. Three runs are used by arithmetic: kCmdSchemeNone + s for
// schemes 0-2, kCmdTransparencyOff + i for 0-90 percent in tens, and
// kCmdColorBackground..kCmdColorHighlightText as colour entries 0-3 that index kCustomSlot.
enum : uint16_t {
  kCmdTopmost = 61712, kCmdTaskbar = 61713, kCmdCaption = 61728, kCmdCaptionNormal = 61729,
  kCmdCaptionSmall = 61730, kCmdCaptionNone = 61731, kCmdBorderless = 61732, kCmdColor = 61744,
  kCmdSchemeNone = 61745, kCmdSchemeDefault = 61746, kCmdSchemeCustom = 61747,
  kCmdColorBackground = 61748, kCmdColorHighlightText = 61751, kCmdFont = 61760,
  kCmdFontDefault = 61761, kCmdFontCustom = 61762, kCmdLock = 61776, kCmdLockBarPositions = 61777,
  kCmdLockBarSizes = 61778, kCmdLockPosition = 61779, kCmdLockSize = 61780, kCmdLockAll = 61781,
  kCmdResolution = 61782, kCmdTransparency = 61792, kCmdTransparencyOff = 61793,
  kCmdTransparency90 = 61802, kCmdGhost = 61803,
};
constexpr uint16_t kRestartQuestion = 61451;

// Custom colour slots of the four colour entries.
const int kCustomSlot[4] = {kCustomBackground, kCustomFocus, kCustomText, kCustomHighlightText};

// Kept at namespace scope, so the colour dialog shows the custom colours picked earlier in the
// same run.
COLORREF gDialogCustomColors[16];  // the colour dialog's own 16 custom colours

// The stored scheme wins; only the kSchemeUnset value falls back to the font cache's scheme.
int CurrentScheme() {
  int scheme = gWindowKit.m_state.bColorScheme;
  return scheme == kSchemeUnset ? FontCache().scheme : scheme;
}

// Only an answer of 1 counts as yes; any other result, a failure included, counts as no.
bool AskRestart(HWND owner) {
  return gWindowKit.ShowMessageText(owner, gWindowKit.m_szProductName, kRestartQuestion, 0, 0x328, 0) == 1;
}

// `entry` is 0-3 and picks the custom slot. The dialog opens on the stored value's low 24 bits.
// EnterModal brackets it. A cancelled dialog changes nothing. On OK the slot is written and the
// custom scheme is applied, so the new colour shows at once.
void ChooseCustomColor(HWND owner, int entry) {
  uint32_t& stored = gWindowKit.m_state.aulThemeValues[kCustomSlot[entry]];
  CHOOSECOLORA choose = {};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = owner;
  choose.rgbResult = stored & 0xFFFFFF;
  choose.lpCustColors = gDialogCustomColors;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
  gWindowKit.EnterModal(true);
  BOOL chosen = ChooseColorA(&choose);
  gWindowKit.EnterModal(false);
  if (!chosen) return;
  stored = choose.rgbResult;
  gWindowKit.SetTheme(kSchemeCustom);
}

// Sizes are pixels at 96 DPI; the dialog speaks points at the screen's DPI.
bool ChooseCustomFont(HWND owner) {
  HDC screen = GetDC(nullptr);
  int screenDpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  int size = gWindowKit.m_state.iFontSize > 0 ? gWindowKit.m_state.iFontSize : kDefaultUISize;
  LOGFONTA font = {};
  // A negative height asks for the character height. Example: 13 px shown on a 144 DPI screen
  // gives -MulDiv(13, 144, 96) = -20, since 19.5 rounds up.
  font.lfHeight = -MulDiv(size, screenDpi, 96);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  snprintf(font.lfFaceName, sizeof(font.lfFaceName), "%s",
           gWindowKit.m_state.szFontFace[0] ? gWindowKit.m_state.szFontFace : "MS Shell Dlg");
  CHOOSEFONTA choose = {};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = owner;
  choose.lpLogFont = &font;
  choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
  gWindowKit.EnterModal(true);
  BOOL chosen = ChooseFontA(&choose);
  gWindowKit.EnterModal(false);
  if (!chosen) return false;
  snprintf(gWindowKit.m_state.szFontFace, sizeof(gWindowKit.m_state.szFontFace), "%s", font.lfFaceName);
  // iPointSize is in tenths of a point, so 720 tenths map to 96 px. Example: 100 (10 pt) gives 13
  // px. A zero size keeps the old size, but the face has already been stored.
  if (choose.iPointSize > 0) gWindowKit.m_state.iFontSize = MulDiv(choose.iPointSize, 96, 720);
  return true;
}

}  // namespace

// Fills menuIds with this window's bars (each checked when visible), then a separator only if
// there was a bar, then the seven fixed entries and kListEnd. It then brings every submenu entry's
// check and enable state into line with the window's flags and the shared state. It returns
// menuIds itself.
const uint16_t* CAppWindow::UpdateBarCommands() {
  int n = 0;
  bool anyBar = false;
  const int fixedCount = 8;  // separator, seven entries; the end mark follows
  // n stops at kWindowMenuIds - 9, which leaves room for the separator, the seven fixed ids and
  // the end mark.
  for (int i = 0; i < gWindowKit.GetBarCount() && n < kWindowMenuIds - fixedCount - 1; ++i) {
    CDockBar* bar = gWindowKit.GetBarAt(i);
    if (bar->frameId != id) continue;
    menuIds[n++] = bar->id;
    gWindowKit.CheckCommand(bar->id, bar->IsVisible());
    anyBar = true;
  }
  if (anyBar) menuIds[n++] = kSeparatorCommand;
  for (uint16_t fixed : {kCmdTopmost, kCmdTaskbar, kCmdCaption, kCmdColor, kCmdFont, kCmdLock,
                         kCmdTransparency})
    menuIds[n++] = fixed;
  menuIds[n] = kListEnd;
  gWindowKit.CheckCommand(kCmdTopmost, flags & kWindowTopmost);
  gWindowKit.CheckCommand(kCmdTaskbar, flags & kWindowTaskbarButton);
  // A normal caption means that none of the caption bits is set.
  gWindowKit.CheckCommand(kCmdCaptionNormal, !(flags & kWindowCaptionBits));
  gWindowKit.CheckCommand(kCmdCaptionSmall, flags & kWindowSmallCaption);
  gWindowKit.CheckCommand(kCmdCaptionNone, flags & kWindowNoCaption);
  gWindowKit.CheckCommand(kCmdBorderless, flags & kWindowBorderless);
  int scheme = CurrentScheme();
  for (int s = 0; s < 3; ++s) gWindowKit.CheckCommand(uint16_t(kCmdSchemeNone + s), scheme == s);
  bool customFace = gWindowKit.m_state.szFontFace[0] != 0;
  gWindowKit.CheckCommand(kCmdFontDefault, !customFace);
  gWindowKit.CheckCommand(kCmdFontCustom, customFace);
  gWindowKit.CheckCommand(kCmdLockBarPositions, flags & kWindowBarPositionsLocked);
  gWindowKit.CheckCommand(kCmdLockBarSizes, flags & kWindowBarSizesLocked);
  // Without bars of its own, the window greys out the two bar-lock entries.
  gWindowKit.EnableCommand(kCmdLockBarPositions, anyBar);
  gWindowKit.EnableCommand(kCmdLockBarSizes, anyBar);
  gWindowKit.CheckCommand(kCmdLockPosition, flags & kWindowPositionLocked);
  gWindowKit.CheckCommand(kCmdLockSize, flags & kWindowSizeLocked);
  // Checked only when all lock bits are set, not just some of them.
  gWindowKit.CheckCommand(kCmdLockAll, (flags & kWindowAllLocks) == kWindowAllLocks);
  gWindowKit.CheckCommand(kCmdResolution, flags & kWindowKeepOnRescale);
  // Only a value that is a multiple of 10 from 0 to 90 checks one entry; any other value checks
  // none.
  for (int i = 0; i <= 9; ++i)
    gWindowKit.CheckCommand(uint16_t(kCmdTransparencyOff + i), transparency == 10 * i);
  gWindowKit.EnableCommand(kCmdGhost, transparency > 0);
  gWindowKit.CheckCommand(kCmdGhost, ghost);
  return menuIds;
}

// Hides the window and its undocked bars (negative dockSide) while the styles are swapped.
// `restyling` stays set throughout. The new styles come from GetStyles. SWP_FRAMECHANGED makes the
// system recompute the frame for the new styles. Relayout runs only after `restyling` is cleared.
void CAppWindow::Restyle() {
  if (!hwnd) return;
  restyling = true;
  bool visible = IsWindowVisible(hwnd) != 0;
  if (visible) {
    ShowWindow(hwnd, SW_HIDE);
    for (int i = 0; i < gWindowKit.GetBarCount(); ++i) {
      CDockBar* bar = gWindowKit.GetBarAt(i);
      if (bar->frameId == id && bar->dockSide < 0 && bar->hwnd) ShowWindow(bar->hwnd, SW_HIDE);
    }
  }
  DWORD style, exStyle;
  GetStyles(&style, &exStyle);
  style &= ~DWORD(WS_MAXIMIZE);  // ShowWindow decides
  // The layered and transparent bits are read before the ex-style is overwritten, so the current
  // transparency survives the swap.
  LONG_PTR layered = GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT);
  SetWindowLongPtrA(hwnd, GWL_STYLE, LONG_PTR(style));
  SetWindowLongPtrA(hwnd, GWL_EXSTYLE, LONG_PTR(exStyle) | layered);
  SendMessageA(hwnd, MSG_STYLE_CHANGED, style, exStyle);
  ApplyTransparency();
  // WM_SHOWWINDOW brings the floating bars back; `shown` stays as it was.
  if (visible) ShowWindow(hwnd, (flags & kWindowMaximized) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  restyling = false;
  Relayout();
}

// Only the bits in kWindowCaptionBits are taken from `bits`; 0 selects the normal caption.
void CAppWindow::SetCaptionStyle(uint32_t bits) {
  flags = (flags & ~kWindowCaptionBits) | (bits & kWindowCaptionBits);
  Restyle();
}

void CAppWindow::ToggleFlag(uint32_t bit) {
  flags ^= bit;
  Relayout();
}

void CAppWindow::SetLock(uint32_t bit, bool on) {
  if (on) flags |= bit;
  else flags &= ~bit;
  Relayout();
}

// True when the command was handled here; false lets the caller pass it on. Fixed ids are tried
// first, then the transparency and colour runs, then this window's bar ids. Topmost only changes
// the z-order, while the taskbar button needs a full Restyle.
bool CAppWindow::OnCommand(uint16_t command) {
  switch (command) {
    case kCmdTopmost:
      flags ^= kWindowTopmost;
      SetWindowPos(hwnd, (flags & kWindowTopmost) ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return true;
    case kCmdTaskbar:
      flags ^= kWindowTaskbarButton;
      Restyle();
      return true;
    case kCmdCaptionNormal: SetCaptionStyle(0); return true;
    case kCmdCaptionSmall: SetCaptionStyle(kWindowSmallCaption); return true;
    case kCmdCaptionNone: SetCaptionStyle(kWindowNoCaption); return true;
    case kCmdBorderless: SetCaptionStyle(kWindowBorderless); return true;
    case kCmdSchemeNone: case kCmdSchemeDefault: case kCmdSchemeCustom:
      // This maps to scheme 0, 1 or 2.
      gWindowKit.SetTheme(command - kCmdSchemeNone);
      return true;
    case kCmdFontDefault:
      // The face is cleared only after the user agrees to restart, so a refusal keeps the custom
      // font.
      if (gWindowKit.m_state.szFontFace[0] && AskRestart(hwnd)) {
        gWindowKit.m_state.szFontFace[0] = 0;
        gWindowKit.RequestRestart();
      }
      return true;
    case kCmdFontCustom:
      // ChooseCustomFont has already stored the face and size, so refusing the restart still
      // leaves them stored.
      if (ChooseCustomFont(hwnd) && AskRestart(hwnd)) gWindowKit.RequestRestart();
      return true;
    case kCmdLockBarPositions: ToggleFlag(kWindowBarPositionsLocked); return true;
    case kCmdLockBarSizes: ToggleFlag(kWindowBarSizesLocked); return true;
    case kCmdLockPosition: ToggleFlag(kWindowPositionLocked); return true;
    case kCmdLockSize: ToggleFlag(kWindowSizeLocked); return true;
    case kCmdLockAll: {
      // With all four locks set the command clears them all; otherwise it sets them all. Each
      // SetLock call relays out.
      bool all = (flags & kWindowAllLocks) == kWindowAllLocks;
      for (uint32_t bit : {kWindowBarPositionsLocked, kWindowBarSizesLocked,
                           kWindowPositionLocked, kWindowSizeLocked})
        SetLock(bit, !all);
      return true;
    }
    // Stored only; nothing is relaid out.
    case kCmdResolution: flags ^= kWindowKeepOnRescale; return true;
    case kCmdGhost: SetGhost(!ghost); return true;
  }
  // Example: 61796 gives 10 * 3 = 30 percent.
  if (command >= kCmdTransparencyOff && command <= kCmdTransparency90) {
    SetTransparency(10 * (command - kCmdTransparencyOff));
    return true;
  }
  if (command >= kCmdColorBackground && command <= kCmdColorHighlightText) {
    ChooseCustomColor(hwnd, command - kCmdColorBackground);
    return true;
  }
  // Any remaining id is tried as a bar id. A bar that belongs to another window is left alone, and
  // the command reports unhandled.
  CDockBar* bar = gWindowKit.FindBar(command);
  if (bar && bar->frameId == id) {
    gWindowKit.ShowBar(bar, !bar->IsVisible());
    return true;
  }
  return false;
}

// Draws the swatch of a colour entry and returns 0 for any other key. With no DC or an empty
// rectangle the call is a measuring request and answers 16 by 16. Otherwise it draws a black frame
// inset by 4 and fills inside it, inset by 1 more, with the slot's colour.
LRESULT DrawWindowMenuSwatch(HDC dc, DrawIconRecord* record) {
  if (!record || record->key < kCmdColorBackground || record->key > kCmdColorHighlightText)
    return 0;
  RECT& rect = record->rect;
  if (!dc || rect.right <= rect.left || rect.bottom <= rect.top) {
    rect.right = rect.left + 16;
    rect.bottom = rect.top + 16;
    return 1;
  }
  RECT frame, fill;
  DeflateRectBy(rect, &frame, 4);
  FrameRectColor(dc, frame, RGB(0, 0, 0));
  DeflateRectBy(frame, &fill, 1);
  uint32_t colour = gWindowKit.m_state.aulThemeValues[kCustomSlot[record->key - kCmdColorBackground]];
  FillRectColor(dc, fill, colour & 0xFFFFFF);
  return 1;
}

// Only this window's undocked bars that have a window are checked. Those that overlap no monitor
// are moved onto the nearest one, and the new corner is written back to the bar.
void FitFloatingBarsOnMonitors(CAppWindow* window) {
  for (int i = 0; i < gWindowKit.GetBarCount(); ++i) {
    CDockBar* bar = gWindowKit.GetBarAt(i);
    if (bar->frameId != window->id || bar->dockSide >= 0 || !bar->hwnd) continue;
    RECT rect;
    GetWindowRect(bar->hwnd, &rect);
    if (!FitRectOnMonitors(gMonitorLayout, &rect)) continue;
    SetWindowPos(bar->hwnd, nullptr, rect.left, rect.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    bar->x = int16_t(rect.left);
    bar->y = int16_t(rect.top);
  }
}
