// The framework window: creation, placement, layout between the bays,
// showing, focus, status texts and the busy overlay.
#include "framework/window/app_window_win.h"

#include <cstring>

#include "framework/text/string_table.h"
#include "framework/settings/data_files.h"
#include "framework/screen/monitors_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/ui/menu_item_win.h"
#include "framework/window/dock_bar_win.h"
#include "framework/window/window_kit_win.h"

namespace {

// The frame class gets the framework procedure; the busy class has only the default procedure and
// the wait cursor, so the pointer shows busy wherever the overlay covers the client area.
constexpr char kWindowClass[] = "ORVWindow";
constexpr char kBusyClass[] = "ORVBusy";
// String table id whose entry 0 is the first text of status parts -3 and -2 in Create.
constexpr uint16_t kReadyText = 61444;

// Runs on every Create. A second RegisterClassA of the same name fails and the failure is ignored,
// so the class keeps the large icon of the first window that registered it.
void RegisterWindowClasses(uint16_t iconId) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = AppWindowWndProc;
  windowClass.hInstance = gWindowKit.m_hInstance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIconA(gWindowKit.m_hInstance, MAKEINTRESOURCEA(iconId));
  windowClass.lpszClassName = kWindowClass;
  RegisterClassA(&windowClass);  // a second window finds it registered
  WNDCLASSA busyClass = {};
  busyClass.lpfnWndProc = DefWindowProcA;
  busyClass.hInstance = gWindowKit.m_hInstance;
  busyClass.hCursor = LoadCursor(nullptr, IDC_WAIT);
  busyClass.lpszClassName = kBusyClass;
  RegisterClassA(&busyClass);
}

// The object pointer that AppWindowWndProc stores at WM_NCCREATE; null for messages that arrive
// before it, such as WM_GETMINMAXINFO, which the procedure then passes to DefWindowProcA.
CAppWindow* WindowOf(HWND window) {
  return reinterpret_cast<CAppWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The floating bars of a window: overlay, transparency and showing follow
// the frame.
template <class Action>
void ForFloatingBars(const CAppWindow* window, Action action) {
  // A bar belongs to this window when its frameId equals the window's id; a negative dockSide
  // marks it floating, and bars with no window yet are passed over.
  for (int i = 0; i < gWindowKit.GetBarCount(); ++i) {
    CDockBar* bar = gWindowKit.GetBarAt(i);
    if (bar->frameId == window->id && bar->dockSide < 0 && bar->hwnd) action(bar);
  }
}

// The same filter as ForFloatingBars, but for bars docked on a side (dockSide 0 or above).
template <class Action>
void ForDockedBars(const CAppWindow* window, Action action) {
  for (int i = 0; i < gWindowKit.GetBarCount(); ++i) {
    CDockBar* bar = gWindowKit.GetBarAt(i);
    if (bar->frameId == window->id && bar->dockSide >= 0 && bar->hwnd) action(bar);
  }
}

// One slot more than CollectFocusable fills (255 at most), so MoveFocus can always put a null
// after the last window.
struct FocusList {
  HWND windows[256];
  int count;
};

// EnumChildWindows visits every descendant, not only direct children, in its own order. Visible,
// enabled tab stops are kept; the TRUE return goes on enumerating even once the list is full.
BOOL CALLBACK CollectFocusable(HWND child, LPARAM lParam) {
  FocusList* list = reinterpret_cast<FocusList*>(lParam);
  LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
  if ((style & WS_TABSTOP) && IsWindowVisible(child) && IsWindowEnabled(child) &&
      list->count < 255)
    list->windows[list->count++] = child;
  return TRUE;
}

}  // namespace

CAppWindow::CAppWindow() { menuIds[0] = 0xFFFF; }

// Destroy checks every handle and pointer before freeing it, so a window whose Create failed
// halfway, or one already destroyed, is cleaned up without harm.
CAppWindow::~CAppWindow() { Destroy(); }

