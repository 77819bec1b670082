// The GDI half of the text mask.
#include <windows.h>

#include <cstdlib>

#include "app/document/stamp_buffer.h"
#include "app/document/text_mask.h"

namespace {

// A memory device context compatible with the screen; the objects selected
// into it are put back and the bitmap deleted when it goes.
class CMaskCanvas {
 public:
  // The DC may be null; callers check Dc() first.
  CMaskCanvas() : mDc(CreateCompatibleDC(nullptr)) {}
  // The old objects go back first, because a bitmap still selected into a DC cannot be deleted.
  ~CMaskCanvas() {
    if (!mDc) return;
    if (mOldFont) SelectObject(mDc, mOldFont);
    if (mOldBitmap) SelectObject(mDc, mOldBitmap);
    if (mBitmap) DeleteObject(mBitmap);
    DeleteDC(mDc);
  }
  CMaskCanvas(const CMaskCanvas&) = delete;
  CMaskCanvas& operator=(const CMaskCanvas&) = delete;

  HDC Dc() const { return mDc; }
  void SelectFont(HFONT font) { mOldFont = SelectObject(mDc, font); }
  // A 24-bit top-down DIB section; null when it cannot be made.
  const BYTE* SelectNewBitmap(int32_t width, int32_t height) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the rows top-down, so row 0 of the bits is the top line.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    mBitmap = CreateDIBSection(mDc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!mBitmap || !bits) return nullptr;
    mOldBitmap = SelectObject(mDc, mBitmap);
    return static_cast<const BYTE*>(bits);
  }

 private:
  HDC mDc;
  HGDIOBJ mOldFont = nullptr;
  HGDIOBJ mOldBitmap = nullptr;
  HBITMAP mBitmap = nullptr;
};

}  // namespace

int RenderTextMask(CImage*, const char* text, HFONT font, int32_t frameWidth, UINT format,
                   int32_t fontHeight) {
  // An early failure return then leaves no earlier mask behind.
  FreeTextMask();
  if (!text) text = "";
  CMaskCanvas canvas;
  if (!canvas.Dc()) return kTextMaskNoDc;
  HDC dc = canvas.Dc();
  canvas.SelectFont(font);
  RECT measured = {0, 0, 0, 0};
  // DT_CALCRECT only measures the text into measured and draws nothing.
  DrawTextA(dc, text, -1, &measured, DT_NOPREFIX | DT_CALCRECT | DT_NOCLIP);
  int32_t width, height;
  if (!TextMaskSize(measured.right - measured.left, measured.bottom - measured.top, frameWidth,
                    fontHeight, &width, &height))
    return kTextMaskNoMemory;
  const BYTE* bits = canvas.SelectNewBitmap(width, height);
  if (!bits) return kTextMaskNoBitmap;

  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  RECT r = {0, 0, width, height};
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // Each pass draws one black ring and shrinks the rectangle by a pixel, giving a frame frameWidth
  // pixels thick around a white inside.
  for (int32_t i = 0; i < frameWidth; ++i) {
    FrameRect(dc, &r, black);
    InflateRect(&r, -1, -1);
  }
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Within TextMaskSize's limit, taken without negating a 32-bit value.
  const int32_t h = int32_t(std::llabs(int64_t(fontHeight)));
  // The text sits inset by half the font height at the sides and a quarter at the top and bottom.
  r.left += h / 2;
  r.right -= h / 2;
  r.top += h / 4;
  r.bottom -= h / 4;
  DrawTextA(dc, text, -1, &r, format | DT_NOPREFIX | DT_NOCLIP);
  // GDI may batch drawing, so it is flushed before the DIB's bits are read.
  GdiFlush();

  uint8_t* mask = AllocateTextMask(width, height);
  if (!mask) return kTextMaskNoMemory;
  // DIB rows are padded to 4 bytes: width 5 gives 15 bytes, stored as 16. The mask's rows are
  // exactly width bytes.
  const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  for (int32_t y = 0; y < height; ++y) GreyFromBgr(bits + y * stride, width, mask + size_t(y) * width);
  return kTextMaskDone;
}
