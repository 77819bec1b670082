/* The same-windows floor of the start-up benchmark: the windows of
 * Brightwarden's shown main window as the benchmark read them from a
 * running instance (the frame, its bars, their items and the view: parents,
 * styles, places, sizes and texts), made in the same order and painted, each
 * with its background and its text, then the message loop until the frame
 * is closed. What the program spends beyond this is its own.
 * Usage: bench_same_windows.exe <layout file>; a line per window:
 * "parent style exstyle x y width height text", the frame first (parent -1,
 * screen coordinates), children at their parent's client coordinates. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_WINDOWS 1024

static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    PAINTSTRUCT p;
    HDC dc = BeginPaint(w, &p);
    char text[128];
    int n = GetWindowTextA(w, text, sizeof(text));
    if (n > 0) {
      RECT r;
      GetClientRect(w, &r);
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      DrawTextA(dc, text, n, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
      SelectObject(dc, old);
    }
    EndPaint(w, &p);
    return 0;
  }
  if (m == WM_CLOSE && !GetParent(w)) {
    DestroyWindow(w);
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  (void)previous; (void)show;
  WNDCLASSA c = {0};
  c.lpfnWndProc = Proc;
  c.hInstance = instance;
  c.hCursor = LoadCursorA(NULL, IDC_ARROW);
  c.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  c.lpszClassName = "BenchSameWindows";
  RegisterClassA(&c);
  FILE* f = fopen(line, "r");
  if (!f) return 2;
  static HWND made[MAX_WINDOWS];
  int count = 0;
  char text[512];
  while (count < MAX_WINDOWS && fgets(text, sizeof(text), f)) {
    int parent, x, y, width, height, used = 0;
    unsigned long style, exStyle;
    if (sscanf(text, "%d %lx %lx %d %d %d %d %n", &parent, &style, &exStyle, &x, &y, &width,
               &height, &used) < 7)
      continue;
    char* title = text + used;
    title[strcspn(title, "\r\n")] = 0;
    HWND owner = parent >= 0 && parent < count ? made[parent] : NULL;
    /* The frame shows once its windows are made, as the program's does. */
    if (!owner) style &= ~WS_VISIBLE;
    made[count++] = CreateWindowExA(exStyle, c.lpszClassName, title, style, x, y, width, height,
                                    owner, NULL, instance, NULL);
  }
  fclose(f);
  if (!count || !made[0]) return 3;
  ShowWindow(made[0], SW_SHOW);
  MSG m;
  while (GetMessageA(&m, NULL, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}