// Borderless overrides sizing and caption: kWindowSizable plus kWindowBorderless yields only
// WS_POPUP, WS_CLIPSIBLINGS, WS_CLIPCHILDREN and WS_SYSMENU. The extended styles do not depend on
// borderless.
void CAppWindow::GetStyles(DWORD* style, DWORD* exStyle) const {
  DWORD s = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU;
  bool borderless = flags & kWindowBorderless;
  if (!borderless) s |= WS_DLGFRAME;
  if ((flags & kWindowSizable) && !borderless) s |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  if (!(flags & kWindowNoCaption) && !borderless) s |= WS_CAPTION;
  if (flags & kWindowMaximized) s |= WS_MAXIMIZE;
  DWORD e = 0;
  if (flags & kWindowTaskbarButton) e |= WS_EX_APPWINDOW;
  if (flags & kWindowSmallCaption) e |= WS_EX_TOOLWINDOW;
  if (flags & kWindowTopmost) e |= WS_EX_TOPMOST;
  if (flags & kWindowAcceptsFiles) e |= WS_EX_ACCEPTFILES;
  *style = s;
  *exStyle = e;
}

// Placement is built in steps: the arguments, the defaults for this id against the monitor
// rectangle, then the record stored under "(ORV)Win" and this id once state is loaded. Every
// failure returns kStatusWindowFailed and leaves the partly created parts for Destroy.
int CAppWindow::Create(uint16_t windowId, WNDPROC procedure, const char* title, uint16_t iconId,
                       uint32_t windowFlags, int x, int y, int width, int height) {
  RegisterWindowClasses(iconId);
  id = windowId;
  RECT monitor;
  GetMonitorRect(0, 0, &monitor, false);
  WindowPlacement placement = {x, y, width, height, windowFlags, 0, false};
  ApplyPlacementDefaults(monitor, id, &placement);
  if (gWindowKit.IsStateLoaded()) {
    uint8_t record[sizeof(WindowPlacementRecord)];
    // The byte count read (short, or failing when no record exists) goes to ApplyPlacementRecord
    // with the buffer.
    int got = ReadDataFile("(ORV)Win", id, record, sizeof(record), 0);
    ApplyPlacementRecord(record, got, gMonitorLayout, &placement);
  }
  normalRect = {placement.iX, placement.iY, placement.iX + placement.iWidth,
                placement.iY + placement.iHeight};
  lastRect = normalRect;
  flags = placement.ulFlags;
  transparency = placement.iTransparency;
  ghost = placement.bGhost;
  DWORD style, exStyle;
  GetStyles(&style, &exStyle);
  // Passing this as the create parameter lets WM_NCCREATE set hwnd and the window pointer before
  // any later creation message, including the WM_SIZE that arrives before the bays exist.
  hwnd = CreateWindowExA(exStyle, kWindowClass, title ? title : "", style, normalRect.left,
                         normalRect.top, placement.iWidth, placement.iHeight,
                         gWindowKit.m_hwndPhantom, nullptr, gWindowKit.m_hInstance, this);
  if (!hwnd) return kStatusWindowFailed;
  // Early WM_DPICHANGED divides by the recorded DPI.
  dpi = GetWindowDpi(hwnd);
  // baseProc keeps the procedure being replaced, the class's AppWindowWndProc; the caller's
  // procedure reaches it through AppWindowDefProc.
  if (procedure) {
    baseProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
  }
  // The caller's procedure missed the first WM_CREATE.
  CREATESTRUCTA creation = {};
  // This WM_CREATE goes through the caller's procedure; if that passes it on, AppWindowWndProc
  // builds the fonts a second time.
  SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&creation));
  icon = LoadIconA(gWindowKit.m_hInstance, MAKEINTRESOURCEA(iconId));
  if (icon) SetClassLongPtrA(hwnd, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(icon));
  for (int side = 0; side < 4; ++side) {
    // The bay is stored before its Create, so Destroy frees it even when Create fails or returns a
    // bay for another side.
    CDockBay* bay = new CDockBay;
    bays[side] = bay;
    if (bay->Create(side, id, side >= 2) != 0 || bay->side != side) return kStatusWindowFailed;
  }
  // Guards statusTexts, which SetStatusText may change from any thread; without the mutex both
  // status methods return at once.
  statusMutex = CreateMutexA(nullptr, FALSE, nullptr);
  if (!statusMutex) return kStatusWindowFailed;
  const char* ready = gStringTable.GetText(kReadyText, 0);
  SetStatusText(-3, ready);
  SetStatusText(-2, ready);
  ApplyTransparency();
  return 0;
}

