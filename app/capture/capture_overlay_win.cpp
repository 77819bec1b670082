/*
 * Runs the full-screen pick overlay of a capture. A topmost popup covers the screen area and shows
 * a snapshot taken just before it appeared. Mouse and key messages feed the overlay state machine,
 * whose returned action bits say whether to pick under the cursor, erase the frame, set the cursor
 * or redraw. The frame and size label are drawn straight onto the window's context, by inverting
 * pixels or by saving and restoring them. CreateCaptureOverlay blocks until the state is no longer
 * active; the window and snapshot outlive that loop so the caller can grab from GetOverlaySnapshot
 * before DestroyCaptureOverlay removes them.
 */
#include "app/capture/capture_overlay_win.h"

#include <windowsx.h>

#include <algorithm>

#include "app/capture/bitmap_dc_win.h"
#include "app/capture/capture_geometry.h"
#include "app/capture/capture_host.h"
#include "app/capture/screen_area_win.h"
#include "app/records/program_records.h"
#include "framework/app/app_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/screen/monitors_win.h"
#include "framework/screen/window_pick_win.h"

const char kCaptureOverlayClass[] = "BrightwardenCaptureOverlay";

namespace {

constexpr int kWindowPickCursor = 464;
constexpr int kFrameWidth = 5;  // the inverted frame of window and box picks
// CAPTUREBLT makes the copy include layered windows, which a plain SRCCOPY from the screen leaves
// out.
constexpr DWORD kSnapshotRop = SRCCOPY | CAPTUREBLT;

// The one overlay. Its window context has its origin moved to the area's
// top-left, so screen coordinates draw directly.
struct Overlay {
  HWND window;
  HDC windowDC;
  CBitmapDC snapshot;
  RECT area;  // inclusive, screen coordinates
  const ProfileRecord* profile;
  // The pick state machine; this file reads its mode, active, cancelled, haveRect and inclusive
  // rect, and normalizes the rect before drawing or returning it.
  OverlayState state;
  bool shiftDown;
  bool ctrlDown;
  // Set by the first WM_PAINT; until then mouse messages are ignored and nothing is drawn, since
  // the snapshot is not on screen yet.
  bool painted;
  POINT cursor;  // screen position of the last mouse event
  // The frame on screen: right and bottom exclusive; focus rectangle in a
  // drag, inverted band otherwise. Both kinds vanish when drawn again.
  bool frameShown;
  RECT frame;
  bool frameIsFocus;
  // The size label on screen and what was under it.
  HFONT font;
  CBitmapDC labelBackground;
  bool labelShown;
  RECT label;
};

// All overlay state lives in this one global, so only one overlay can exist;
// IsCaptureOverlayRunning refuses a second.
Overlay gOverlay;

// Both kinds of frame invert what is under them, so drawing the same frame twice restores the
// screen; EraseFrame and UpdateFrame rely on that to remove a frame.
void DrawFrame(const RECT& frame, bool focus) {
  if (focus) DrawFocusRect(gOverlay.windowDC, &frame);
  else DrawInvertFrame(gOverlay.windowDC, frame, kFrameWidth);
}

// Puts back the pixels DrawSizeLabel saved. It must run before the frame is inverted away: those
// pixels were saved with the frame already drawn, so restoring them after the frame was erased
// would bring frame pixels back.
void RestoreLabelBackground() {
  if (!gOverlay.labelShown) return;
  const RECT& r = gOverlay.label;
  BitBlt(gOverlay.windowDC, r.left, r.top, r.right - r.left, r.bottom - r.top,
         gOverlay.labelBackground.dc, 0, 0, SRCCOPY);
  gOverlay.labelShown = false;
}

// The text follows the current pick. The box is sized for the DPI of the monitor under the cursor,
// clamped to the background buffer so the save below cannot overrun it, and placed by
// PlaceSizeLabel within that monitor. The pixels under the box are saved before it is filled, so
// RestoreLabelBackground can undo it.
void DrawSizeLabel() {
  if (!gOverlay.profile || !IsSizeLabelShown(gOverlay.profile->iSCOShowDim, gOverlay.shiftDown) ||
      !gOverlay.labelBackground.dc) {
    return;
  }
  char text[48];
  FormatSizeLabel(gOverlay.state.rect, text, sizeof(text));
  SIZE extent = {};
  GetTextExtentPoint32A(gOverlay.windowDC, text, int(strlen(text)), &extent);
  RECT monitor;
  GetMonitorRect(gOverlay.cursor.x, gOverlay.cursor.y, &monitor, false);
  int32_t width, height;
  SizeLabelBox(extent.cx, extent.cy, int32_t(GetRectDpi(&monitor, nullptr)), &width, &height);
  width = std::min(width, int32_t(gOverlay.labelBackground.width));
  height = std::min(height, int32_t(gOverlay.labelBackground.height));
  const RECT& pick = gOverlay.state.rect;
  // The 64-bit differences cannot overflow, whatever the coordinates.
  POINT at = PlaceSizeLabel(gOverlay.cursor.x, gOverlay.cursor.y, width, height,
                            int64_t(pick.right) - pick.left, int64_t(pick.bottom) - pick.top,
                            monitor);
  RECT box = {at.x, at.y, at.x + width, at.y + height};
  BitBlt(gOverlay.labelBackground.dc, 0, 0, width, height, gOverlay.windowDC, box.left, box.top,
         SRCCOPY);
  gOverlay.label = box;
  gOverlay.labelShown = true;
  FillRect(gOverlay.windowDC, &box, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(gOverlay.windowDC, &box, BDR_RAISEDINNER, BF_RECT);
  SetTextColor(gOverlay.windowDC, GetSysColor(COLOR_BTNTEXT));
  DrawTextA(gOverlay.windowDC, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Label first, then frame, for the reason given at RestoreLabelBackground.
void EraseFrame() {
  RestoreLabelBackground();
  if (gOverlay.frameShown) DrawFrame(gOverlay.frame, gOverlay.frameIsFocus);
  gOverlay.frameShown = false;
}

// Restores what the label covered, swaps the old frame for the new one (an
// unchanged one stays) and draws the label again.
void UpdateFrame() {
  // After the pick (the grab runs) nothing is drawn any more.
  if (!gOverlay.windowDC || !gOverlay.painted || !gOverlay.state.haveRect) return;
  RestoreLabelBackground();
  RECT r = NormalizeRect(gOverlay.state.rect);
  // The state rect is inclusive and the frame exclusive, so {10, 20, 109, 69} becomes {10, 20,
  // 110, 70}, a 100 x 50 frame.
  RECT frame = {r.left, r.top, r.right + 1, r.bottom + 1};
  const bool focus = gOverlay.state.mode == kOverlayRectangle;
  // Drawing an unchanged inverting frame again would erase it, so the frame is swapped only when
  // its place or kind changed.
  if (!gOverlay.frameShown || !EqualRect(&frame, &gOverlay.frame) || focus != gOverlay.frameIsFocus) {
    if (gOverlay.frameShown) DrawFrame(gOverlay.frame, gOverlay.frameIsFocus);
    DrawFrame(frame, focus);
    gOverlay.frame = frame;
    gOverlay.frameIsFocus = focus;
    gOverlay.frameShown = true;
  }
  // The label is redrawn every time, since its text and place follow the cursor and the pick.
  DrawSizeLabel();
}

// In box mode the pick is the profile's fixed-size box at the point. Otherwise it is a window
// under the point, and innermost (Ctrl held) changes which window WindowFromPointEx returns.
void PickAt(int x, int y, bool innermost) {
  if (gOverlay.state.mode == kOverlayBox) {
    OverlaySetPick(&gOverlay.state, BoxAroundPoint(x, y, gOverlay.profile->iSCWidth,
                                                   gOverlay.profile->iSCHeight));
    return;
  }
  HWND pick = WindowFromPointEx(x, y, !innermost, false, gOverlay.window, nullptr);
  RECT frame;
  if (pick && GetWindowFrameRect(pick, &frame) && frame.right > frame.left &&
      frame.bottom > frame.top) {
    // The window frame is exclusive on the right and bottom, while the state keeps inclusive
    // rectangles.
    OverlaySetPick(&gOverlay.state, RECT{frame.left, frame.top, frame.right - 1, frame.bottom - 1});
  } else {
    // Nothing to pick here: no frame, and an end now gives an empty area.
    EraseFrame();
    gOverlay.state.haveRect = false;
  }
}

// Window picks show the program's own cursor resource; every other mode, and a failed load, gets
// the system cross.
void SetModeCursor() {
  HCURSOR cursor = nullptr;
  if (gOverlay.state.mode == kOverlayWindow)
    cursor = LoadCursorA(gApp.m_hInstance, MAKEINTRESOURCEA(kWindowPickCursor));
  SetCursor(cursor ? cursor : LoadCursorA(nullptr, IDC_CROSS));
}

// Order matters: a pick may erase the frame when it finds nothing, and any pick or redraw ends in
// UpdateFrame, which draws only while a rect remains.
void Act(int action, bool innermost) {
  if (action & kOverlayPickAt) PickAt(gOverlay.cursor.x, gOverlay.cursor.y, innermost);
  if (action & kOverlayEraseFrame) EraseFrame();
  if (action & kOverlaySetCursor) SetModeCursor();
  if (action & (kOverlayPickAt | kOverlayRedraw)) UpdateFrame();
}

void OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  // Before the first paint the overlay shows nothing, so no pick is made.
  if (!gOverlay.painted) return;
  // Client coordinates are shifted by the area's top-left into the screen coordinates that the
  // state and the drawing use. With a virtual screen starting at x -1920, client x 0 is screen x
  // -1920.
  gOverlay.cursor.x = GET_X_LPARAM(lParam) + gOverlay.area.left;
  gOverlay.cursor.y = GET_Y_LPARAM(lParam) + gOverlay.area.top;
  // The wheel reports the cursor in screen coordinates.
  if (message == WM_MOUSEWHEEL) {
    gOverlay.cursor.x = GET_X_LPARAM(lParam);
    gOverlay.cursor.y = GET_Y_LPARAM(lParam);
  }
  gOverlay.ctrlDown = (wParam & MK_CONTROL) != 0;
  const int x = gOverlay.cursor.x, y = gOverlay.cursor.y;
  int action = kOverlayNothing;
  switch (message) {
    case WM_MOUSEMOVE: action = OverlayMouseMove(&gOverlay.state, x, y); break;
    case WM_LBUTTONDOWN: action = OverlayLeftDown(&gOverlay.state, x, y); break;
    case WM_LBUTTONUP: action = OverlayLeftUp(&gOverlay.state, x, y); break;
    // A right click and a wheel turn lead to the same state step.
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL: action = OverlayRightDown(&gOverlay.state); break;
  }
  Act(action, gOverlay.ctrlDown);
}

// Ctrl changes what a window pick finds: pick again where the cursor is.
void RepickForCtrl(HWND window, bool down) {
  gOverlay.ctrlDown = down;
  POINT client = {gOverlay.cursor.x - gOverlay.area.left, gOverlay.cursor.y - gOverlay.area.top};
  // The posted move passes through OnMouse like a real one, which takes the Ctrl flag from wParam
  // and picks again.
  PostMessageA(window, WM_MOUSEMOVE, down ? MK_CONTROL : 0, MAKELPARAM(client.x, client.y));
}

// Escape cancels on key down only. Ctrl is acted on only when its state changes, so key repeat
// posts no extra moves. Shift switches the size label, redrawing it only while a frame is showing.
void OnKey(HWND window, WPARAM key, bool down) {
  switch (key) {
    case VK_ESCAPE:
      if (down) OverlayCancel(&gOverlay.state);
      break;
    case VK_CONTROL:
      if (down != gOverlay.ctrlDown) RepickForCtrl(window, down);
      break;
    case VK_SHIFT:
      if (down == gOverlay.shiftDown) break;
      gOverlay.shiftDown = down;
      RestoreLabelBackground();
      if (gOverlay.frameShown) DrawSizeLabel();
      break;
  }
}

// The snapshot fills the whole client area, which is why WM_ERASEBKGND does nothing.
void PaintSnapshot(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc && gOverlay.snapshot.dc) {
    BitBlt(dc, 0, 0, gOverlay.snapshot.width, gOverlay.snapshot.height, gOverlay.snapshot.dc, 0,
           0, SRCCOPY);
  }
  EndPaint(window, &paint);
  // The paint covered any frame and label: draw them again over it.
  gOverlay.frameShown = false;
  gOverlay.labelShown = false;
  gOverlay.painted = true;
  // Window and box picks show what a click would take before the mouse moves.
  if (gOverlay.state.mode != kOverlayRectangle && !gOverlay.state.haveRect)
    Act(kOverlayPickAt, GetKeyState(VK_CONTROL) < 0);
  else
    UpdateFrame();
}

// Taken before the overlay window exists, so the overlay never appears in its own snapshot. The
// area is inclusive, hence the +1 on each size. With iSCOMouse the cursor is drawn in, offset by
// the area's top-left into bitmap coordinates.
bool TakeSnapshot(const ProfileRecord& profile) {
  const RECT& a = gOverlay.area;
  if (!gOverlay.snapshot.Create(a.right - a.left + 1, a.bottom - a.top + 1)) return false;
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  BitBlt(gOverlay.snapshot.dc, 0, 0, gOverlay.snapshot.width, gOverlay.snapshot.height, screen,
         a.left, a.top, kSnapshotRop);
  ReleaseDC(nullptr, screen);
  if (profile.iSCOMouse) DrawShowingCursor(gOverlay.snapshot.dc, a.left, a.top);
  return true;
}

// The label font of the overlay's DPI and a buffer for what the largest
// label can cover.
void PrepareLabel() {
  gOverlay.font = GetAppFont(kFontUI, int(GetWindowDpi(gOverlay.window)));
  if (!gOverlay.font) gOverlay.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SelectObject(gOverlay.windowDC, gOverlay.font);
  SetBkMode(gOverlay.windowDC, TRANSPARENT);
  SIZE extent = {};
  const char widest[] = "99999 x 99999";
  GetTextExtentPoint32A(gOverlay.windowDC, widest, int(sizeof(widest) - 1), &extent);
  // DrawSizeLabel clamps every label box to this buffer's size.
  gOverlay.labelBackground.Create(5 * extent.cx + 55, 5 * extent.cy + 40);
}

// The viewport origin moves to minus the area's top-left, so screen coordinates draw directly. The
// window appears without activation and is then given focus and the foreground, so Escape, Ctrl
// and Shift reach CaptureOverlayWndProc.
bool ShowOverlayWindow() {
  const RECT& a = gOverlay.area;
  gOverlay.window = CreateWindowExA(WS_EX_TOPMOST, kCaptureOverlayClass, "", WS_POPUP, a.left,
                                    a.top, a.right - a.left + 1, a.bottom - a.top + 1, nullptr,
                                    nullptr, gApp.m_hInstance, nullptr);
  if (!gOverlay.window) return false;
  gOverlay.windowDC = GetDC(gOverlay.window);
  if (!gOverlay.windowDC) return false;
  SetViewportOrgEx(gOverlay.windowDC, -a.left, -a.top, nullptr);
  ShowWindow(gOverlay.window, SW_SHOWNOACTIVATE);
  SetFocus(gOverlay.window);
  SetForegroundWindow(gOverlay.window);
  return true;
}

// Nulling the context stops UpdateFrame from drawing once the pick loop has ended.
void ReleaseWindowDC() {
  if (gOverlay.windowDC) ReleaseDC(gOverlay.window, gOverlay.windowDC);
  gOverlay.windowDC = nullptr;
}

void RegisterHotkeys(int on) {
  // The second argument 0 shows no box for keys that cannot be registered.
  if (gCaptureHost.pfnRegisterHotkeys) gCaptureHost.pfnRegisterHotkeys(on, 0);
}

}  // namespace

// The class is registered once; later calls find it and succeed. No cursor or brush is set,
// because WM_SETCURSOR and WM_PAINT cover both.
bool RegisterCaptureOverlayClass() {
  WNDCLASSEXA existing = {};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExA(gApp.m_hInstance, kCaptureOverlayClass, &existing)) return true;
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = CaptureOverlayWndProc;
  wc.hInstance = gApp.m_hInstance;
  wc.lpszClassName = kCaptureOverlayClass;
  return RegisterClassExA(&wc) != 0;
}

