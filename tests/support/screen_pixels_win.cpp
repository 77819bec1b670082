/*
 * Copies the screen rectangle into a compatible bitmap with BitBlt, then reads that bitmap back as
 * 32-bit rows through GetDIBits.
 */
#include "tests/support/screen_pixels_win.h"

#include "framework/draw/memory_dc_win.h"

std::vector<uint32_t> ScreenPixels(const RECT& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // The bitmap is taken out of the memory DC before GetDIBits reads it.
  SelectObject(memory, old);
  BITMAPINFO info = TopDown32Info(width, height);
  GetDIBits(memory, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // Clearing the top byte gives 0x00RRGGBB, whatever GetDIBits left in the fourth byte.
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}