// Order matters: the string table entry is given back before this object's buffer goes away. hwnd
// stays set while DestroyWindow runs, so the WM_DESTROY handler's SavePlacement can still read the
// window rectangle.
void CAppWindow::Destroy() {
  if (hwnd) gWindowKit.SetTrayIcon(id, -1, nullptr);
  if (statusTextId_ != 0xFFFF) {
    // The string table must not keep pointing into this object.
    gStringTable.SetText(statusTextId_, 0, statusOriginal_);
    statusTextId_ = 0xFFFF;
  }
  if (busyOverlay) DestroyWindow(busyOverlay);
  busyOverlay = nullptr;
  for (CDockBay*& bay : bays) {
    if (!bay) continue;
    bay->Destroy();
    delete bay;
    bay = nullptr;
  }
  if (hwnd) {
    HWND window = hwnd;
    DestroyWindow(window);
    hwnd = nullptr;
  }
  if (icon) DestroyIcon(icon);
  icon = nullptr;
  if (statusMutex) CloseHandle(statusMutex);
  statusMutex = nullptr;
  statusTexts.Clear();
}

// Writes under the same "(ORV)Win" name and id that Create reads. Returns WriteDataFile's result,
// or 0 when nothing was written.
int CAppWindow::SavePlacement() {
  UpdateNormalRect();
  WindowPlacement placement = {normalRect.left, normalRect.top,
                               normalRect.right - normalRect.left,
                               normalRect.bottom - normalRect.top, flags, transparency, ghost};
  // A window that never had a size has no placement to keep.
  if (placement.iWidth <= 0 || placement.iHeight <= 0) return 0;
  WindowPlacementRecord record = MakePlacementRecord(placement);
  return WriteDataFile("(ORV)Win", id, &record, sizeof(record), 0);
}

// Keeps the restored rectangle: a minimized, maximized or restyling window leaves it alone. Locks
// keep parts: normalRect {100,100,500,400} and window {200,150,700,550} with the size locked give
// {200,150,600,450}.
void CAppWindow::UpdateNormalRect() {
  if (!hwnd || restyling || IsIconic(hwnd) || IsZoomed(hwnd)) return;
  RECT rect;
  GetWindowRect(hwnd, &rect);
  int width = normalRect.right - normalRect.left, height = normalRect.bottom - normalRect.top;
  if (!(flags & kWindowPositionLocked)) {
    normalRect.left = rect.left;
    normalRect.top = rect.top;
  }
  if (!(flags & kWindowSizeLocked)) {
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
  }
  normalRect.right = normalRect.left + width;
  normalRect.bottom = normalRect.top + height;
}

// The move's WM_MOVE and WM_SIZE have already updated normalRect through UpdateNormalRect when
// lastRect copies it.
void CAppWindow::SetPosition(const RECT& rect, bool show) {
  if (!hwnd) return;
  SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : 0));
  lastRect = normalRect;
}

// A width of -1 lays out again at the current client size; the second WM_SIZE lets bays whose rows
// wrapped in the first pass settle.
void CAppWindow::Layout(int x, int y, int width, int height, bool show) {
  if (!hwnd) return;
  if (width == -1) {
    RECT client;
    GetClientRect(hwnd, &client);
    WPARAM type = IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    // Twice: the first pass may change the bays' thickness (rows wrap).
    for (int pass = 0; pass < 2; ++pass)
      SendMessageA(hwnd, WM_SIZE, type, MAKELPARAM(client.right, client.bottom));
    return;
  }
  // Locks are lifted for the move, so neither WM_WINDOWPOSCHANGING nor UpdateNormalRect blocks an
  // explicit layout, then put back.
  uint32_t locks = flags & (kWindowPositionLocked | kWindowSizeLocked);
  flags &= ~locks;
  SetWindowPos(hwnd, nullptr, x, y, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : 0));
  UpdateNormalRect();
  flags |= locks;
  lastRect = normalRect;
}

