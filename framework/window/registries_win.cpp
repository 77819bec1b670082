// The window kit's registries of top-level windows and dock bars, what it
// does to all of them (status texts, frames, the theme and transparency),
// and what the kit below asks of its windows.
#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "framework/text/string_table.h"
#include "framework/draw/font_cache_win.h"
#include "framework/draw/icon_list_win.h"
#include "framework/window/window_kit_win.h"

// The percent is clamped to 0 through 100. 0 removes both layered and click-through styles and
// redraws. Otherwise alpha is (100-percent)*255/100, so 40 gives 153.
void SetWindowTransparency(HWND window, int percent, bool clickThrough) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
  if (percent == 0) {
    SetWindowLongPtrA(window, GWL_EXSTYLE, exStyle & ~LONG_PTR(WS_EX_LAYERED | WS_EX_TRANSPARENT));
    RedrawWindow(window, nullptr, nullptr,
                 RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    return;
  }
  exStyle |= WS_EX_LAYERED;
  // WS_EX_TRANSPARENT lets mouse input pass through the layered window.
  if (clickThrough) exStyle |= WS_EX_TRANSPARENT;
  else exStyle &= ~LONG_PTR(WS_EX_TRANSPARENT);
  SetWindowLongPtrA(window, GWL_EXSTYLE, exStyle);
  SetLayeredWindowAttributes(window, 0, BYTE((100 - percent) * 255 / 100), LWA_ALPHA);
}

namespace {

// Installed as gpfnOwnerDrawWindow. It returns the first registered window's handle, or null.
HWND FirstFrameWindow() { return gWindowKit.FirstWindowHandle(); }

// Gives the position that keeps the windows sorted by id.
int32_t WindowInsertIndex(const CPointerArray& windows, uint16_t id) {
  return SortedInsertIndex(windows.count, id, [&windows](int32_t i) {
    return static_cast<CAppWindow*>(windows.data[i])->id;
  });
}

}  // namespace

CWindowKit::CWindowKit() { gpfnOwnerDrawWindow = FirstFrameWindow; }

int CWindowKit::AddWindow(uint16_t id, WNDPROC procedure, uint16_t titleTextId, uint32_t flags,
                    uint16_t iconId, int x, int y, int width, int height) {
  CAppWindow* window = new CAppWindow;
  const char* title = gStringTable.GetText(titleTextId, 0);
  // The window is inserted before Create and removed again if Create fails. The returned index can
  // shift when later windows are inserted before it.
  int32_t index = PtrArrayInsertAt(&m_aWindows, window, WindowInsertIndex(m_aWindows, id));
  if (index < 0) {
    delete window;
    return -1;
  }
  if (window->Create(id, procedure, title, iconId, flags, x, y, width, height) != 0) {
    PtrArrayRemoveAt(&m_aWindows, index);
    window->Destroy();
    delete window;
    return -1;
  }
  return index;
}

CAppWindow* CWindowKit::GetWindowAt(int index) const {
  if (index < 0 || index >= m_aWindows.count) return nullptr;
  return static_cast<CAppWindow*>(m_aWindows.data[index]);
}

CAppWindow* CWindowKit::FindAppWindowById(uint16_t id) const {
  for (int i = 0; i < m_aWindows.count; ++i)
    if (GetWindowAt(i)->id == id) return GetWindowAt(i);
  return nullptr;
}

// A null handle returns null without scanning. Only windows in this registry are matched.
CAppWindow* CWindowKit::FindAppWindow(HWND window) const {
  if (!window) return nullptr;
  for (int i = 0; i < m_aWindows.count; ++i)
    if (GetWindowAt(i)->hwnd == window) return GetWindowAt(i);
  return nullptr;
}


CAppWindow* CWindowKit::FindParentWindow(HWND window) const {
  // Checks the window itself first, then each ancestor up to the desktop, and returns the first
  // registered one.
  for (HWND w = window; w && w != GetDesktopWindow(); w = GetAncestor(w, GA_PARENT)) {
    CAppWindow* found = FindAppWindow(w);
    if (found) return found;
  }
  return nullptr;
}

