/*
 * Geometry for the drawing tools: arrowhead barb points, an image rectangle mapped to view pixels,
 * and a rectangle of pixels put back from a backup. Doubles and wide sums are clamped into the
 * int32 range before use. CopyFromBackup lets RowRun find one byte span for the column range, then
 * copies that span for each row.
 */
#include "app/view/drawing_geometry.h"

#include <cmath>
#include <cstring>

#include "app/document/image.h"

namespace {

// Double to int, truncated, without undefined behaviour past the int range.
int32_t Truncate(double value) {
  // NaN is unequal to itself and gives 0.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return int32_t(value);
}

int32_t Widened(int64_t value) {
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

}  // namespace

ArrowBarbs ArrowHead(POINT anchor, POINT end, int32_t brushSize) {
  const double dx = double(end.x) - anchor.x, dy = double(end.y) - anchor.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // A zero-length line has no direction: both barbs collapse onto the end point.
  if (length == 0) return ArrowBarbs{end, end};
  const double ux = dx / length, uy = dy / length;
  const double nx = -uy, ny = ux;
  // The barbs grow with the pen and, more slowly, with the line.
  const double r = Truncate(std::sqrt(double(brushSize > 0 ? brushSize : 0)) * std::sqrt(length) * 0.5);
  // With brushSize 4 and length 100, r is 10: the barbs' base lies 20 back along the line, and
  // each barb ends 10 to one side of it.
  const double bx = end.x - 2 * r * ux, by = end.y - 2 * r * uy;
  return ArrowBarbs{POINT{Truncate(bx + r * nx), Truncate(by + r * ny)},
                    POINT{Truncate(bx - r * nx), Truncate(by - r * ny)}};
}

RECT ImageRectToViewRect(const ViewFrame& f, const RECT& r) {
  // Each edge grows by one image pixel before mapping and one view pixel after, so edge pixels
  // that are only partly covered are included at any zoom.
  return RECT{Widened(int64_t(ImageToView(f, Widened(int64_t(r.left) - 1), true)) - 1),
              Widened(int64_t(ImageToView(f, Widened(int64_t(r.top) - 1), false)) - 1),
              Widened(int64_t(ImageToView(f, Widened(int64_t(r.right) + 1), true)) + 1),
              Widened(int64_t(ImageToView(f, Widened(int64_t(r.bottom) + 1), false)) + 1)};
}

bool RowRun(int32_t bpp, int32_t left, int32_t right, int32_t rowBytes, ByteRun* run) {
  if (bpp <= 0 || left < 0 || right < left || rowBytes <= 0) return false;
  // The byte of the first column to the byte of the last one's last bit:
  // a half-byte pixel at an even right edge still lies in its own byte.
  const uint64_t first = uint64_t(left) * uint64_t(bpp) / 8;
  // With 4 bpp and columns 3 to 4, first is 12/8 = 1 and last is 19/8 = 2.
  const uint64_t last = (uint64_t(right) * uint64_t(bpp) + uint64_t(bpp) - 1) / 8;
  if (first >= uint64_t(rowBytes)) return false;
  // The end is clamped so the run never passes the row's bytes.
  const uint64_t end = last + 1 < uint64_t(rowBytes) ? last + 1 : uint64_t(rowBytes);
  run->offset = size_t(first);
  run->count = size_t(end - first);
  return true;
}

bool CopyFromBackup(CImage* state, const CImage& backup, const RECT& rect) {
  if (!state || !state->IsValid() || !backup.IsValid()) return false;
  const int32_t width = state->GetWidth(), height = state->GetHeight();
  if (backup.GetWidth() != width || backup.GetHeight() != height ||
      backup.GetBpp() != state->GetBpp() || backup.GetRowBytes() != state->GetRowBytes())
    return false;
  // The rectangle is inclusive and must lie wholly inside the image.
  if (rect.left < 0 || rect.top < 0 || rect.right >= width || rect.bottom >= height ||
      rect.right < rect.left || rect.bottom < rect.top)
    return false;
  ByteRun run;
  if (!RowRun(state->GetBpp(), rect.left, rect.right, state->GetRowBytes(), &run)) return false;
  for (int32_t y = rect.top; y <= rect.bottom; ++y) {
    // Rows are stored bottom up: with height 100, y 0 is stored row 99.
    const int32_t stored = height - y - 1;
    memcpy(state->GetBits(stored) + run.offset, backup.GetBits(stored) + run.offset, run.count);
  }
  return true;
}