void CAppWindow::SetMinTrackSize(int width, int height) {
  minTrackWidth = width;
  minTrackHeight = height;
}

// Top and bottom bays take the full width first; left and right get only the height between them.
// Height 600, top 40, bottom 30 and width 800 give a middle of 530; left 100 and right 0 give
// clientRect {100,40,800,570}.
void CAppWindow::LayoutClient(WPARAM sizeType, int width, int height) {
  if (bays[0] && bays[1] && bays[2] && bays[3]) {
    int32_t top = bays[kSideTop]->Place(0, 0, width, height);
    int32_t bottom = bays[kSideBottom]->Place(0, height, width, height);
    int32_t middle = height - top - bottom;
    if (middle < 0) middle = 0;
    int32_t left = bays[kSideLeft]->Place(0, top, width, middle);
    int32_t right = bays[kSideRight]->Place(width, top, width, middle);
    clientRect = {left, top, width - right, height - bottom};
  } else {
    // Before Create has made all four bays, such as during CreateWindowExA, the whole client area
    // is the client rectangle.
    clientRect = {0, 0, width, height};
  }
  // The window's own procedure learns the new size after clientRect is set.
  SendMessageA(hwnd, MSG_CLIENT_SIZED, sizeType, MAKELPARAM(width, height));
  if (busyOverlay) {
    // Raised every time: a sibling moved in the z-order must not cover it.
    SetWindowPos(busyOverlay, HWND_TOP, 0, 0, width, height, SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  // While minimized the flag is left alone, so a maximized window that is minimized still saves as
  // maximized.
  if (IsZoomed(hwnd)) flags |= kWindowMaximized;
  else if (!IsIconic(hwnd)) flags &= ~kWindowMaximized;
  UpdateNormalRect();
}

namespace {

// The process was started with a showing of its own for the first window
// (a shortcut's "minimized", say), which only ShowWindow applies.
bool StartedWithShowCommand() {
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  GetStartupInfoA(&startup);
  // wShowWindow counts only when STARTF_USESHOWWINDOW is set; the three plain show commands leave
  // nothing to apply.
  return (startup.dwFlags & STARTF_USESHOWWINDOW) && startup.wShowWindow != SW_SHOW &&
         startup.wShowWindow != SW_SHOWNORMAL && startup.wShowWindow != SW_SHOWDEFAULT;
}

}  // namespace

// A hidden window that comes up paints each docked bar with its items in
// one go: the showing's redrawing would otherwise erase every item at once
// (a message each, before the showing returns) and paint it as a window of
// its own. A plain showing goes without that redrawing: the window and all
// its children are marked for painting, which the loop then does, the items
// through their bars.
void CAppWindow::ShowWindowOnce(int showCommand) {
  const bool comesUp = showCommand != SW_HIDE && !IsWindowVisible(hwnd);
  // The painting path is used only for a plain show of a hidden window that is neither minimized
  // nor maximized; every other case, hiding included, goes to ShowWindow.
  if (comesUp && (showCommand == SW_SHOW || showCommand == SW_SHOWNORMAL) && !IsIconic(hwnd) &&
      !IsZoomed(hwnd) && !StartedWithShowCommand()) {
    // The WM_SHOWWINDOW handler passes -1 to Show, which then only shows the floating bars.
    SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  } else {
    ShowWindow(hwnd, showCommand);
  }
  // This runs after either path, but only when the window was hidden before.
  if (comesUp) ForDockedBars(this, [](CDockBar* bar) { bar->TakeItemPaints(); });
}

// A shownState of -1 marks a call that did not come from the framework's own showing. With
// SW_SHOWNA, as WM_SHOWWINDOW sends it, neither branch runs and only the floating bars follow.
void CAppWindow::Show(int showCommand, int shownState) {
  if (!hwnd) return;
  if (shownState != -1) {
    shown = shownState != 0;
    // SW_HIDE is 0, so hiding does no layout; showing lays out before the first paint.
    if (showCommand) Relayout();
    // SW_SHOW would leave a minimized window minimized; SW_SHOWNORMAL restores it.
    if (showCommand == SW_SHOW && IsIconic(hwnd)) showCommand = SW_SHOWNORMAL;
    ShowWindowOnce(showCommand);
    if (showCommand == SW_SHOW || showCommand == SW_SHOWNORMAL) SetForegroundWindow(hwnd);
  } else if (showCommand == SW_SHOW || showCommand == SW_SHOWNORMAL) {
    // Asked from outside (an owner of a box): visible and in front.
    if (IsIconic(hwnd)) showCommand = SW_SHOWNORMAL;
    if (!IsWindowVisible(hwnd) || IsIconic(hwnd)) ShowWindowOnce(showCommand);
    SetForegroundWindow(hwnd);
  }
  ForFloatingBars(this, [showCommand](CDockBar* bar) {
    // Floating bars the user hid stay hidden; the others are shown without taking activation, or
    // hidden with the frame.
    ShowWindow(bar->hwnd, bar->IsVisible() && showCommand != SW_HIDE ? SW_SHOWNA : SW_HIDE);
  });
}

bool CAppWindow::MoveFocus(int step) {
  FocusList list = {};
  EnumChildWindows(hwnd, CollectFocusable, reinterpret_cast<LPARAM>(&list));
  if (list.count == 0) return false;
  list.windows[list.count] = nullptr;
  // The window's procedure gets the null-terminated list before the next control is chosen.
  SendMessageA(hwnd, MSG_FOCUS_LIST, 0, reinterpret_cast<LPARAM>(list.windows));
  HWND focus = GetFocus();
  int at = -1;
  for (int i = 0; i < list.count; ++i)
    if (list.windows[i] == focus || IsChild(list.windows[i], focus)) at = i;
  // The focus inside a control counts as that control; with no match the first is taken. Five
  // windows, focus at 0, step -1: ((0 - 1) % 5 + 5) % 5 = 4, the last.
  int next = at < 0 ? 0 : ((at + step) % list.count + list.count) % list.count;
  SetFocus(list.windows[next]);
  // True only when focus really moved, so Tab falls through otherwise.
  return GetFocus() != focus;
}

void CAppWindow::SetStatusText(int part, const char* text) {
  if (!statusMutex) return;
  // After a second without the mutex the text is dropped. WAIT_ABANDONED still hands over
  // ownership.
  DWORD wait = WaitForSingleObject(statusMutex, 1000);
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) return;
  statusTexts.Set(part, text);
  ReleaseMutex(statusMutex);
  if (statusCommand == 0xFFFF || !hwnd) return;
  // Another thread only asks: painting from it would wait for the user
  // interface thread, which may be waiting for that very thread.
  if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId())
    PostMessageA(hwnd, MSG_STATUS_CHANGED, 0, 0);
  else
    ShowStatusText();
}

