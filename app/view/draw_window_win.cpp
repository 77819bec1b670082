// The draw window lies over the view while a drawing tool is active. A
// stroke runs from a button down to its button up on a working copy pushed
// into the history; between strokes the tool's shape follows the cursor as
// a preview drawn into the current state and wiped from the backup.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>

#include "app/document/history.h"
#include "app/host/main_window_host.h"
#include "app/records/program_records.h"
#include "app/view/drawing_geometry.h"
#include "app/view/drawing_host.h"
#include "app/view/drawing_tools_win.h"
#include "app/view/image_view_record_win.h"
#include "app/view/image_view_win.h"
#include "framework/app/app_win.h"
#include "framework/draw/color.h"

DrawingHost gDrawingHost = {};

namespace {

constexpr WORD kColorPickerCursor = 50105;

bool gbStroke = false;
bool gbStrokeRight = false;  // the stroke draws with the background colour
bool gbTrackingLeave = false;
// A preview rests in the current state: drawn between strokes and not yet
// wiped. Whatever reads, replaces, hides or shows the image wipes it first,
// whether or not the draw window shows at that moment (a hidden main window
// hides it too, and the state keeps what was drawn).
bool gbPreview = false;
// What this move put back from the backup (image pixels), shown again with
// what it draws; empty when nothing.
RECT gPutBack = {0, 0, -1, -1};

bool CtrlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool Busy() { return gDrawingHost.pfnIsBusy && gDrawingHost.pfnIsBusy(); }

// The cross, or the colour picker while Ctrl is held. Set again only when
// it changes: a move must not cost a cursor change.
HCURSOR gShownCursor = nullptr;
void SetToolCursor(bool ctrl, bool force) {
  static HCURSOR picker = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kColorPickerCursor));
  static HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
  HCURSOR wanted = ctrl && picker ? picker : cross;
  if (wanted == gShownCursor && !force) return;
  gShownCursor = wanted;
  SetCursor(wanted);
}

void PickInto(int which) {
  uint32_t argb;
  if (PickScreenColor(&argb) && gDrawingHost.pfnSetPickedColor)
    gDrawingHost.pfnSetPickedColor(which, argb);
}

void Grow(RECT* area, const RECT& more) {
  if (area->right < area->left) {
    *area = more;
    return;
  }
  area->left = std::min(area->left, more.left);
  area->top = std::min(area->top, more.top);
  area->right = std::max(area->right, more.right);
  area->bottom = std::max(area->bottom, more.bottom);
}

// The last shape goes: the backup's pixels come back over what it touched.
void WipePreview(CImage* image) {
  const RECT dirty = image->GetDirtyRect();
  if (PutBackFromBackup(dirty)) Grow(&gPutBack, dirty);
}

// The resting preview goes, and the view shows the state without it.
void WipeRestingPreview() {
  CImage* image = ViewImage();
  if (gbPreview && image) RestoreFromBackup(&image->rcDirty);
  gbPreview = false;
}

// The main window shows the cursor's image position.
void ForwardToMain(HWND window, WPARAM wParam, LPARAM lParam) {
  HWND main = GetAncestor(window, GA_ROOT);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  MapWindowPoints(window, main, &p, 1);
  SendMessageA(main, WM_MOUSEMOVE, wParam, MAKELPARAM(p.x, p.y));
}

// Telling the main window costs more than drawing a short line, and moves
// that come faster than the queue is looked into come faster than anyone
// reads the Info Bar. So the position goes with each look into the queue;
// a move that came between two looks is told by a timer, whose message
// comes only once no input waits: where the cursor rests, the Info Bar
// shows it.
constexpr UINT_PTR kPositionTimer = 0x4701;
struct PendingPosition {
  bool waiting;  // the newest move has not been told
  bool timer;
  WPARAM wParam;
  LPARAM lParam;
};
PendingPosition gPosition = {};

