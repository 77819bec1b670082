/* The plain floor of the start-up benchmark: one ordinary window, shown
 * and painted, then the message loop until it is closed. */
#include <windows.h>

static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    PAINTSTRUCT p;
    HDC dc = BeginPaint(w, &p);
    FillRect(dc, &p.rcPaint, GetSysColorBrush(COLOR_WINDOW));
    EndPaint(w, &p);
    return 0;
  }
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(w, m, wp, lp);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  (void)previous; (void)line; (void)show;
  WNDCLASSA c = {0};
  c.lpfnWndProc = Proc;
  c.hInstance = instance;
  c.hCursor = LoadCursorA(NULL, IDC_ARROW);
  c.lpszClassName = "BenchPlainWindow";
  RegisterClassA(&c);
  CreateWindowExA(0, c.lpszClassName, "plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                  NULL, NULL, instance, NULL);
  MSG m;
  while (GetMessageA(&m, NULL, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}