// Shows the text by pointing the status command's string table entry at statusShown_. The entry's
// original text is kept and put back when the id changes and in Destroy.
void CAppWindow::ShowStatusText() {
  if (statusCommand == 0xFFFF || !statusMutex) return;
  const CommandRecord* command = gWindowKit.Command(statusCommand);
  if (!command) return;
  DWORD wait = WaitForSingleObject(statusMutex, 1000);
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) return;
  const char* shownText = statusTexts.Shown();
  // Longer texts are cut to one byte less than the buffer, keeping room for the terminator.
  size_t n = shownText ? strnlen(shownText, sizeof(statusShown_) - 1) : 0;
  if (n) memcpy(statusShown_, shownText, n);
  statusShown_[n] = 0;
  uint16_t textId = command->text == kSameAsId ? statusCommand : command->text;
  if (statusTextId_ != textId) {
    if (statusTextId_ != 0xFFFF) gStringTable.SetText(statusTextId_, 0, statusOriginal_);
    statusOriginal_ = gStringTable.GetText(textId, 0);
    statusTextId_ = textId;
  }
  gStringTable.SetText(textId, 0, statusShown_);
  ReleaseMutex(statusMutex);
  // Every item bound to the status command repaints with the new table text; this runs after the
  // mutex is released.
  for (int i = 0; i < gWindowKit.GetItemCount(); ++i) {
    CUIItem* item = gWindowKit.GetItemAt(i);
    if (item->id == statusCommand && item->hwnd) InvalidateRect(item->hwnd, nullptr, TRUE);
  }
}

