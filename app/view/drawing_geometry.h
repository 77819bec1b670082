#pragma once
// The drawing tools' arithmetic: the arrow's barbs, an image rectangle as
// the view area to repaint, and the byte runs that put the backup's pixels
// back over a rectangle of the current state. No system calls.
#include <cstddef>
#include <cstdint>

#include "app/view/view_geometry.h"

class CImage;

// The two barb points of an arrow from anchor to end with a pen of
// brushSize; both are end when the two points are equal.
struct ArrowBarbs {
  POINT first;
  POINT second;
};
ArrowBarbs ArrowHead(POINT anchor, POINT end, int32_t brushSize);

// The view rectangle of an inclusive image rectangle, widened by one image
// pixel and one view pixel on every side (right and bottom exclusive).
RECT ImageRectToViewRect(const ViewFrame& f, const RECT& image);

// The bytes of one stored row that hold the columns left..right (inclusive)
// at bpp bits per pixel, cut at the row's end; false when nothing is left.
struct ByteRun {
  size_t offset;
  size_t count;
};
bool RowRun(int32_t bpp, int32_t left, int32_t right, int32_t rowBytes, ByteRun* run);

// Copies the backup's pixels of the inclusive top-down rectangle into state.
// False, copying nothing, when the two differ in width, height, depth or row
// bytes, or when the rectangle reaches outside the image.
bool CopyFromBackup(CImage* state, const CImage& backup, const RECT& rect);
