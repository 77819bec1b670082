#pragma once
// A popup's background: the image column as a gradient between the two
// popup column colours, the rest in the popup colour, a raised edge round
// it. Painted once for each size, column and set of colours into a kept
// surface; the popup and its transparent entries copy what they need.
#include <windows.h>

class CPopupBackground {
 public:
  CPopupBackground() = default;
  ~CPopupBackground();
  CPopupBackground(const CPopupBackground&) = delete;
  CPopupBackground& operator=(const CPopupBackground&) = delete;

  // Copies the part of the background (a popup of `width` x `height` with
  // an image column `column` wide) that the context's clip box asks for,
  // in the context's logical coordinates (popup coordinates). False when
  // no surface could be had; the caller then paints without one.
  bool CopyTo(HDC dc, int width, int height, int column);
  // Paints the background straight into the context.
  static void Paint(HDC dc, const RECT& client, int column);

 private:
  bool Ready(HDC like, int width, int height, int column);
  void Free();

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ replaced_ = nullptr;
  int width_ = 0, height_ = 0, column_ = -1;
  COLORREF colors_[5] = {};
};