void CAppWindow::ApplyTransparency() {
  if (!hwnd) return;
  // Click-through needs both ghost and a transparency above 0; the floating bars get the same
  // values.
  SetWindowTransparency(hwnd, transparency, ghost && transparency > 0);
  int percent = transparency;
  bool through = ghost && transparency > 0;
  ForFloatingBars(this, [percent, through](CDockBar* bar) {
    SetWindowTransparency(bar->hwnd, percent, through);
  });
}

void CAppWindow::SetTransparency(int percent) {
  transparency = ClampTransparency(percent);
  ApplyTransparency();
}

void CAppWindow::SetGhost(bool on) {
  ghost = on;
  ApplyTransparency();
}

// The count arrives with MSG_MODAL_COUNT. The overlay is made on the first positive count and
// removed once the count drops to 0 or below; further positive counts change nothing.
void CAppWindow::OnModalCount(int count) {
  if (count > 0 && !busyOverlay) {
    RECT client;
    GetClientRect(hwnd, &client);
    busyOverlay = CreateWindowExA(WS_EX_TRANSPARENT, kBusyClass, "", WS_CHILD, 0, 0, client.right,
                                  client.bottom, hwnd, nullptr, gWindowKit.m_hInstance, nullptr);
    if (busyOverlay) {
      SetWindowPos(busyOverlay, HWND_TOP, 0, 0, client.right, client.bottom,
                   SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOACTIVATE);
      SetCursor(LoadCursor(nullptr, IDC_WAIT));
    }
    ForFloatingBars(this, [](CDockBar* bar) { bar->ShowBusy(true); });
  } else if (count <= 0 && busyOverlay) {
    DestroyWindow(busyOverlay);
    busyOverlay = nullptr;
    ForFloatingBars(this, [](CDockBar* bar) { bar->ShowBusy(false); });
  }
}

void CAppWindow::OnDpiChanged(UINT newDpi, const RECT* suggested) {
  // A dpi of 0 counts as 96 on both sides, so the scaling never divides by zero.
  UINT oldDpi = dpi ? dpi : 96;
  dpi = newDpi ? newDpi : 96;
  // Fonts come first, so the bars measure their items with the new sizes.
  CreateAppFonts(gWindowKit.m_state.szFontFace, gWindowKit.m_state.iFontSize, int(dpi));
  for (int i = 0; i < gWindowKit.GetBarCount(); ++i) {
    CDockBar* bar = gWindowKit.GetBarAt(i);
    if (bar->frameId != id) continue;
    // thickness x new / old, truncated: not an integer ratio (144/96 is 1).
    bar->thickness = uint16_t(uint32_t(bar->thickness) * dpi / oldDpi);
    if (bar->dockSide >= 0) bar->Dock(bar->bayCode, bar->x, bar->y, bar->length, bar->thickness, false);
    bar->LayoutItems(-1, -1, true);
  }
  Relayout();
  if (suggested)
    SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lets a caller's procedure pass messages on to the procedure it replaced; the check against
// itself keeps a baseProc pointing back here from recursing forever.
LRESULT CALLBACK AppWindowDefProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CAppWindow* self = WindowOf(window);
  if (self && self->baseProc && self->baseProc != AppWindowDefProc)
    return CallWindowProcA(self->baseProc, window, message, wParam, lParam);
  return AppWindowWndProc(window, message, wParam, lParam);
}

