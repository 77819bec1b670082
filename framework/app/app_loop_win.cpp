// The message loop and its pre-translation, the timed wait and the modal
// counter.
#include <windows.h>

#include "framework/app/app_win.h"
#include "framework/app/start_trace_win.h"

namespace {

// Climbs from the window through its parents and returns the nearest one of the standard dialog
// class "#32770", so that DispatchAppMessage can give dialogs their keyboard navigation through
// IsDialogMessageA; it stops at the desktop window and returns null when no dialog is found.
HWND FindDialogAncestor(HWND window) {
  for (HWND w = window; w; w = GetAncestor(w, GA_PARENT)) {
    char className[16] = {};
    GetClassNameA(w, className, sizeof(className));
    if (lstrcmpA(className, "#32770") == 0) return w;
    if (w == GetDesktopWindow()) break;
  }
  return nullptr;
}

// The sizing zone of a point in the 5-pixel border of a rectangle:
// 1 top-left, 2 left, 3 bottom-left, 4 bottom, 5 bottom-right, 6 right,
// 7 top-right, 8 top; 0 inside or outside.
int SizingZone(const RECT& rect, POINT point) {
  // Corners are tested before edges, so a point in two bands gets the corner: with a rectangle
  // from 0,0 to 100,100, the point (2,2) is in the top and left bands and gives 1, while (2,50) is
  // only in the left band and gives 2.
  const int border = 5;
  if (!PtInRect(&rect, point)) return 0;
  bool left = point.x < rect.left + border;
  bool right = point.x >= rect.right - border;
  bool top = point.y < rect.top + border;
  bool bottom = point.y >= rect.bottom - border;
  if (top && left) return 1;
  if (bottom && left) return 3;
  if (bottom && right) return 5;
  if (top && right) return 7;
  if (left) return 2;
  if (bottom) return 4;
  if (right) return 6;
  if (top) return 8;
  return 0;
}

}  // namespace

// The loop ends when GetMessageA returns 0 for WM_QUIT or -1 for an error; after WM_QUIT the
// returned wParam is the code given to PostQuitMessage.
int CApp::Run() {
  m_bRunning = true;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchAppMessage(&message);
  m_bRunning = false;
  return int(message.wParam);
}

void CApp::SetSizingCursor(int zone) {
  LPCSTR shape = IDC_ARROW;
  switch (zone) {
    // Opposite corners share one diagonal cursor and opposite edges share one straight cursor;
    // zone 0 or any unknown zone gets the arrow.
    case 1: case 5: shape = IDC_SIZENWSE; break;
    case 3: case 7: shape = IDC_SIZENESW; break;
    case 2: case 6: shape = IDC_SIZEWE; break;
    case 4: case 8: shape = IDC_SIZENS; break;
  }
  SetCursor(LoadCursorA(nullptr, shape));
}

// The own sizing frame of borderless windows. True when it used the message.
bool CApp::HandleSizingFrame(MSG* message) {
  // During a drag, each move is measured from the rectangle and cursor saved at the button press,
  // not from the last move, so steps do not add up errors: in zone 1, a press at (100,100)
  // followed by a move to (90,95) shifts left by -10 and top by -5.
  if (m_sizing.window) {
    if (message->message == WM_MOUSEMOVE) {
      POINT point;
      GetCursorPos(&point);
      RECT rect = m_sizing.startRect;
      int dx = point.x - m_sizing.startPoint.x;
      int dy = point.y - m_sizing.startPoint.y;
      int zone = m_sizing.zone;
      if (zone == 1 || zone == 2 || zone == 3) rect.left += dx;
      if (zone == 5 || zone == 6 || zone == 7) rect.right += dx;
      if (zone == 1 || zone == 7 || zone == 8) rect.top += dy;
      if (zone == 3 || zone == 4 || zone == 5) rect.bottom += dy;
      m_sizing.window->SetPosition(rect, false);
      SetSizingCursor(zone);
      return true;
    }
    if (message->message == WM_LBUTTONUP) {
      ReleaseCapture();
      m_sizing.window = nullptr;
      return true;
    }
    // Messages other than moves and the button release are not used during a drag and go on to
    // normal dispatch.
    return false;
  }
  if (message->message != WM_MOUSEMOVE && message->message != WM_LBUTTONDOWN) return false;
  CAppWindow* window = FindAppWindow(GetAncestor(message->hwnd, GA_ROOT));
  if (!window || !(window->flags & kWindowOwnSizingFrame) || (window->flags & kWindowSizeLocked))
    return false;
  RECT rect;
  GetWindowRect(window->hwnd, &rect);
  POINT point;
  GetCursorPos(&point);
  int zone = SizingZone(rect, point);
  if (!zone) return false;
  SetSizingCursor(zone);
  // A move over the border only sets the cursor and is still dispatched; only a press starts a
  // drag.
  if (message->message == WM_MOUSEMOVE) return false;
  m_sizing.window = window;
  m_sizing.zone = zone;
  m_sizing.startRect = rect;
  m_sizing.startPoint = point;
  // The capture keeps mouse messages coming while the pointer leaves the window, until the release
  // at the button-up.
  SetCapture(window->hwnd);
  return true;
}

