// Points, spans, discs, lines and rectangles with the pen.
#include <cstdlib>
#include <cstring>

#include "app/document/image.h"

namespace {

int32_t Sign(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// One octant of the midpoint circle of radius r: visit(a, b) for each step
// (a >= b), and visit(b, a) for its mirror across the diagonal when it is
// another point. The disc and the pen shape must agree pixel for pixel.
template <class Visit>
void WalkMidpointCircle(int32_t r, Visit visit) {
  int64_t err = -int64_t(r);
  int32_t x = r;
  for (int32_t i = 0; i <= x; ++i) {
    visit(x, i);
    err += 2 * int64_t(i) + 1;
    if (err >= 0) {
      if (i != x) visit(i, x);
      err -= 2 * int64_t(x) - 1;
      --x;
    }
  }
}

}  // namespace

void CImage::PutPen(int32_t x, int32_t y) {
  const int32_t row = nHeight - y - 1;
  if (GetBpp() == 24)
    SetPixelColor(x, row, RgbQuadFromValue(rgbPen));
  else
    SetPixelIndex(x, row, BYTE(bPenIndex));
}

void CImage::PlotPoint(int32_t x, int32_t y) {
  if (!IsDrawable(x, y)) return;
  GrowDirty(x, y);
  PutPen(x, y);
}

void CImage::FillRowSpan(int32_t y, int32_t x0, int32_t x1) {
  BYTE* row = GetBits(nHeight - y - 1);
  const size_t n = size_t(x1 - x0 + 1);
  switch (GetBpp()) {
    case 24: {
      const RGBQUAD c = RgbQuadFromValue(rgbPen);
      BYTE* p = row + size_t(x0) * 3;
      for (size_t i = 0; i < n; ++i, p += 3) {
        p[0] = c.rgbBlue;
        p[1] = c.rgbGreen;
        p[2] = c.rgbRed;
      }
      break;
    }
    case 8:
      memset(row + x0, BYTE(bPenIndex), n);
      break;
    default:
      for (int32_t x = x0; x <= x1; ++x) SetPixelIndexUnchecked(x, nHeight - y - 1, BYTE(bPenIndex));
      break;
  }
}

void CImage::DrawSpan(int32_t x0, int32_t y, int32_t x1) {
  RECT span = {x0, y, x1, y};
  if (!ClipToDrawable(&span)) return;
  GrowDirty(span);
  FillRowSpan(y, span.left, span.right);
}

void CImage::FillDisc(int32_t cx, int32_t cy, int32_t r) {
  // Midpoint circle, filled with one span pair per step of each octant.
  auto pair = [&](int32_t a, int32_t b) {
    DrawSpan(cx - a, cy + b, cx + a);
    if (b != 0) DrawSpan(cx - a, cy - b, cx + a);
  };
  WalkMidpointCircle(r, pair);
}

void CImage::DrawDot(int32_t x, int32_t y) { FillDisc(x, y, nPenWidth / 2); }

void CImage::PenAt(int32_t x, int32_t y) {
  if (nPenWidth <= 1) {
    PlotPoint(x, y);
  } else if (nPenWidth == 2) {
    PlotPoint(x - 1, y);
    PlotPoint(x, y);
    PlotPoint(x - 1, y + 1);
    PlotPoint(x, y + 1);
  } else {
    DrawDot(x, y);
  }
}

namespace {

// The pen's shape as one span of columns per row offset from its point:
// rows first..first+count-1, row k covering left[k]..right[k] around x.
constexpr int32_t kMaxPenRows = 256;
struct PenShape {
  int32_t first = 0;
  int32_t count = 0;
  int32_t left[kMaxPenRows];
  int32_t right[kMaxPenRows];
};

// The shape PenAt stamps: a pixel, a 2 x 2 block, or the midpoint disc of
// radius width / 2 (each row as wide as the widest span FillDisc puts
// there). False for a pen too tall for the table.
bool MakePenShape(int32_t width, PenShape* shape) {
  if (width <= 1) {
    *shape = {};
    shape->count = 1;
    return true;
  }
  if (width == 2) {
    shape->first = 0;
    shape->count = 2;
    shape->left[0] = shape->left[1] = -1;
    shape->right[0] = shape->right[1] = 0;
    return true;
  }
  const int32_t r = width / 2;
  if (2 * int64_t(r) + 1 > kMaxPenRows) return false;
  int32_t half[kMaxPenRows / 2 + 1];
  for (int32_t d = 0; d <= r; ++d) half[d] = -1;
  auto widen = [&](int32_t a, int32_t b) { half[b] = half[b] > a ? half[b] : a; };
  WalkMidpointCircle(r, widen);
  shape->first = -r;
  shape->count = 2 * r + 1;
  for (int32_t d = -r; d <= r; ++d) {
    const int32_t a = half[d < 0 ? -d : d];
    if (a < 0) return false;  // a row the disc leaves out: stamp instead
    shape->left[d + r] = -a;
    shape->right[d + r] = a;
  }
  return true;
}

}  // namespace

void CImage::DrawLine(int32_t x, int32_t y, bool resetDirty) {
  if (resetDirty) ResetDirtyRect(x, y);
  // Bresenham from the pen's point; 64-bit error terms so that any two
  // 32-bit points are safe.
  int64_t x0 = ptLast.x, y0 = ptLast.y;
  const int64_t dx = std::llabs(int64_t(x) - x0), dy = std::llabs(int64_t(y) - y0);
  const int32_t sx = Sign(int64_t(x) - x0), sy = Sign(int64_t(y) - y0);
  int64_t err = dx - dy;
  ptLast = POINT{x, y};
  // One step along the line; `leavingRow` runs before it moves to the
  // next row.
  auto step = [&](auto leavingRow) {
    const int64_t e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x0 += sx;
    }
    if (e2 < dx) {
      err += dx;
      leavingRow();
      y0 += sy;
    }
  };
  PenShape shape;
  if (!MakePenShape(nPenWidth, &shape)) {
    for (;;) {
      PenAt(int32_t(x0), int32_t(y0));
      if (x0 == x && y0 == y) break;
      step([] {});
    }
    return;
  }
  // The stamps of one row join into a single span: the line's rows never
  // go back, and stamps one step apart touch. A row is filled once no
  // later point can reach it, so each pixel is written once. Rows are kept
  // in a ring of the shape's height, slot = row modulo count; the slot of
  // the pen's first row follows the line's steps, so that a step costs no
  // division (a long line takes thousands).
  const RECT area = DrawableArea();
  const int32_t n = shape.count;
  int64_t lo[kMaxPenRows], hi[kMaxPenRows];
  bool used[kMaxPenRows] = {};
  auto slot = [&](int64_t row) { return int32_t(((row % n) + n) % n); };
  // The pen's widest reach beside its point: a stamp wholly left or right
  // of the drawable area adds nothing that its rows' clipping would keep.
  int32_t reachLeft = 0, reachRight = 0;
  for (int32_t k = 0; k < n; ++k) {
    reachLeft = shape.left[k] < reachLeft ? shape.left[k] : reachLeft;
    reachRight = shape.right[k] > reachRight ? shape.right[k] : reachRight;
  }
  auto flush = [&](int64_t row) {
    const int32_t k = slot(row);
    if (!used[k]) return;
    used[k] = false;
    if (row < area.top || row > area.bottom) return;
    const int64_t left = lo[k] > area.left ? lo[k] : area.left;
    const int64_t right = hi[k] < area.right ? hi[k] : area.right;
    if (left > right) return;
    GrowDirty(RECT{int32_t(left), int32_t(row), int32_t(right), int32_t(row)});
    FillRowSpan(int32_t(row), int32_t(left), int32_t(right));
  };
  int32_t first = slot(y0 + shape.first);
  for (;;) {
    if (x0 + reachRight >= area.left && x0 + reachLeft <= area.right) {
      int32_t at = first;
      for (int32_t k = 0; k < n; ++k) {
        const int64_t left = x0 + shape.left[k], right = x0 + shape.right[k];
        if (!used[at]) {
          used[at] = true;
          lo[at] = left;
          hi[at] = right;
        } else {
          if (left < lo[at]) lo[at] = left;
          if (right > hi[at]) hi[at] = right;
        }
        if (++at == n) at = 0;
      }
    }
    // Past the area for good: the line only moves on, so no later stamp
    // reaches it (a long line leaving the image ends here).
    if ((sx >= 0 && x0 + reachLeft > area.right) || (sx <= 0 && x0 + reachRight < area.left) ||
        (sy >= 0 && y0 + shape.first > area.bottom) || (sy <= 0 && y0 + shape.first + n - 1 < area.top))
      break;
    if (x0 == x && y0 == y) break;
    // The row the pen leaves behind is complete.
    step([&] {
      flush(sy > 0 ? y0 + shape.first : y0 + shape.first + n - 1);
      first += sy;
      if (first < 0) first += n;
      else if (first >= n) first -= n;
    });
  }
  for (int32_t k = 0; k < n; ++k) flush(y0 + shape.first + k);
}

void CImage::FillRectangle(int32_t x, int32_t y, uint32_t color) {
  const uint32_t savedColor = rgbPen;
  const int32_t savedIndex = bPenIndex;
  SetPen(nPenWidth, color);
  RECT r = {gptAnchor.x < x ? gptAnchor.x : x, gptAnchor.y < y ? gptAnchor.y : y,
            gptAnchor.x < x ? x : gptAnchor.x, gptAnchor.y < y ? y : gptAnchor.y};
  if (ClipToDrawable(&r)) {
    GrowDirty(r);
    for (int32_t row = r.top; row <= r.bottom; ++row) FillRowSpan(row, r.left, r.right);
  }
  rgbPen = savedColor;
  bPenIndex = savedIndex;
}

void CImage::DrawRectangle(int32_t x, int32_t y) {
  const POINT anchor = gptAnchor;
  MoveTo(anchor.x, anchor.y);
  DrawLine(x, anchor.y, true);
  DrawLine(x, y, false);
  DrawLine(anchor.x, y, false);
  DrawLine(anchor.x, anchor.y, false);
}
