/*
 * Builds a greyed copy of an icon in one of two ways. MakeGreyIcon reads the icon's own colour and
 * mask bitmaps as 32-bit top-down pixels, blends them with GrayBlendPixels using the light and
 * shadow colours, and builds a new icon from the result and the original mask. MakeGreyIconDrawn
 * instead draws the icon's image and mask at a chosen size into new DIB sections on the given
 * context and turns the one-bit mask into one word per pixel before blending. Both free the
 * bitmaps and buffers they make; the caller owns the returned icon.
 */
#include "framework/draw/grey_icon_win.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/draw/icon_pixels.h"
#include "framework/draw/memory_dc_win.h"

namespace {

bool ReadBits32(HDC dc, HBITMAP bitmap, int width, int height, uint32_t* out) {
  BITMAPINFO info = TopDown32Info(width, height);
  // Succeeds only when GetDIBits reports every row copied.
  return GetDIBits(dc, bitmap, 0, UINT(height), out, &info, DIB_RGB_COLORS) == height;
}

}  // namespace

HICON MakeGreyIconDrawn(HICON icon, int width, int height, HDC dc, COLORREF light,
                        COLORREF shadow) {
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO colorInfo = TopDown32Info(width, height);
  void* colorBits = nullptr;
  HBITMAP color = CreateDIBSection(dc, &colorInfo, DIB_RGB_COLORS, &colorBits, nullptr, 0);
  // The mask as one bit a pixel, 1 (white) where the icon is transparent.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } maskInfo = {colorInfo.bmiHeader, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  maskInfo.header.biBitCount = 1;
  void* maskBits = nullptr;
  HBITMAP mask = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&maskInfo), DIB_RGB_COLORS,
                                  &maskBits, nullptr, 0);
  size_t count = size_t(width) * size_t(height);
  uint32_t* maskWords = static_cast<uint32_t*>(calloc(count, 4));
  HICON result = nullptr;
  if (color && mask && colorBits && maskBits && maskWords) {
    HGDIOBJ previous = SelectObject(dc, color);
    // DI_IMAGE and DI_MASK draw the two halves of the icon separately, one into each section.
    DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_IMAGE);
    SelectObject(dc, mask);
    DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_MASK);
    SelectObject(dc, previous);
    // GDI may batch drawing, so it must finish before the pixels are read through the section
    // pointers.
    GdiFlush();
    const uint8_t* rows = static_cast<const uint8_t*>(maskBits);
    // Rows of a one-bit DIB are padded to 32 bits: width 20 gives (20 + 31) / 32 = 1 word, 4
    // bytes. Pixel x = 9 is in byte 1 under bit 0x80 >> 1 = 0x40.
    size_t stride = size_t((width + 31) / 32) * 4;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (rows[size_t(y) * stride + size_t(x / 8)] & (0x80 >> (x % 8)))
          maskWords[size_t(y) * size_t(width) + size_t(x)] = 0x00FFFFFF;
    GrayBlendPixels(static_cast<uint32_t*>(colorBits), maskWords, count, light, shadow);
    ICONINFO greyInfo = {TRUE, 0, 0, mask, color};
    result = CreateIconIndirect(&greyInfo);
  }
  free(maskWords);
  // CreateIconIndirect makes its own copies of the bitmaps, so both are deleted whether or not an
  // icon was made.
  if (color) DeleteObject(color);
  if (mask) DeleteObject(mask);
  return result;
}

HICON MakeGreyIcon(HICON icon, COLORREF light, COLORREF shadow) {
  ICONINFO info = {};
  // GetIconInfo hands back bitmaps the caller must delete; this happens at the end on every path
  // after this one.
  if (!GetIconInfo(icon, &info)) return nullptr;
  HICON result = nullptr;
  BITMAP bitmap = {};
  // An icon without a colour bitmap gets no grey copy and the result stays null.
  if (info.hbmColor && GetObjectA(info.hbmColor, sizeof(bitmap), &bitmap)) {
    int width = bitmap.bmWidth;
    int height = bitmap.bmHeight;
    // The mask is read at the colour bitmap's size, so both buffers hold count words.
    size_t count = size_t(width) * size_t(height);
    uint32_t* colors = static_cast<uint32_t*>(calloc(count, 4));
    uint32_t* mask = static_cast<uint32_t*>(calloc(count, 4));
    HDC dc = GetDC(nullptr);
    if (colors && mask && ReadBits32(dc, info.hbmColor, width, height, colors) &&
        ReadBits32(dc, info.hbmMask, width, height, mask)) {
      GrayBlendPixels(colors, mask, count, light, shadow);
      BITMAPINFO header = TopDown32Info(width, height);
      void* target = nullptr;
      HBITMAP grey = CreateDIBSection(dc, &header, DIB_RGB_COLORS, &target, nullptr, 0);
      if (grey && target) {
        memcpy(target, colors, count * 4);
        // The grey icon reuses the original mask unchanged.
        ICONINFO greyInfo = {TRUE, 0, 0, info.hbmMask, grey};
        result = CreateIconIndirect(&greyInfo);
      }
      if (grey) DeleteObject(grey);
    }
    ReleaseDC(nullptr, dc);
    free(colors);
    free(mask);
  }
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return result;
}