void CApp::DispatchAppMessage(MSG* message) {
  StartTraceMessage(*message);
  HWND foreground = GetForegroundWindow();
  DWORD processId = 0;
  GetWindowThreadProcessId(foreground, &processId);
  // Only a foreground window of this process is kept, so switching to another program leaves the
  // last own window recorded.
  if (foreground && processId == m_dwProcessId) m_hwndForeground = foreground;

  // While a popup is open, only its key handling runs, and own sizing frames and the normal keys
  // are skipped.
  if (m_pOpenPopup) {
    if (HandlePopupKeys(message)) return;
  } else {
    if (HandleSizingFrame(message)) return;
    if (HandleKeys(message)) return;
  }
  HWND dialog = FindDialogAncestor(message->hwnd);
  if (dialog && IsDialogMessageA(dialog, message)) return;
  TranslateMessage(message);
  DispatchMessageA(message);
}

// The wait pumps this thread's messages until the deadline, so the program
// stays responsive; it uses no timer, so nested waits cannot disturb each
// other or the hourly timer. Other threads only sleep.
bool CApp::Wait(DWORD milliseconds, UINT_PTR timerId) {
  (void)timerId;
  // Waits sleep off the UI thread and before the UI thread id is set, so nothing pumps another
  // thread's queue.
  if (!m_dwUiThreadId || GetCurrentThreadId() != m_dwUiThreadId) {
    Sleep(milliseconds);
    return true;
  }
  DWORD start = GetTickCount();
  for (;;) {
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= milliseconds) return true;
    // The call returns early when input arrives, so the remaining time is worked out again on each
    // pass.
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds - elapsed, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // WM_QUIT is posted again so that the outer Run loop also ends after the wait returns
        // false.
        PostQuitMessage(int(message.wParam));
        return false;
      }
      DispatchAppMessage(&message);
      if (GetTickCount() - start >= milliseconds) return true;
    }
  }
}

void CApp::EnterModal(bool on) {
  // The count never drops below zero, and every window is sent the count, even when it did not
  // change.
  if (on) ++m_iModalCount;
  else if (m_iModalCount > 0) --m_iModalCount;
  for (int i = 0; i < GetWindowCount(); ++i) {
    CAppWindow* window = GetWindowAt(i);
    if (window->hwnd) SendMessageA(window->hwnd, MSG_MODAL_COUNT, WPARAM(m_iModalCount), 0);
  }
}

LRESULT CApp::SendToActiveWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  int count = GetWindowCount();
  if (count == 0) return -1;
  CAppWindow* target = GetWindowAt(0);
  // Windows are searched from the last down to index 1; window 0 is the fallback whether or not it
  // has the flag.
  for (int i = count - 1; i > 0; --i) {
    if (GetWindowAt(i)->flags & kWindowActiveTarget) {
      target = GetWindowAt(i);
      break;
    }
  }
  return SendMessageA(target->hwnd, message, wParam, lParam);
}
