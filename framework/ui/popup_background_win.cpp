/*
 * Keeps an off-screen copy of a popup's background and repaints it only when the size, the column
 * width or one of the theme colours has changed. CopyTo asks Ready for a current surface and then
 * copies only the clipped part into the target context. Ready either reuses the memory context and
 * bitmap, repaints into them, or builds them anew. Paint draws the gradient strip, the fill and
 * the raised edge, either into that surface or straight into a context. Free undoes what Ready set
 * up and runs on destruction.
 */
#include "framework/ui/popup_background_win.h"

#include <cstring>

#include "framework/draw/draw_helpers_win.h"
#include "framework/draw/font_cache_win.h"

namespace {

// The theme colours of the background: column gradient, fill, edge.
const int kColorIndexes[5] = {36, 37, 38, 39, 40};

}  // namespace

CPopupBackground::~CPopupBackground() { Free(); }

// The bitmap that was replaced is selected back before DeleteDC, so our bitmap is no longer
// selected when it is deleted. column_ goes to -1 so the next Ready cannot match the old state.
void CPopupBackground::Free() {
  if (dc_) {
    if (replaced_) SelectObject(dc_, replaced_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  replaced_ = nullptr;
  width_ = height_ = 0;
  column_ = -1;
}

void CPopupBackground::Paint(HDC dc, const RECT& client, int column) {
  RECT rest = client;
  if (column > 0) {
    // The strip is the column plus 3 pixels: a column of 24 gives a strip 27 wide, and the fill
    // starts at x = 27.
    RECT strip = {client.left, client.top, client.left + 3 + column, client.bottom};
    DrawGradient(dc, GetThemeColor(36), GetThemeColor(37), strip, false);
    rest.left = strip.right;
  }
  FillRectColor(dc, rest, GetThemeColor(38));
  DrawEdge3D(dc, client, true, GetThemeColor(39), GetThemeColor(40));
}

// The surface holds this background: painted again only when the size, the
// column or a colour (a theme change) differs.
bool CPopupBackground::Ready(HDC like, int width, int height, int column) {
  COLORREF colors[5];
  for (int i = 0; i < 5; ++i) colors[i] = GetThemeColor(kColorIndexes[i]);
  if (dc_ && width == width_ && height == height_ && column == column_ &&
      memcmp(colors, colors_, sizeof(colors)) == 0)
    return true;
  // Only a change of size needs a new bitmap; a new column or new colours are painted again into
  // the existing one.
  if (!dc_ || width != width_ || height != height_) {
    Free();
    dc_ = CreateCompatibleDC(like);
    bitmap_ = dc_ ? CreateCompatibleBitmap(like, width, height) : nullptr;
    if (!bitmap_) {
      Free();
      return false;
    }
    replaced_ = SelectObject(dc_, bitmap_);
  }
  width_ = width;
  height_ = height;
  column_ = column;
  memcpy(colors_, colors, sizeof(colors));
  Paint(dc_, RECT{0, 0, width, height}, column);
  return true;
}

bool CPopupBackground::CopyTo(HDC dc, int width, int height, int column) {
  if (width <= 0 || height <= 0 || !Ready(dc, width, height, column)) return false;
  RECT wanted;
  // An empty clip box still returns true: the surface exists, there is just nothing to copy.
  if (GetClipBox(dc, &wanted) == NULLREGION) return true;
  RECT inside = {0, 0, width, height};
  if (!IntersectRect(&wanted, &wanted, &inside)) return true;
  BitBlt(dc, wanted.left, wanted.top, wanted.right - wanted.left, wanted.bottom - wanted.top, dc_,
         wanted.left, wanted.top, SRCCOPY);
  return true;
}