LRESULT CALLBACK CaptureOverlayWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the current overlay window is handled; any other window of this class gets default
  // processing.
  if (window != gOverlay.window) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      PaintSnapshot(window);
      return 0;
    case WM_ERASEBKGND:
      // Nonzero tells the system the background is erased; the paint then covers all of it with
      // the snapshot.
      return 1;
    case WM_SETCURSOR:
      SetModeCursor();
      return TRUE;
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL:
      OnMouse(message, wParam, lParam);
      return 0;
    case WM_KEYDOWN: case WM_KEYUP:
      OnKey(window, wParam, message == WM_KEYDOWN);
      return 0;
    // Closing the overlay (Alt+F4) is a cancel; the capture removes it.
    case WM_CLOSE:
      OverlayCancel(&gOverlay.state);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Hotkeys are unregistered first, and only DestroyCaptureOverlay gives them back. So every path
// out of a started overlay, picked or cancelled, must end in DestroyCaptureOverlay; a refusal
// touches nothing. On a pick, picked gets the normalized inclusive rectangle, or {0, 0, -1, -1}
// when nothing was picked.
OverlayResult CreateCaptureOverlay(const ProfileRecord& profile, RECT* picked) {
  if (IsCaptureOverlayRunning()) return kOverlayRefused;
  RegisterHotkeys(0);
  gOverlay.profile = &profile;
  GetScreenRect(0, &gOverlay.area);
  // iSCMode 1 picks a window, 5 a fixed-size box, and any other value a dragged rectangle.
  int mode = profile.iSCMode == 1 ? kOverlayWindow : profile.iSCMode == 5 ? kOverlayBox
                                                                           : kOverlayRectangle;
  StartOverlay(&gOverlay.state, mode);
  gOverlay.shiftDown = gOverlay.ctrlDown = gOverlay.painted = false;
  gOverlay.frameShown = gOverlay.labelShown = false;
  GetCursorPos(&gOverlay.cursor);
  // The snapshot must be taken before the window shows. Any failure is cleaned up here and
  // reported as no memory.
  if (!RegisterCaptureOverlayClass() || !TakeSnapshot(profile) || !ShowOverlayWindow()) {
    DestroyCaptureOverlay();
    return kOverlayNoMemory;
  }
  PrepareLabel();
  while (gOverlay.state.active) {
    // A quit ends the pick once; the loop that posted it sees it again. A
    // window destroyed under the loop would leave nothing to end it.
    if (!gApp.Wait(10, 0) || !IsWindow(gOverlay.window)) OverlayCancel(&gOverlay.state);
  }
  // The frame and label are erased while the context is still held, leaving only the snapshot on
  // screen for the grab.
  EraseFrame();
  gOverlay.labelBackground.Free();
  ReleaseWindowDC();
  if (gOverlay.state.cancelled) return kOverlayCancelled;
  *picked = gOverlay.state.haveRect ? NormalizeRect(gOverlay.state.rect) : RECT{0, 0, -1, -1};
  return kOverlayPicked;
}

// Undoes CreateCaptureOverlay from a finished pick or from a setup that stopped partway: the
// context and window are released only when present, and the hotkeys are registered again.
void DestroyCaptureOverlay() {
  ReleaseWindowDC();
  if (gOverlay.window) DestroyWindow(gOverlay.window);
  gOverlay.window = nullptr;
  gOverlay.labelBackground.Free();
  gOverlay.snapshot.Free();
  gOverlay.state.active = false;
  gOverlay.profile = nullptr;
  RegisterHotkeys(1);
}

// Stays true after the pick loop ends, because the window remains until DestroyCaptureOverlay.
bool IsCaptureOverlayRunning() { return gOverlay.window != nullptr || gOverlay.state.active; }

// The area written is the snapshot's inclusive screen rectangle, whose top-left lies at the
// context's (0, 0); area is left unchanged when there is no snapshot.
HDC GetOverlaySnapshot(RECT* area) {
  if (!gOverlay.snapshot.dc) return nullptr;
  *area = gOverlay.area;
  return gOverlay.snapshot.dc;
}
