/*
 * Shrinks a selection rectangle inward past the rows and columns that match the rectangle's own
 * edge colours. AutoSelectRect holds the rectangle to the image, takes each edge's most frequent
 * colour with BorderColor, moves the top down and the bottom up with RowDiffers, and only then
 * moves left and right with ColumnDiffers over the new vertical span. A side that finds no
 * differing line keeps its first position. AutoSelect writes the result straight over the
 * operation image's selection, and IsImageDark only reads that image's mean grey level.
 */
#include "app/operations/auto_select.h"

#include <cstdlib>
#include <unordered_map>

#include "app/document/history.h"
#include "app/operations/working_copy.h"
#include "app/records/program_records.h"

namespace {

// Pixel access in top-down coordinates.
uint32_t ColorAt(const CRaster& image, int32_t x, int32_t y) {
  // Flips y so callers can count rows from the top: with height 100, row 0 reads raster row 99.
  // The read is unchecked, so x and y must already lie inside the image, which AutoSelectRect's
  // clamping ensures.
  const RGBQUAD c = image.GetPixelColorUnchecked(x, image.GetHeight() - 1 - y);
  // Packed as 0x00RRGGBB, so equal colours give equal map keys in BorderColor.
  return uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue;
}

int32_t Distance(uint32_t a, uint32_t b) {
  const int32_t dr = std::abs(int32_t(a >> 16 & 0xFF) - int32_t(b >> 16 & 0xFF));
  const int32_t dg = std::abs(int32_t(a >> 8 & 0xFF) - int32_t(b >> 8 & 0xFF));
  const int32_t db = std::abs(int32_t(a & 0xFF) - int32_t(b & 0xFF));
  // Integer mean of the channel differences: (255,0,0) against (0,0,0) gives 255 / 3 = 85.
  return (dr + dg + db) / 3;
}

// The most frequent colour of a row (horizontal) or column; ties go to the
// colour that reached the maximum first.
uint32_t BorderColor(const CRaster& image, bool horizontal, int32_t fixed, int32_t from,
                     int32_t to) {
  // A colour's count starts at zero the first time it is indexed.
  std::unordered_map<uint32_t, int32_t> counts;
  uint32_t best = 0;
  int32_t bestCount = 0;
  for (int32_t i = from; i <= to; ++i) {
    const uint32_t c = horizontal ? ColorAt(image, i, fixed) : ColorAt(image, fixed, i);
    // The strict comparison keeps the first colour to reach a count: for A, B, B, A, B reaches 2
    // first, and A's later 2 does not replace it.
    if (++counts[c] > bestCount) {
      bestCount = counts[c];
      best = c;
    }
  }
  // After clamping, from never exceeds to, so at least one pixel is read and best is a real
  // colour.
  return best;
}

bool RowDiffers(const CRaster& image, int32_t y, int32_t left, int32_t right, uint32_t border,
                int32_t tolerance) {
  for (int32_t x = left; x <= right; ++x) {
    // One pixel beyond tolerance is enough for the row to count as content.
    if (Distance(ColorAt(image, x, y), border) > tolerance) return true;
  }
  return false;
}

bool ColumnDiffers(const CRaster& image, int32_t x, int32_t top, int32_t bottom,
                   uint32_t border, int32_t tolerance) {
  for (int32_t y = top; y <= bottom; ++y) {
    if (Distance(ColorAt(image, x, y), border) > tolerance) return true;
  }
  return false;
}

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

}  // namespace

RECT AutoSelectRect(const CRaster& image, RECT r, int32_t tolerance) {
  if (!image.IsValid()) return r;
  const int32_t w = image.GetWidth(), h = image.GetHeight();
  // R and B are clamped to at least L and T, so the rectangle never inverts; a rectangle lying
  // wholly past the right edge becomes the last column.
  const int32_t L = Clamp(r.left, 0, w - 1), R = Clamp(r.right, L, w - 1);
  const int32_t T = Clamp(r.top, 0, h - 1), B = Clamp(r.bottom, T, h - 1);
  const uint32_t top = BorderColor(image, true, T, L, R);
  const uint32_t bottom = BorderColor(image, true, B, L, R);
  const uint32_t left = BorderColor(image, false, L, T, B);
  const uint32_t right = BorderColor(image, false, R, T, B);

  int32_t newTop = T;
  while (newTop <= B && !RowDiffers(image, newTop, L, R, top, tolerance)) ++newTop;
  // Every row matched the top colour, so the area is uniform and the top stays where it was.
  if (newTop > B) newTop = T;
  int32_t newBottom = B;
  while (newBottom >= newTop && !RowDiffers(image, newBottom, L, R, bottom, tolerance)) --newBottom;
  // The bottom scan stops at newTop, so the two sides never cross.
  if (newBottom < newTop) newBottom = B;
  int32_t newLeft = L;
  // Columns are tested only over the rows still kept, so trimmed border rows cannot hold a side in
  // place.
  while (newLeft <= R && !ColumnDiffers(image, newLeft, newTop, newBottom, left, tolerance))
    ++newLeft;
  if (newLeft > R) newLeft = L;
  int32_t newRight = R;
  while (newRight >= newLeft &&
         !ColumnDiffers(image, newRight, newTop, newBottom, right, tolerance))
    --newRight;
  if (newRight < newLeft) newRight = R;
  // The sides stay inclusive, like the input.
  return RECT{newLeft, newTop, newRight, newBottom};
}

bool AutoSelect() {
  CImage* current = OperationImage();
  if (!current || !current->IsValid()) return false;
  // The selection is overwritten in place; no history entry records the change.
  current->rcSelection = AutoSelectRect(*current, current->rcSelection, gOptions.iASTolerance);
  return true;
}

bool IsImageDark() {
  CImage* current = OperationImage();
  return current && current->IsValid() && current->MeanGray() < 128;
}