void TellPosition(HWND window, WPARAM wParam, LPARAM lParam, bool looked) {
  gPosition.waiting = !looked;
  gPosition.wParam = wParam;
  gPosition.lParam = lParam;
  if (looked) {
    ForwardToMain(window, wParam, lParam);
    return;
  }
  if (!gPosition.timer)
    gPosition.timer = SetTimer(window, kPositionTimer, USER_TIMER_MINIMUM, nullptr) != 0;
  // Without a timer nothing would tell the last move: it goes now.
  if (!gPosition.timer) TellPosition(window, wParam, lParam, true);
}

void OnPositionTimer(HWND window) {
  KillTimer(window, kPositionTimer);
  gPosition.timer = false;
  if (gPosition.waiting) TellPosition(window, gPosition.wParam, gPosition.lParam, true);
}

uint32_t TextBackground() {
  // An alpha byte of 0 makes the text's paper transparent.
  return gOptions.iBackFill ? (gOptions.cBack | 0xFF000000u) : (gOptions.cBack & 0x00FFFFFFu);
}

// The tool's shape at p, into the current state.
void DrawShape(CImage* image, POINT p) {
  const POINT anchor = gptAnchor;
  switch (gOptions.iTool) {
    case kToolPencil:
      image->DrawLine(p.x, p.y, true);
      break;
    case kToolLine:
    case kToolArrow:
      if (gbStroke) {
        WipePreview(image);
        image->MoveTo(anchor.x, anchor.y);
      }
      image->DrawLine(p.x, p.y, true);
      if (gbStroke && gOptions.iTool == kToolArrow) {
        const ArrowBarbs barbs = ArrowHead(anchor, p, gOptions.iBrushSize);
        image->DrawLine(barbs.first.x, barbs.first.y, false);
        image->MoveTo(p.x, p.y);
        image->DrawLine(barbs.second.x, barbs.second.y, false);
      }
      break;
    case kToolBox:
      if (!gbStroke) {
        image->DrawLine(p.x, p.y, true);
        break;
      }
      WipePreview(image);
      if (gOptions.iBackFill) image->FillRectangle(p.x, p.y, gbStrokeRight ? gOptions.cFore : gOptions.cBack);
      image->DrawRectangle(p.x, p.y);
      break;
    case kToolText:
      image->StampTextMask(p.x, p.y, kStampCenterX | kStampCenterY, TextBackground());
      break;
    case kToolStamp:
      image->PasteStamp(p.x, p.y);
      break;
    default:  // selection, invert area and fill draw nothing while moving
      break;
  }
}

// What was put back and what was drawn, shown at once.
void ShowChanges(const CImage& image) {
  RECT area = gPutBack;
  Grow(&area, image.GetDirtyRect());
  gPutBack = RECT{0, 0, -1, -1};
  PaintImageViewArea(ImageRectToViewRect(gImageView.frame, area));
}

// True when a millisecond has passed since the last look into the queue.
// A look is a round trip to the server (one that finds nothing also sends
// the window's pixels to the display), which costs more than drawing a
// short line; moves that come faster than this are cheap to draw, and any
// backlog goes at the next look.
bool TimeToLookForMoves() {
  static LARGE_INTEGER frequency = {};
  static LONGLONG lastLook = 0;
  if (!frequency.QuadPart && !QueryPerformanceFrequency(&frequency)) return true;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  if (now.QuadPart - lastLook < frequency.QuadPart / 1000) return false;
  lastLook = now.QuadPart;
  return true;
}

