/*
 * Converts the image view between client pixels and image pixels at twelve fixed zoom steps, keeps
 * the scroll origin in range and works out which part of the image is painted where. Callers fill
 * a ViewFrame with sizes, scale and origin, call ClampOrigin and then ComputeViewRects; the
 * conversions read rcDest's edges, so they only match the current origin and scale after
 * ComputeViewRects has run. Selections are inclusive and counted top-down, while rcSource counts
 * rows from the bottom. Pan samples become a fling that slows each tick, and the navigator's size
 * and frame are derived from the image size.
 */
#include "app/view/view_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

const int kZoomPercent[kZoomSteps] = {1, 3, 6, 12, 25, 50, 100, 200, 400, 800, 1600, 3200};

namespace {

// Double to int without undefined behaviour for values past the int range.
int32_t ToInt(double value) {
  // NaN fails the self-comparison and becomes 0; values past the int range saturate instead of
  // converting out of range.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return int32_t(value);
}

int32_t ClampInt(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

}  // namespace

int ClampZoomIndex(int index) { return ClampInt(index, 0, kZoomSteps - 1); }

// Index 6 gives 1.0 and index 0 gives 0.01; an index of 20 is clamped to 11 first and gives 32.0.
double ZoomScale(int index) { return kZoomPercent[ClampZoomIndex(index)] / 100.0; }

bool ClampToExtent(int32_t* value, int32_t max) {
  // A negative max, as when the image fits inside the view, shrinks the range to 0..0.
  const int32_t bound = std::max(max, 0);
  const int32_t clamped = ClampInt(*value, 0, bound);
  const bool changed = clamped != *value;
  *value = clamped;
  return changed;
}

// The +1 counts a partly visible pixel: a client of 800 at scale 2 gives a page of 401.
int32_t ScrollPage(int32_t client, double scale) { return ToInt(client / scale + 1); }

bool ScrollBarNeeded(int32_t extent, int32_t client, double scale) {
  return extent >= ScrollPage(client, scale);
}

int32_t MaxOrigin(int32_t extent, int32_t client, double scale) {
  // With extent 1000, client 800 and scale 2 this is 601. When the image fits, the result is
  // negative and ClampToExtent pins the origin at 0.
  return ToInt(extent - client / scale + 1);
}

bool ClampOrigin(ViewFrame* f) {
  // Both axes are clamped into separate constants, so the y clamp runs even when x changed.
  const bool x = ClampToExtent(&f->originX, MaxOrigin(f->imageWidth, f->clientWidth, f->scale));
  const bool y = ClampToExtent(&f->originY, MaxOrigin(f->imageHeight, f->clientHeight, f->scale));
  return x || y;
}

void CentreOnSelection(ViewFrame* f, const RECT& s) {
  // Selection 10..29 has middle 20; a client 400 wide at scale 2 shows 100 pixels, so the origin
  // is 20 - 100 = -80, which the clamp turns into 0.
  f->originX = (s.right - s.left + 1) / 2 + s.left - ToInt(f->clientWidth / f->scale * 0.5);
  f->originY = (s.bottom - s.top + 1) / 2 + s.top - ToInt(f->clientHeight / f->scale * 0.5);
  ClampOrigin(f);
}

void KeepPointUnderCursor(ViewFrame* f, POINT imagePoint, POINT clientPoint) {
  // Image point 500 under client x 200 at scale 4 gives origin 450. After a zoom change, the pixel
  // that was under the cursor stays there.
  f->originX = imagePoint.x - ToInt(clientPoint.x / f->scale);
  f->originY = imagePoint.y - ToInt(clientPoint.y / f->scale);
  ClampOrigin(f);
}

void ComputeViewRects(ViewFrame* f) {
  if (!HasImage(*f)) {
    f->rcDest = RECT{0, 0, 0, 0};
    f->rcSource = RECT{0, 0, 0, 0};
    return;
  }
  // Visible width in image pixels: one extra for a partial pixel, but no more than what lies right
  // of the origin.
  const int32_t vw = ClampInt(ToInt(f->clientWidth / f->scale) + 1, 0,
                              std::max(f->imageWidth - f->originX, 0));
  const int32_t vh = ClampInt(ToInt(f->clientHeight / f->scale) + 1, 0,
                              std::max(f->imageHeight - f->originY, 0));
  // Bottom-up index of the lowest shown row: height 100, originY 10 and 50 visible rows give 40.
  const int32_t sy = f->imageHeight - f->originY - vh;
  const int32_t pw = ToInt(vw * f->scale);
  const int32_t ph = ToInt(vh * f->scale);
  const int32_t cx = (f->clientWidth - pw) / 2;
  const int32_t cy = (f->clientHeight - ph) / 2;
  // The image is centred on an axis only when it leaves room there and the view reaches the
  // image's start (left) or its last row (sy 0).
  const int32_t left = cx > 0 && f->originX == 0 ? cx : 0;
  const int32_t top = cy > 0 && sy == 0 ? cy : 0;
  f->rcDest = RECT{left, top, left + pw, top + ph};
  f->rcSource = RECT{f->originX, sy, f->originX + vw, sy + vh};
}

bool PaintedPart(const ViewFrame& f, const RECT& area, RECT* dest, RECT* source) {
  const RECT& d = f.rcDest;
  const RECT& s = f.rcSource;
  // Only whole scales give whole pixels; below 100 % the caller stretches everything instead.
  // Scale 2 gives k 2.
  if (f.scale < 1 || !HasImage(f)) return false;
  const int32_t k = int32_t(f.scale);
  const int32_t left = std::max(area.left, d.left), right = std::min(area.right, d.right);
  const int32_t top = std::max(area.top, d.top), bottom = std::min(area.bottom, d.bottom);
  if (left >= right || top >= bottom) return false;
  // Whole image pixels: the first one the area touches to the last.
  const int32_t i0 = (left - d.left) / k, i1 = (right - d.left + k - 1) / k;
  // j1 rounds up, so a partly covered pixel is included: with k 4 and an offset of 10, j1 is 3.
  const int32_t j0 = (top - d.top) / k, j1 = (bottom - d.top + k - 1) / k;
  *dest = RECT{d.left + i0 * k, d.top + j0 * k, d.left + i1 * k, d.top + j1 * k};
  // Rows of the source count from the bottom: the lowest one shown first.
  const int32_t rows = s.bottom - s.top;
  *source = RECT{s.left + i0, s.top + (rows - j1), s.left + i1, s.top + (rows - j0)};
  return true;
}

int32_t ViewToImage(const ViewFrame& f, int32_t value, bool horizontal, bool clamp,
                    bool rounding) {
  if (!HasImage(f)) return -1;
  const int32_t edge = horizontal ? f.rcDest.left : f.rcDest.top;
  const int32_t origin = horizontal ? f.originX : f.originY;
  // With edge 100, origin 0 and scale 4, value 110 gives 2, or 3 when rounding. ToInt truncates
  // toward zero, so -0.75 becomes 0.
  int32_t result = origin + ToInt((double(value) - edge) / f.scale + (rounding ? 0.5 : 0.0));
  // Grid points run up to the far image edge, so the clamp allows extent itself.
  if (clamp) ClampToExtent(&result, horizontal ? f.imageWidth : f.imageHeight);
  return result;
}

int32_t ImageToView(const ViewFrame& f, int32_t value, bool horizontal) {
  const int32_t edge = horizontal ? f.rcDest.left : f.rcDest.top;
  const int32_t origin = horizontal ? f.originX : f.originY;
  // Origin 10, scale 4 and edge 100 put image 12 at client 108.
  return ToInt((double(value) - origin) * f.scale + edge);
}

GuideLines GuidePositions(const ViewFrame& f, const RECT& s) {
  GuideLines g;
  const int32_t whole = int32_t(f.scale);
  const int32_t left = ImageToView(f, s.left, true);
  const int32_t top = ImageToView(f, s.top, false);
  // The left and top guides sit one pixel before the selection, except at client 0.
  g.left = left == 0 ? 0 : left - 1;
  g.top = top == 0 ? 0 : top - 1;
  // Right and bottom are inclusive, so their guides sit after that pixel's whole width; below 100
  // % whole is 0.
  g.right = ImageToView(f, s.right, true) + whole;
  g.bottom = ImageToView(f, s.bottom, false) + whole;
  // A guide exactly on the client's width or height would fall outside the client, so it moves
  // back one pixel.
  if (g.right == f.clientWidth) --g.right;
  if (g.bottom == f.clientHeight) --g.bottom;
  return g;
}

namespace {

// The single edge of mask (all four when mask is 0) nearest the cursor; on
// equal distances left wins over top, top over right, right over bottom.
int NearestEdge(const int32_t distance[4], int mask) {
  int best = -1;
  for (int i = 0; i < 4; ++i) {
    if (mask && !(mask & (1 << i))) continue;
    // The strict < keeps the earlier index on ties.
    if (best < 0 || distance[i] < distance[best]) best = i;
  }
  return 1 << best;
}

bool HasOppositeEdges(int mask) {
  return ((mask & kEdgeLeft) && (mask & kEdgeRight)) || ((mask & kEdgeTop) && (mask & kEdgeBottom));
}

}  // namespace

int HitTestSelection(const ViewFrame& f, const RECT& s, int32_t x, int32_t y, bool shift) {
  if (!HasImage(f) || x < 0 || y < 0 || x >= f.clientWidth || y >= f.clientHeight) return -1;
  const int32_t whole = int32_t(f.scale);
  // Each distance is measured against the spot where GuidePositions draws that guide.
  const int32_t distance[4] = {
      std::abs(x + 1 - ImageToView(f, s.left, true)),
      std::abs(y + 1 - ImageToView(f, s.top, false)),
      std::abs(x - (ImageToView(f, s.right, true) + whole)),
      std::abs(y - (ImageToView(f, s.bottom, false) + whole)),
  };
  int mask = 0;
  for (int i = 0; i < 4; ++i)
    if (distance[i] < 5) mask |= 1 << i;
  // Shift grabs the nearest edge however far away it is.
  if (mask == 0 && shift) mask = NearestEdge(distance, 0);
  // In a narrow selection both left and right can be in reach; the nearest one wins. Corner pairs
  // such as left and top are kept.
  if (HasOppositeEdges(mask)) mask = NearestEdge(distance, mask);
  if (mask) return mask;
  const RECT& d = f.rcDest;
  return x >= d.left && x < d.right && y >= d.top && y < d.bottom ? 0 : -1;
}

namespace {

// One axis of an edge drag: low and high are the inclusive edges, g the grid
// point the cursor is on.
int DragAxis(LONG* low, LONG* high, int lowBit, int highBit, int mask, int32_t g) {
  if (mask & lowBit) {
    // Left dragged onto right's grid point leaves a selection one pixel wide.
    if (g == *high + 1) {
      *low = *high;
    } else if (g > *high + 1) {
      *low = *high + 1;
      *high = g - 1;
      // Crossing over: with low 5, high 9 and g 14, the result is 10..13, and the right edge moves
      // from then on.
      mask = (mask & ~lowBit) | highBit;
    } else {
      *low = g;
    }
  } else if (mask & highBit) {
    // Same as above, because g - 1 == low - 1 means g == low.
    if (g - 1 == *low - 1) {
      *high = *low;
    } else if (g - 1 < *low - 1) {
      *high = *low - 1;
      *low = g;
      // With low 5, high 9 and g 2, the result is 2..4, and the left edge moves from then on.
      mask = (mask & ~highBit) | lowBit;
    } else {
      *high = g - 1;
    }
  }
  return mask;
}

void ClampEdge(LONG* edge, int32_t extent) {
  int32_t v = *edge;
  // The last pixel index is the bound. An extent of 0 gives max(-1, 0) = 0.
  ClampToExtent(&v, extent - 1);
  *edge = v;
}

}  // namespace

int DragSelectionEdges(RECT* s, int mask, int32_t x, int32_t y, int32_t width, int32_t height) {
  // Each axis touches only its own bits, so the order of the two calls does not change the result.
  mask = DragAxis(&s->left, &s->right, kEdgeLeft, kEdgeRight, mask, x);
  mask = DragAxis(&s->top, &s->bottom, kEdgeTop, kEdgeBottom, mask, y);
  ClampEdge(&s->left, width);
  ClampEdge(&s->right, width);
  ClampEdge(&s->top, height);
  ClampEdge(&s->bottom, height);
  return mask;
}

void MoveSelectionTo(RECT* s, int32_t x, int32_t y, POINT offset, int32_t spanX, int32_t spanY,
                     int32_t width, int32_t height) {
  int32_t left = x - offset.x;
  int32_t top = y - offset.y;
  ClampToExtent(&left, width - spanX - 1);
  ClampToExtent(&top, height - spanY - 1);
  *s = RECT{left, top, left + spanX, top + spanY};
  ClampEdge(&s->right, width);
  ClampEdge(&s->bottom, height);
}

bool SelectionFromPoints(POINT anchor, POINT end, RECT* selection) {
  // Anchor (3,4) and end (10,2) give {3,2,9,3}. A zero width or height gives no selection.
  if (end.x == anchor.x || end.y == anchor.y) return false;
  *selection = RECT{std::min(anchor.x, end.x), std::min(anchor.y, end.y),
                    std::max(anchor.x, end.x) - 1, std::max(anchor.y, end.y) - 1};
  return true;
}

RECT RubberBandRect(const ViewFrame& f, POINT a, POINT c) {
  // One client pixel outside the grid points, so the band encloses the pixels rather than covering
  // them.
  RECT r{ImageToView(f, std::min(a.x, c.x), true) - 1, ImageToView(f, std::min(a.y, c.y), false) - 1,
         ImageToView(f, std::max(a.x, c.x), true) + 1,
         ImageToView(f, std::max(a.y, c.y), false) + 1};
  r.left = ClampInt(r.left, 0, f.clientWidth);
  r.right = ClampInt(r.right, 0, f.clientWidth);
  r.top = ClampInt(r.top, 0, f.clientHeight);
  r.bottom = ClampInt(r.bottom, 0, f.clientHeight);
  return r;
}

POINT AutoScrollDelta(const ViewFrame& f, int32_t x, int32_t y, bool shift) {
  // Scale 0.5 gives 8 pixels per step and scale 4 gives 1. At most zoom steps the result is at
  // least 1; Shift multiplies it by 10.
  const int32_t step = ToInt(4 / f.scale + 0.9) * (shift ? 10 : 1);
  POINT d{0, 0};
  if (x < 0) d.x = -step;
  else if (x >= f.clientWidth) d.x = step;
  if (y < 0) d.y = -step;
  else if (y >= f.clientHeight) d.y = step;
  return d;
}

POINT PanStep(PanReference* r, int32_t x, int32_t y, double scale) {
  // Reference 100, cursor 103 and scale 4 give -0.75, which becomes 0, so the reference stays. At
  // 104 the step is -1 and the reference moves to 104, which is how slow moves add up.
  const POINT d{ToInt((r->x - x) / scale), ToInt((r->y - y) / scale)};
  r->x -= d.x * scale;
  r->y -= d.y * scale;
  return d;
}

void AddPanSample(PanHistory* h, int32_t x, int32_t y, uint32_t tick) {
  // Older samples shift down; when the history is full, the oldest one is dropped.
  for (int i = std::min(h->count, kPanSamples - 1); i > 0; --i) h->samples[i] = h->samples[i - 1];
  h->samples[0] = PanSample{x, y, tick};
  h->count = std::min(h->count + 1, kPanSamples);
}

bool StartFling(PanHistory* h, int32_t x, int32_t y, uint32_t tick, double scale,
                FlingState* fling) {
  AddPanSample(h, x, y, tick);
  *fling = FlingState{};
  double dx = 0, dy = 0, elapsed = 0;
  for (int k = 0; k + 1 < h->count; ++k) {
    const PanSample& a = h->samples[k];
    const PanSample& b = h->samples[k + 1];
    // Newer pairs weigh more: 8, then 4, then 2.67, and so on.
    const double w = 8.0 / (k + 1);
    const uint32_t span = a.tick - b.tick;
    // When the two newest samples lie more than 10 ticks apart, only that first pair counts.
    if (k > 0 && h->samples[0].tick - h->samples[1].tick > 10) break;
    // Negated to match PanStep: a cursor moving right scrolls toward smaller origins.
    dx += -(double(a.x) - b.x) * w / scale;
    dy += -(double(a.y) - b.y) * w / scale;
    elapsed += span;
  }
  // Clearing the history makes the next pan start empty.
  h->count = 0;
  if (elapsed <= 0) return false;
  // Weighted displacement times 20 per elapsed tick, capped so that a tiny elapsed time cannot
  // give a huge speed.
  fling->vx = std::clamp(dx * 20 / elapsed, -kMaxFlingSpeed, kMaxFlingSpeed);
  fling->vy = std::clamp(dy * 20 / elapsed, -kMaxFlingSpeed, kMaxFlingSpeed);
  return std::fabs(fling->vx) >= 0.01 || std::fabs(fling->vy) >= 0.01;
}

bool FlingTick(FlingState* fling, double scale, POINT* delta) {
  *delta = POINT{0, 0};
  if (!std::isfinite(fling->vx) || !std::isfinite(fling->vy) ||
      (std::fabs(fling->vx) < 0.01 && std::fabs(fling->vy) < 0.01))
    return false;
  // Fractions carry over: before decay, vx 0.4 gives steps 0, 0, 1.
  const double tx = fling->vx + fling->carryX;
  const double ty = fling->vy + fling->carryY;
  delta->x = ToInt(tx);
  delta->y = ToInt(ty);
  fling->carryX = tx - delta->x;
  fling->carryY = ty - delta->y;
  // Scale 4 divides by 1.1, scale 1 by 1.2 and scale 32 by about 1.0125, so flings at higher zoom
  // coast longer.
  double q = scale / 4;
  if (q < 1) q *= 2;
  fling->vx /= 1 + 0.1 / q;
  fling->vy /= 1 + 0.1 / q;
  return true;
}

int FitZoomIndex(int32_t clientWidth, int32_t clientHeight, int32_t selectionWidth,
                 int32_t selectionHeight) {
  // A client of 800×600 and a selection of 400×400 give 150 %, so index 6. max(…, 1) avoids
  // dividing by zero.
  const double percent = 100.0 * std::min(double(clientWidth) / std::max(selectionWidth, 1),
                                          double(clientHeight) / std::max(selectionHeight, 1));
  int index = 0;
  // The table rises, so the last match is the largest step that fits.
  for (int i = 0; i < kZoomSteps; ++i)
    if (kZoomPercent[i] <= percent) index = i;
  return index;
}

bool ComputeNavigator(int32_t imageWidth, int32_t imageHeight, int32_t screenWidth,
                      NavigatorGeometry* nav) {
  if (imageWidth <= 0 || imageHeight <= 0 || screenWidth <= 0) return false;
  // The longer image side fills a sixth of the screen width: 3000×1500 on a 1800-wide screen gives
  // m 10 and a navigator of 300×150.
  nav->m = std::max(imageWidth, imageHeight) / (screenWidth / 6.0);
  nav->width = std::max(ToInt(imageWidth / nav->m + 0.5), 1);
  nav->height = std::max(ToInt(imageHeight / nav->m + 0.5), 1);
  return true;
}

POINT NavigatorCentre(const ViewFrame& f, const NavigatorGeometry& nav) {
  return POINT{ToInt((f.clientWidth / f.scale / 2 + f.originX + 0.5) / nav.m),
               ToInt((f.clientHeight / f.scale / 2 + f.originY + 0.5) / nav.m)};
}

RECT NavigatorFrame(const ViewFrame& f, const NavigatorGeometry& nav, POINT at) {
  // At least 1 pixel each way, so even a view smaller than one navigator pixel gets a frame.
  const int32_t w = std::max(ToInt(f.clientWidth / f.scale / nav.m), 1);
  const int32_t h = std::max(ToInt(f.clientHeight / f.scale / nav.m), 1);
  int32_t left = at.x - w / 2;
  int32_t top = at.y - h / 2;
  // A frame larger than the navigator is pinned at 0.
  ClampToExtent(&left, nav.width - w);
  ClampToExtent(&top, nav.height - h);
  return RECT{left, top, left + w, top + h};
}

POINT OriginFromNavigatorFrame(const RECT& frame, const NavigatorGeometry& nav) {
  // Adding 0.99999 rounds nearly any fraction up: left 12 with m 10.3 gives 123.6, then 124.
  return POINT{ToInt(frame.left * nav.m + 0.99999), ToInt(frame.top * nav.m + 0.99999)};
}