HWND CWindowKit::FirstWindowHandle() const {
  CAppWindow* first = GetWindowAt(0);
  return first ? first->hwnd : nullptr;
}

void CWindowKit::ShowOwner(HWND owner) {
  CAppWindow* frame = FindAppWindow(owner);
  // A registered frame is shown through its own Show. Any other window gets a plain ShowWindow.
  if (frame) frame->Show(SW_SHOW, -1);
  else ShowWindow(owner, SW_SHOW);
}

void CWindowKit::RememberLostFocus(HWND control, HWND previous) {
  CAppWindow* frame = FindParentWindow(control);
  // The previous focus is stored on the frame that contains the control.
  if (frame) frame->lostFocus = previous;
}

bool CWindowKit::AreBarSizesLocked(HWND control) const {
  CAppWindow* frame = FindParentWindow(control);
  return frame && (frame->flags & kWindowBarSizesLocked);
}

// Docked, a bar has its frame's DPI, which the frame keeps up to date.
int CWindowKit::DockedBarDpi(const CDockBar* bar) const {
  // Returns 0 for a floating bar, a bar without a frame, or a frame whose DPI is 0.
  return bar->dockSide >= 0 && bar->frame && bar->frame->dpi ? int(bar->frame->dpi) : 0;
}

HWND CWindowKit::BarWindow(const CDockBar* bar) const { return bar->hwnd; }

CAppWindow* CWindowKit::GetForegroundAppWindow() const {
  HWND foreground = GetForegroundWindow();
  DWORD processId = 0;
  GetWindowThreadProcessId(foreground, &processId);
  // A foreground window that belongs to another process gives null.
  return processId == GetCurrentProcessId() ? FindAppWindow(foreground) : nullptr;
}

void CWindowKit::OnWindowActivated(CAppWindow* window, bool active) {
  if (active) m_iActiveWindowId = window->id;
  else if (m_iActiveWindowId == window->id && !m_pOpenPopup) m_iActiveWindowId = -1;
  RepaintFrames();
}

int CWindowKit::AddBar(uint16_t barId, uint16_t frameId, int side, int row, int x, int y, int length,
                 int thickness, uint16_t flags, uint16_t titleId, uint16_t textId,
                 const uint16_t* idList) {
  // The bar is inserted sorted by id before Create, and is removed again on any failure.
  CDockBar* bar = new CDockBar;
  bar->id = barId;
  int32_t position = SortedInsertIndex(m_aBars.count, barId, [this](int32_t i) {
    return static_cast<CDockBar*>(m_aBars.data[i])->id;
  });
  int32_t index = PtrArrayInsertAt(&m_aBars, bar, position);
  if (index < 0) {
    delete bar;
    return -1;
  }
  // With kSameAsId, the bar's own id is also used as its text id.
  uint16_t text = textId == kSameAsId ? barId : textId;
  // Each bar is also registered as a button command under its own id. If either step fails, the
  // insertion is undone.
  if (bar->Create(barId, frameId, side, row, x, y, length, thickness, flags, titleId, idList) != 0 ||
      AddCommand(barId, kItemButton, 0, 0, text, nullptr) < 0) {
    PtrArrayRemoveAt(&m_aBars, index);
    bar->Destroy();
    delete bar;
    return -1;
  }
  return index;
}

CDockBar* CWindowKit::GetBarAt(int index) const {
  if (index < 0 || index >= m_aBars.count) return nullptr;
  return static_cast<CDockBar*>(m_aBars.data[index]);
}

CDockBar* CWindowKit::FindBar(uint16_t id) const {
  for (int i = 0; i < m_aBars.count; ++i)
    if (GetBarAt(i)->id == id) return GetBarAt(i);
  return nullptr;
}

CDockBay* CWindowKit::FindDockBay(uint16_t bayId) const {
  for (int i = 0; i < m_aWindows.count; ++i) {
    for (int side = 0; side < 4; ++side) {
      CDockBay* bay = GetWindowAt(i)->GetBay(side);
      if (bay && bay->code == bayId) return bay;
    }
  }
  return nullptr;
}