void OnMouseMove(HWND window, WPARAM wParam, LPARAM lParam) {
  // Moves queued behind this one: only the newest counts, so that a slow
  // stroke catches up with the cursor and ends where it rests.
  MSG queued;
  const bool looked = TimeToLookForMoves();
  if (looked) {
    while (PeekMessageA(&queued, window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
      wParam = queued.wParam;
      lParam = queued.lParam;
    }
  }
  TellPosition(window, wParam, lParam, looked);
  const bool ctrl = (wParam & MK_CONTROL) != 0;
  SetToolCursor(ctrl, false);
  CImage* image = ViewImage();
  if (!image) return;
  if (ctrl) {
    if (wParam & MK_LBUTTON) PickInto(0);
    else if (wParam & MK_RBUTTON) PickInto(1);
    return;
  }
  const POINT p{ViewToImage(GET_X_LPARAM(lParam), true, false, false),
                ViewToImage(GET_Y_LPARAM(lParam), false, false, false)};
  if (!gbStroke) {
    // While the program is busy the state may be read or replaced, and a
    // window on its way out (or not yet shown) is not looked at: the
    // preview stays away until it is idle and seen again.
    if (Busy() || !IsWindowVisible(window) || !EnsureDrawBackup()) return;
    WipePreview(image);
    gbPreview = false;
    image->MoveTo(p.x, p.y);
  }
  DrawShape(image, p);
  if (!gbStroke) gbPreview = true;
  ShowChanges(*image);
  if (!gbTrackingLeave) {
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window, 0};
    gbTrackingLeave = TrackMouseEvent(&track) != FALSE;
  }
}

void OnButtonDown(HWND window, bool right, WPARAM wParam, LPARAM lParam) {
  SetFocus(window);
  if (wParam & MK_CONTROL) {
    PickInto(right ? 1 : 0);
    return;
  }
  if (gbStroke || Busy() || !ViewImage()) return;
  WipeRestingPreview();
  // Without a working copy (or a backup to wipe with) nothing is drawn: the
  // state below has no undo.
  if (PushWorkingCopy() != 0) return;
  if (!EnsureDrawBackup()) {
    UndoImage();
    return;
  }
  CImage* image = ViewImage();
  image->ClearModified();
  gbStroke = true;
  gbStrokeRight = right;
  gptAnchor = POINT{ViewToImage(GET_X_LPARAM(lParam), true, false, false),
                    ViewToImage(GET_Y_LPARAM(lParam), false, false, false)};
  image->MoveTo(gptAnchor.x, gptAnchor.y);
  image->SetPen(gOptions.iBrushSize, right ? gOptions.cBack : gOptions.cFore);
  if (gOptions.iTool == kToolFill) {
    // No command may come between the fill's steps.
    gApp.EnterModal(true);
    const bool filled = image->FloodFill();
    gApp.EnterModal(false);
    if (!filled) {
      // Memory ran out part way: the half-filled copy goes again.
      gbStroke = false;
      UndoImage();
      return;
    }
  }
  OnMouseMove(window, wParam, lParam);
  SetCapture(window);
}

void EndStroke() {
  if (!gbStroke) return;
  gbStroke = false;
  if (GetCapture() == gImageView.hDrawWindow) ReleaseCapture();
  CImage* image = ViewImage();
  if (image && image->IsModified()) {
    RefreshDrawBackup();
    if (gMainWindowHost.pfnUpdateStatusBar) gMainWindowHost.pfnUpdateStatusBar(0);
  } else {
    UndoImage();
  }
}

void OnMouseLeave() {
  gbTrackingLeave = false;
  if (!gbStroke) WipeRestingPreview();
}

// The cursor in the window's client coordinates.
LPARAM CursorAt(HWND window) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  return MAKELPARAM(p.x, p.y);
}

WPARAM HeldKeys() {
  WPARAM keys = 0;
  if (GetKeyState(VK_LBUTTON) & 0x8000) keys |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) & 0x8000) keys |= MK_RBUTTON;
  if (CtrlHeld()) keys |= MK_CONTROL;
  return keys;
}

}  // namespace

bool IsStrokeActive() { return gbStroke; }

void FollowCursor() {
  HWND window = gImageView.hDrawWindow;
  if (window && IsWindowVisible(window)) SendMessageA(window, WM_MOUSEMOVE, HeldKeys(), CursorAt(window));
}

