// A dock bar's window procedure: sizing, activation, the gripper's drag,
// the close box, and what the bar passes on to its frame and items.
#include <windows.h>

#include "framework/draw/draw_helpers_win.h"
#include "framework/ui/ui_messages.h"
#include "framework/window/app_window_win.h"
#include "framework/window/dock_bar_win.h"
#include "framework/window/window_kit_win.h"

namespace {

// Create stores the bar's pointer in the window's user data right after the window is made, so
// this reads null for any message that comes before that.
CDockBar* BarOf(HWND window) {
  return reinterpret_cast<CDockBar*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace

LRESULT CALLBACK DockBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CDockBar* bar = BarOf(window);
  // Messages sent during CreateWindowExA, before the pointer is stored, get only default handling.
  if (!bar) return DefWindowProcA(window, message, wParam, lParam);
  // The frame is looked up by id on every message and may be null, so each use below checks it.
  CAppWindow* frame = bar->Frame();
  switch (message) {
    case WM_DESTROY:
      // The bar writes its position, size, row and flags to its data file while its window still
      // exists; a floating bar first takes x and y from its window rectangle.
      bar->SaveState();
      break;
    case WM_SIZE: {
      SIZE size = {LOWORD(lParam), HIWORD(lParam)};
      // A WM_SIZE that repeats the last size does nothing, so the items are laid out only when the
      // client size really changes.
      if (size.cx != bar->lastSize.cx || size.cy != bar->lastSize.cy) {
        bar->lastSize = size;
        bar->LayoutItems(size.cx, size.cy, true);
        // The overlay made by ShowBusy is kept on top and covering the whole client area.
        if (bar->busyOverlay)
          SetWindowPos(bar->busyOverlay, HWND_TOP, 0, 0, size.cx, size.cy,
                       SWP_NOACTIVATE | SWP_NOREDRAW);
      }
      return 0;
    }
    case WM_ACTIVATE:
      // Activating the bar makes its frame the kit's active window, and every frame repaints to
      // show it.
      if (LOWORD(wParam) != WA_INACTIVE && frame) {
        gWindowKit.m_iActiveWindowId = frame->id;
        gWindowKit.RepaintFrames();
      }
      return 0;
    case WM_NCACTIVATE:
      // wParam is replaced by whether the bar's frame is the active window, so the bar's caption
      // draws active along with its frame rather than by its own activation.
      return DefWindowProcA(window, message, frame && gWindowKit.m_iActiveWindowId == frame->id,
                            lParam);
    case WM_ERASEBKGND:
      // Returning 1 skips erasing, because Paint fills the whole client area itself.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      bar->OnPaint(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      POINT cursor;
      GetCursorPos(&cursor);
      // HitTestGrip reads the cursor itself and returns 0 when floating or locked, so a click then
      // does nothing.
      int hit = bar->HitTestGrip();
      if (hit == 1) {
        bar->StartDrag(cursor, false);
      } else if (hit == 2) {
        // closeState 1 draws the close box pressed; the capture makes the button-up arrive here
        // even if released outside the bar.
        bar->closeState = 1;
        SetCapture(window);
        InvalidateRect(window, &bar->closeRect, FALSE);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (bar->dragging) {
        POINT cursor;
        GetCursorPos(&cursor);
        bar->DragTo(cursor);
        return 0;
      }
      if (bar->closeState >= 0 || (bar->flags & kBarCloseBox)) {
        // The casts to short keep client coordinates left of or above the bar negative.
        POINT at = {short(LOWORD(lParam)), short(HIWORD(lParam))};
        int hot = PtInRect(&bar->closeRect, at) ? 1 : 0;
        // While the close box holds the capture its state is left alone; otherwise it is redrawn
        // only when its hot state differs, for example the cursor entering closeRect with
        // closeState 0 sets it to 1.
        if (GetCapture() != window && hot != (bar->closeState == 1)) {
          bar->closeState = hot ? 1 : 0;
          InvalidateRect(window, &bar->closeRect, FALSE);
        }
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (bar->dragging) {
        bar->EndDrag();
      } else if (GetCapture() == window) {
        ReleaseCapture();
        POINT at = {short(LOWORD(lParam)), short(HIWORD(lParam))};
        bool onClose = PtInRect(&bar->closeRect, at);
        bar->closeState = 0;
        InvalidateRect(window, &bar->closeRect, FALSE);
        // The bar is hidden only when the button comes up over the close box; released elsewhere,
        // the box just returns to normal.
        if (onClose) gWindowKit.ShowBar(bar, false);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window stops the drag without calling EndDrag.
      if (bar->dragging && reinterpret_cast<HWND>(lParam) != window) bar->dragging = false;
      return 0;
    case WM_NCLBUTTONDOWN: {
      SetActiveWindow(window);
      if (!frame) break;
      if (wParam == HTCAPTION) {
        // A floating bar's caption drags it like the gripper, so it can dock.
        if (frame->flags & kWindowBarPositionsLocked) return 0;
        // This lParam is in screen coordinates, the same kind GetCursorPos gives the gripper's
        // drag.
        POINT cursor = {short(LOWORD(lParam)), short(HIWORD(lParam))};
        bar->StartDrag(cursor, true);
        return 0;
      }
      // With sizes locked, clicks on the borders are swallowed so default sizing never begins.
      if (frame->flags & kWindowBarSizesLocked) return 0;
      break;
    }
    case WM_CLOSE:
      gWindowKit.ShowBar(bar, false);
      return 0;
    case WM_NCRBUTTONUP:
    case WM_RBUTTONUP:
      if (frame) SendMessageA(frame->hwnd, MSG_WINDOW_MENU, 0, 0);
      return 0;
    case WM_SIZING:
      if (bar->dockSide < 0) {
        // The items wrap for the new width; the height follows the lines.
        RECT* sizing = reinterpret_cast<RECT*>(lParam);
        // An empty client gives the frame's own size: if the borders add 12 across, a 300-wide
        // drag rectangle leaves 288 for the items.
        SIZE frameSize = bar->FloatingOuterSize(0, 0);
        int clientWidth = (sizing->right - sizing->left) - frameSize.cx;
        int clientHeight = (sizing->bottom - sizing->top) - frameSize.cy;
        bar->LayoutItems(clientWidth, clientHeight, true);
        SIZE outer = bar->FloatingOuterSize(bar->length, bar->thickness);
        // The edge being dragged takes the fitted size; the opposite edge stays where it is.
        if (wParam == WMSZ_LEFT || wParam == WMSZ_TOPLEFT || wParam == WMSZ_BOTTOMLEFT)
          sizing->left = sizing->right - outer.cx;
        else
          sizing->right = sizing->left + outer.cx;
        if (wParam == WMSZ_TOP || wParam == WMSZ_TOPLEFT || wParam == WMSZ_TOPRIGHT)
          sizing->top = sizing->bottom - outer.cy;
        else
          sizing->bottom = sizing->top + outer.cy;
        return 1;
      }
      break;
    case WM_DPICHANGED:
      // Posted, the refit runs after this message returns; a docked bar ignores the change here.
      if (bar->dockSide < 0) PostMessageA(window, MSG_REFIT, 0, 0);
      return 0;
    case MSG_REFIT: {
      bar->LayoutItems(-1, -1, true);
      SIZE outer = bar->FloatingOuterSize(bar->length, bar->thickness);
      // The window keeps its place and takes the outer size for the length and thickness the
      // layout just set.
      SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case MSG_ITEM_NOTIFY:
      if (frame) return SendMessageA(frame->hwnd, message, wParam, lParam);
      return 0;
    case MSG_SET_OPEN_POPUP:
      // The bar holds the open popup so its items can ask for it with MSG_GET_OPEN_POPUP.
      bar->openPopup = reinterpret_cast<CMenu*>(lParam);
      return 0;
    case MSG_GET_OPEN_POPUP:
      return reinterpret_cast<LRESULT>(bar->openPopup);
    case MSG_PAINT_BACKGROUND:
      return PaintBackgroundAt(reinterpret_cast<HDC>(wParam), lParam,
                               [bar](HDC dc) { bar->Paint(dc); });
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      // A notification is sent back to the control that sent it; one from the bar itself is not,
      // which would loop.
      if (header && header->hwndFrom && header->hwndFrom != window)
        return SendMessageA(header->hwndFrom, WM_NOTIFY, wParam, lParam);
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