void CWindowKit::ShowBar(CDockBar* bar, bool show) {
  if (show) bar->flags |= kBarVisible;
  else bar->flags &= uint16_t(~kBarVisible);
  // Items waiting to be built are built only when the bar is shown.
  if (show) bar->BuildPendingItems();
  CAppWindow* owner = FindAppWindowById(bar->frameId);
  bool frameShown = owner && owner->hwnd && IsWindowVisible(owner->hwnd);
  // A docked bar shows whenever it is shown. A floating bar shows only while its frame is visible.
  // SW_SHOWNA shows without activating.
  if (bar->hwnd) ShowWindow(bar->hwnd, show && (bar->dockSide >= 0 || frameShown) ? SW_SHOWNA : SW_HIDE);
  // Every registered window is laid out again, not only the bar's own frame.
  for (int i = 0; i < m_aWindows.count; ++i) GetWindowAt(i)->Relayout();
  CAppWindow* frame = FindAppWindowById(bar->frameId);
  // The frame gets the show state in wParam and the bar pointer in lParam.
  if (frame && frame->hwnd) SendMessageA(frame->hwnd, MSG_BAR_SHOWN, show, LPARAM(bar));
}

// A bar dragged to a point: the first bay of its frame that takes it
// (top, bottom, left, right) gets it; no bay makes it float there.
void CWindowKit::DockBarAt(CDockBar* bar, POINT topLeft, POINT cursor) {
  CAppWindow* frame = FindAppWindowById(bar->frameId);
  if (!frame) return;
  int hit = -1;
  // Sides are tried in order 0 to 3, and the first bay that reports a hit wins.
  for (int side = 0; side < 4 && hit < 0; ++side) {
    CDockBay* bay = frame->GetBay(side);
    if (bay) hit = bay->HitTestDrop(bar, topLeft, cursor);
  }
  // The floating code is frameId*256 + kBarFloating, so frame 3 gives 768 + kBarFloating.
  if (hit < 0)
    bar->Dock(bar->frameId * 256 + kBarFloating, topLeft.x, topLeft.y, bar->length,
              bar->thickness, bar->dockSide >= 0);
  else if (hit != bar->bayCode)
    bar->Dock(hit, bar->x, bar->y, bar->length, bar->thickness, true);
  for (int i = 0; i < m_aWindows.count; ++i) GetWindowAt(i)->Relayout();
}

void CWindowKit::SetStatusTextF(uint16_t windowId, int part, const char* format, ...) {
  CAppWindow* window = FindAppWindowById(windowId);
  if (!window) return;
  // A null format clears the status part.
  if (!format) {
    window->SetStatusText(part, nullptr);
    return;
  }
  // vsnprintf cuts longer text to 1023 characters plus the terminator.
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  window->SetStatusText(part, text);
}

void CWindowKit::RepaintFrames() {
  for (int i = 0; i < m_aWindows.count; ++i) {
    CAppWindow* window = GetWindowAt(i);
    if (!window->hwnd) continue;
    // Every window and every bar gets WM_NCACTIVATE with wParam 0. Captionless windows also get
    // WM_NCPAINT with wParam 1.
    SendMessageA(window->hwnd, WM_NCACTIVATE, 0, 0);
    if (window->flags & kWindowNoCaption) SendMessageA(window->hwnd, WM_NCPAINT, 1, 0);
  }
  for (int i = 0; i < m_aBars.count; ++i)
    if (GetBarAt(i)->hwnd) SendMessageA(GetBarAt(i)->hwnd, WM_NCACTIVATE, 0, 0);
}

void CWindowKit::SetTheme(int scheme) {
  // Colors and icons are reloaded before the redraw so that it uses them. RDW_UPDATENOW paints
  // each window at once.
  m_state.bColorScheme = uint8_t(scheme);
  LoadThemeColors();
  ReloadIcons();
  const UINT redraw = RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE;
  for (int i = 0; i < m_aWindows.count; ++i)
    if (GetWindowAt(i)->hwnd) RedrawWindow(GetWindowAt(i)->hwnd, nullptr, nullptr, redraw);
  for (int i = 0; i < m_aBars.count; ++i)
    if (GetBarAt(i)->hwnd) RedrawWindow(GetBarAt(i)->hwnd, nullptr, nullptr, redraw);
}
