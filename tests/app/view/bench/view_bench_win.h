#pragma once
// What the image view's benchmarks share: a clock, medians, a wait for the
// display, a noise image and the window that holds the view.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/document/image.h"
#include "app/view/image_view_win.h"

namespace view_bench {

// Milliseconds of the performance counter.
inline double Now() {
  LARGE_INTEGER c, f;
  QueryPerformanceCounter(&c);
  QueryPerformanceFrequency(&f);
  return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Waits for the display to finish what was drawn, so both sides pay it.
inline void Finish(HWND window) {
  HDC dc = GetDC(window);
  GetPixel(dc, 0, 0);
  ReleaseDC(window, dc);
}

// A 24-bit image of fixed noise, all selected.
inline CImage* Noise(int w, int h) {
  CImage* image = new CImage;
  image->Create(w, h, 24, 0);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    BYTE* row = image->GetBits(y);
    for (int x = 0; x < w * 3; ++x) {
      seed = seed * 1664525u + 1013904223u;
      row[x] = BYTE(seed >> 24);
    }
  }
  image->SelectAll();
  return image;
}

// Mouse moves the holder was told of (the main window's Info Bar position).
inline long gMovesTold = 0;

inline LRESULT CALLBACK ViewHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEMOVE) ++gMovesTold;
  if (message == WM_SIZE && GetImageViewWindow()) {
    RECT client;
    GetClientRect(window, &client);
    LayoutImageView(client);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A shown popup of width x height at the screen's top-left holding the
// image view, laid out; null when either could not be made.
inline HWND MakeViewHost(const char* className, int width, int height) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ViewHostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  HWND host = CreateWindowExA(0, className, "bench", WS_POPUP | WS_CLIPCHILDREN, 0, 0, width,
                              height, nullptr, nullptr, wc.hInstance, nullptr);
  if (!host || !CreateImageViewWindows(host)) return nullptr;
  ShowWindow(host, SW_SHOW);
  RECT client;
  GetClientRect(host, &client);
  LayoutImageView(client);
  return host;
}

}  // namespace view_bench
