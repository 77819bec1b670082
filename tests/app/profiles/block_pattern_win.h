#pragma once
// The pattern the profile tests capture: every 2 x 2 block one colour, a
// function of the block's position (profile_execution_oracle.py computes the
// same), so that a halved capture has one colour per pixel.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "framework/draw/memory_dc_win.h"
#include "tests/support/unix_command_win.h"

inline uint32_t BlockColor(int bx, int by) {
  const uint32_t r = (bx * 37 + 11) & 255, g = (by * 59 + 3) & 255, b = (bx * by * 13 + 91) & 255;
  return (r << 16) | (g << 8) | b;
}

// Paints width x height pixels of the pattern at the DC's origin.
inline void PaintBlockPattern(HDC dc, int width, int height) {
  std::vector<uint32_t> pixels(size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = BlockColor(x / 2, y / 2);
  BITMAPINFO info = TopDown32Info(width, height);
  SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
}

// The pattern on top of everything at a place of the screen, and a window
// that holds the pointer and takes the X focus for hotkeys (they reach Wine
// only through a window of the prefix that has it), painted by a thread of
// their own so that they repaint while the test waits.
class CBlockPatternWindows {
 public:
  CBlockPatternWindows(RECT pattern, RECT holder) {
    thread_ = std::thread([this, pattern, holder] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = Paint;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "BlockPatternWindow";
      wc.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
      RegisterClassA(&wc);
      pattern_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "pattern",
                                 WS_POPUP | WS_VISIBLE, pattern.left, pattern.top,
                                 pattern.right - pattern.left, pattern.bottom - pattern.top,
                                 nullptr, nullptr, wc.hInstance, nullptr);
      holder_ =
          CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "holder", WS_POPUP | WS_VISIBLE,
                          holder.left, holder.top, holder.right - holder.left,
                          holder.bottom - holder.top, nullptr, nullptr, wc.hInstance, nullptr);
      threadId_ = GetCurrentThreadId();
      ready_ = true;
      MSG message;
      while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
      DestroyWindow(pattern_);
      DestroyWindow(holder_);
    });
    WaitFor([&] { return ready_ && !GetUpdateRect(pattern_, nullptr, FALSE); }, 10000);
  }
  HWND Holder() const { return holder_; }
  ~CBlockPatternWindows() {
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  CBlockPatternWindows(const CBlockPatternWindows&) = delete;
  CBlockPatternWindows& operator=(const CBlockPatternWindows&) = delete;

 private:
  static LRESULT CALLBACK Paint(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    char title[16] = {};
    GetWindowTextA(window, title, sizeof(title));
    if (message == WM_PAINT && strcmp(title, "pattern") == 0) {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      PaintBlockPattern(dc, client.right, client.bottom);
      EndPaint(window, &paint);
      return 0;
    }
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProcA(window, message, wParam, lParam);
  }

  std::thread thread_;
  std::atomic<bool> ready_{false};
  HWND pattern_ = nullptr, holder_ = nullptr;
  DWORD threadId_ = 0;
};