void EndDrawHover() {
  // A stroke is no preview: it ends at its button up.
  if (!gbStroke) WipeRestingPreview();
}

void EndStrokeAndPreview() {
  // What the stroke drew stays a state of its own under the new one, and
  // the new state is never drawn on by a stroke begun on another.
  if (gbStroke) EndStroke();
  else WipeRestingPreview();
}

void EndDrawingTool() {
  gbStroke = false;
  gbPreview = false;
  if (gImageView.hDrawWindow && GetCapture() == gImageView.hDrawWindow) ReleaseCapture();
}

bool PickScreenColor(uint32_t* argb) {
  POINT p;
  if (!GetCursorPos(&p)) return false;
  HDC screen = GetDC(nullptr);
  const COLORREF color = screen ? GetPixel(screen, p.x, p.y) : CLR_INVALID;
  if (screen) ReleaseDC(nullptr, screen);
  if (color == CLR_INVALID) return false;
  *argb = ColorToArgb(color, 255);
  return true;
}

void ShowDrawWindow(bool show) {
  HWND window = gImageView.hDrawWindow;
  if (!window) return;
  CImage* image = ViewImage();
  if (!show || !image) {
    if (IsWindowVisible(window)) {
      EndDrawHover();
      ShowWindow(window, SW_HIDE);
    }
    return;
  }
  if (IsWindowVisible(window)) return;
  SetClassLongPtrA(window, GCLP_HCURSOR, LONG_PTR(LoadCursorA(nullptr, IDC_CROSS)));
  SendMessageA(window, WM_MOUSELEAVE, 0, 0);
  image->PrepareDrawing();
  ShowWindow(window, SW_SHOW);
}

void UpdateDrawingToolWindows() {
  CImage* image = ViewImage();
  if (image && !gbStroke) image->SetPen(gOptions.iBrushSize, gOptions.cFore);
  ShowDrawWindow(image && gOptions.iTool != kToolSelect);
  ShowTextToolDialog(image && gOptions.iTool == kToolText);
}

LRESULT CALLBACK DrawWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOWWINDOW:
      if (wParam) SetFocus(window);
      break;
    case WM_SETCURSOR:
      if (LOWORD(lParam) != HTCLIENT) break;
      SetToolCursor(CtrlHeld(), true);
      return TRUE;
    case WM_KEYDOWN:
      // The first press of Ctrl takes the preview away and shows the picker.
      if (wParam == VK_CONTROL && !(lParam & (1 << 30))) {
        SendMessageA(window, WM_MOUSELEAVE, 0, 0);
        SendMessageA(window, WM_MOUSEMOVE, HeldKeys(), CursorAt(window));
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_CONTROL) SendMessageA(window, WM_MOUSEMOVE, HeldKeys(), CursorAt(window));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(window, wParam, lParam);
      return 0;
    case WM_LBUTTONDOWN:
      OnButtonDown(window, false, wParam, lParam);
      return 0;
    case WM_RBUTTONDOWN:
      // The stamp, and the right button without a background colour, pan.
      if (gOptions.iTool == kToolStamp || !gOptions.iBackFill)
        return SendMessageA(gImageView.hView, message, wParam, lParam);
      OnButtonDown(window, true, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
      if (gbStroke && !gbStrokeRight) EndStroke();
      return 0;
    case WM_RBUTTONUP:
      if (gOptions.iTool == kToolStamp) return SendMessageA(gImageView.hView, message, wParam, lParam);
      if (gbStroke && gbStrokeRight) EndStroke();
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the stroke ends where it is.
      if (HWND(lParam) != window) EndStroke();
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return 0;
    case WM_TIMER:
      if (wParam != kPositionTimer) break;
      OnPositionTimer(window);
      return 0;
    case WM_MOUSEWHEEL:
      return SendMessageA(GetAncestor(window, GA_ROOT), message, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