// Messages before WM_NCCREATE, and all messages of windows created without an object, get default
// handling only.
LRESULT CALLBACK AppWindowWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* creation = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    CAppWindow* self = static_cast<CAppWindow*>(creation->lpCreateParams);
    if (self) self->hwnd = window;
    return DefWindowProcA(window, message, wParam, lParam);
  }
  CAppWindow* self = WindowOf(window);
  if (!self) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      CreateAppFonts(gWindowKit.m_state.szFontFace, gWindowKit.m_state.iFontSize, int(GetWindowDpi(window)));
      return 0;
    case WM_SIZE:
      self->LayoutClient(wParam, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_MOVE:
      self->UpdateNormalRect();
      return 0;
    // WM_CLOSE only saves the placement and returns 0 without default handling, so closing does
    // not destroy the window here.
    case WM_CLOSE:
      self->SavePlacement();
      return 0;
    case WM_DESTROY:
      self->SavePlacement();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        gWindowKit.OnWindowActivated(self, true);
        // Focus goes back to the control that had it at deactivation, or to the window itself when
        // that control no longer exists.
        HWND focus = self->savedFocus && IsWindow(self->savedFocus) ? self->savedFocus : window;
        SetFocus(focus);
      } else {
        self->savedFocus = GetFocus();
        gWindowKit.OnWindowActivated(self, false);
      }
      return 0;
    case WM_NCACTIVATE:
      // The caption stays active while the window's own bars or popups are.
      return DefWindowProcA(window, message, gWindowKit.m_iActiveWindowId == self->id, lParam);
    case WM_ACTIVATEAPP:
      if (!wParam) gWindowKit.CancelMenus(nullptr);
      break;
    case WM_SHOWWINDOW:
      self->Show(wParam ? SW_SHOWNA : SW_HIDE, -1);
      self->dpi = GetWindowDpi(window);
      break;
    case WM_SETCURSOR:
      // A size-locked window shows no sizing cursors on its border, only the arrow, or the wait
      // cursor while busy.
      if (self->flags & kWindowSizeLocked) {
        SetCursor(LoadCursor(nullptr, self->busyOverlay ? IDC_WAIT : IDC_ARROW));
        return 1;
      }
      break;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize.x = self->minTrackWidth;
      info->ptMinTrackSize.y = self->minTrackHeight;
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
      if (self->flags & kWindowPositionLocked) position->flags |= SWP_NOMOVE;
      if (self->flags & kWindowSizeLocked) position->flags |= SWP_NOSIZE;
      break;
    }
    case WM_EXITSIZEMOVE:
      GetWindowRect(window, &self->lastRect);
      break;
    // The press is taken, so only the release opens the window menu.
    case WM_NCRBUTTONDOWN:
      return 0;
    case WM_NCRBUTTONUP:
    case WM_RBUTTONUP:
      SendMessageA(window, MSG_WINDOW_MENU, 0, 0);
      return 0;
    case WM_HELP:
      // With Control held, help is not passed on; either way the message counts as handled.
      if (GetKeyState(VK_CONTROL) >= 0) SendMessageA(window, MSG_HELP_REQUEST, wParam, lParam);
      return 1;
    case WM_DPICHANGED:
      self->OnDpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case MSG_WINDOW_MENU:
      // Bar commands are brought up to date before the window menu is tracked.
      self->UpdateBarCommands();
      gWindowKit.TrackMenu(kWindowMenuCommand, nullptr, window);
      return 0;
    case MSG_GET_MENU_IDS:
      if (wParam == kWindowMenuCommand) return reinterpret_cast<LRESULT>(self->menuIds);
      return 0;
    case MSG_ITEM_NOTIFY:
      self->OnCommand(LOWORD(wParam));
      return 0;
    case MSG_SET_OPEN_POPUP:
      self->openPopup = reinterpret_cast<CMenu*>(lParam);
      return 0;
    case MSG_GET_OPEN_POPUP:
      return reinterpret_cast<LRESULT>(self->openPopup);
    case MSG_SHOW_WINDOW:
      self->Show(SW_SHOWNORMAL, 0);
      return 0;
    case MSG_MODAL_COUNT:
      self->OnModalCount(int(wParam));
      return 0;
    case MSG_STATUS_CHANGED:
      self->ShowStatusText();
      return 0;
    case MSG_DRAW_ICON:
      return DrawWindowMenuSwatch(reinterpret_cast<HDC>(wParam),
                                  reinterpret_cast<DrawIconRecord*>(lParam));
    case MSG_SCREEN_RESCALED:
      FitFloatingBarsOnMonitors(self);
      self->Relayout();
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
