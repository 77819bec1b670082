#include "app/view/image_view_win.h"

#include <algorithm>

#include "app/document/history.h"
#include "app/host/main_window_host.h"
#include "app/view/image_view_record_win.h"

int giZoomIndex = kZoomIndex100;
ImageViewRecord gImageView;

const char kImageViewClass[] = "BrightwardenAdjustViewClass";
const char kNavigatorClass[] = "BrightwardenNavigatorWndClss";
const char kDrawWindowClass[] = "BrightwardenDrawWndClass";

namespace {

bool gUpdating = false;

void ReadClientSize() {
  RECT client = {};
  GetClientRect(gImageView.hView, &client);
  gImageView.frame.clientWidth = client.right;
  gImageView.frame.clientHeight = client.bottom;
}

void SetScrollRange(int bar, int32_t extent, int32_t client, double scale) {
  SCROLLINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  info.nMax = extent;
  info.nPage = UINT(std::max(ScrollPage(client, scale), 1));
  // Drawn with the frame when the update repaints the view.
  SetScrollInfo(gImageView.hView, bar, &info, FALSE);
}

void SetScrollPositions() {
  SetScrollPos(gImageView.hView, SB_HORZ, gImageView.frame.originX, FALSE);
  SetScrollPos(gImageView.hView, SB_VERT, gImageView.frame.originY, FALSE);
}

// Sets both ranges; a bar that comes or goes changes the client area, so
// the ranges are computed again for the new size (twice at most: the second
// bar can only follow the first).
void SetScrollRanges() {
  ViewFrame& f = gImageView.frame;
  for (int pass = 0; pass < 3; ++pass) {
    const int32_t w = f.clientWidth, h = f.clientHeight;
    SetScrollRange(SB_HORZ, f.imageWidth, w, f.scale);
    SetScrollRange(SB_VERT, f.imageHeight, h, f.scale);
    ReadClientSize();
    if (f.clientWidth == w && f.clientHeight == h) break;
  }
  gImageView.bScrollBoth = HasImage(f) && ScrollBarNeeded(f.imageWidth, f.clientWidth, f.scale) &&
                           ScrollBarNeeded(f.imageHeight, f.clientHeight, f.scale);
}

// The guides' dotted blue pen, made once for the life of the view.
HPEN gGuidePen = nullptr;

HPEN GuidePen() {
  if (!gGuidePen) {
    LOGBRUSH brush = {BS_SOLID, RGB(0, 0, 255), 0};
    gGuidePen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
    if (!gGuidePen) gGuidePen = CreatePen(PS_DOT, 1, RGB(0, 0, 255));
  }
  return gGuidePen;
}

// The four guides in the view's dotted blue, in their fixed order (where
// two cross, the later one's dots lie on top).
void DrawGuideLines(HDC dc, const GuideLines& g, const ViewFrame& f) {
  HGDIOBJ previous = SelectObject(dc, GuidePen());
  const int bkMode = SetBkMode(dc, TRANSPARENT);
  auto line = [&](int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
  };
  line(g.left, 0, g.left, f.clientHeight);
  line(g.right, 0, g.right, f.clientHeight);
  line(0, g.top, f.clientWidth, g.top);
  line(0, g.bottom, f.clientWidth, g.bottom);
  SetBkMode(dc, bkMode);
  SelectObject(dc, previous);
}

// The workspace colour around the painted image: the bands beside it, so
// that a view the image fills costs no fill and no clipping; only their
// parts within area.
void FillOutside(HDC dc, const RECT& client, const RECT& d, const RECT& area) {
  HBRUSH brush = GetSysColorBrush(COLOR_APPWORKSPACE);
  RECT part;
  if (IsRectEmpty(&d)) {
    if (IntersectRect(&part, &client, &area)) FillRect(dc, &part, brush);
    return;
  }
  const RECT bands[4] = {{client.left, client.top, client.right, d.top},
                         {client.left, d.bottom, client.right, client.bottom},
                         {client.left, d.top, d.left, d.bottom},
                         {d.right, d.top, client.right, d.bottom}};
  for (const RECT& band : bands)
    if (band.right > band.left && band.bottom > band.top && IntersectRect(&part, &band, &area))
      FillRect(dc, &part, brush);
}

// The view's picture over area (client): the image, the workspace beside
// it, the guides and the rubber band, through a DC clipped to area.
void PaintArea(HDC dc, const RECT& area) {
  RECT client;
  GetClientRect(gImageView.hView, &client);
  ViewFrame& f = gImageView.frame;
  CImage* image = ViewImage();
  if (image && (image->GetWidth() != f.imageWidth || image->GetHeight() != f.imageHeight)) {
    // A state came in without an update yet: never stretch rectangles that
    // were measured on another image.
    f.imageWidth = image->GetWidth();
    f.imageHeight = image->GetHeight();
    ClampOrigin(&f);
    ComputeViewRects(&f);
  }
  const bool painted = image && HasImage(f) && !IsRectEmpty(&f.rcDest);
  if (painted) {
    // Only what needs painting: the drawing tools repaint a few pixels per
    // move, and the whole view each time would cost as much as a scroll.
    RECT d = f.rcDest, s = f.rcSource;
    PaintedPart(f, area, &d, &s);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top,
                  s.right - s.left, s.bottom - s.top, image->GetBits(),
                  reinterpret_cast<const BITMAPINFO*>(image->GetDib()), DIB_RGB_COLORS, SRCCOPY);
  }
  FillOutside(dc, client, painted ? f.rcDest : RECT{0, 0, 0, 0}, client);
  if (painted) {
    DrawSelectionGuides(dc, 31);
    if (gImageView.iDragMode == kDragNewSelection) RedrawRubberBand(dc);
  }
}

// A drawing tool's move repaints a few pixels inside the image: those come
// straight from the image, with no clip, and a guide crossing them (a
// selection's edge inside the image) is drawn again over them alone. False
// (nothing painted) when the change needs the whole picture: whole pixels
// reaching past it at a zoom, guides not where they were drawn, the rubber
// band, or a state the frame was not measured on.
bool PaintImagePart(HDC dc, const RECT& changed) {
  const ViewFrame& f = gImageView.frame;
  CImage* image = ViewImage();
  if (!image || !HasImage(f) || IsRectEmpty(&f.rcDest) || image->GetWidth() != f.imageWidth ||
      image->GetHeight() != f.imageHeight || gImageView.iDragMode == kDragNewSelection ||
      !gImageView.bGuidesDrawn)
    return false;
  // A tool changes image pixels only: beside the image (the workspace, the
  // guides of a whole selection) there is nothing to paint again.
  RECT area;
  if (!IntersectRect(&area, &changed, &f.rcDest)) return true;
  RECT d, s;
  if (!PaintedPart(f, area, &d, &s) || d.left < area.left || d.top < area.top ||
      d.right > area.right || d.bottom > area.bottom)
    return false;
  // The guides are where they were last drawn.
  const GuideLines g = GuidePositions(f, ViewSelection(*image));
  const GuideLines& drawn = gImageView.guides;
  if (g.left != drawn.left || g.top != drawn.top || g.right != drawn.right || g.bottom != drawn.bottom)
    return false;
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left,
                s.bottom - s.top, image->GetBits(), reinterpret_cast<const BITMAPINFO*>(image->GetDib()),
                DIB_RGB_COLORS, SRCCOPY);
  auto crosses = [](int32_t at, int32_t from, int32_t to) { return at >= from && at < to; };
  if (crosses(g.left, area.left, area.right) || crosses(g.right, area.left, area.right) ||
      crosses(g.top, area.top, area.bottom) || crosses(g.bottom, area.top, area.bottom)) {
    // Whole guides through a clip: each dot lands where a full repaint
    // puts it.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    DrawGuideLines(dc, g, f);
    RestoreDC(dc, saved);
  }
  return true;
}

void PaintView(HWND view) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(view, &ps);
  PaintArea(dc, ps.rcPaint);
  EndPaint(view, &ps);
}

LRESULT CALLBACK ImageViewWndProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleViewInput(view, message, wParam, lParam, &result)) return result;
  if (HandleCornerBox(view, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_SIZE:
      ReadClientSize();
      if (gImageView.hDrawWindow)
        SetWindowPos(gImageView.hDrawWindow, nullptr, 0, 0, gImageView.frame.clientWidth + 1,
                     gImageView.frame.clientHeight + 1, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
      UpdateImageView(1);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintView(view);
      return 0;
    case WM_DESTROY:
      KillTimer(view, kFlingTimer);
      gImageView.bFling = 0;
      return 0;
    default:
      return DefWindowProcA(view, message, wParam, lParam);
  }
}

bool RegisterClassOnce(const char* name, WNDPROC proc, LPCSTR cursor, UINT style = 0) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  wc.hInstance = GetModuleHandleA(nullptr);
  if (GetClassInfoExA(wc.hInstance, name, &wc)) return true;
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, cursor);
  wc.lpszClassName = name;
  return RegisterClassExA(&wc) != 0;
}

}  // namespace

RECT ViewSelection(const CImage& image) {
  RECT s = image.rcSelection;
  if (s.right < s.left || s.bottom < s.top) s = RECT{0, 0, image.GetWidth() - 1, image.GetHeight() - 1};
  return s;
}

CImage* ViewImage() {
  return IsHistoryIndexValid(giCurrentImage) ? GetHistoryImage(giCurrentImage) : nullptr;
}

bool IsMainWindowForeground() {
  return gImageView.hView && GetForegroundWindow() == GetAncestor(gImageView.hView, GA_ROOT);
}

bool CreateImageViewWindows(HWND main) {
  if (!RegisterClassOnce(kImageViewClass, ImageViewWndProc, IDC_ARROW) ||
      !RegisterClassOnce(kNavigatorClass, NavigatorWndProc, IDC_SIZEALL) ||
      // The draw window paints every move of a tool: a DC of its own
      // (CS_OWNDC), got once, saves getting and releasing one each time.
      !RegisterClassOnce(kDrawWindowClass, DrawWndProc, IDC_CROSS, CS_OWNDC))
    return false;
  gImageView.iDragMode = kDragNone;
  gImageView.frame = ViewFrame{};
  gImageView.frame.scale = ZoomScale(giZoomIndex);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HWND view = CreateWindowExA(0, kImageViewClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                              0, 0, 1, 1, main, nullptr, instance, nullptr);
  if (!view) return false;
  SetWindowLongPtrA(view, GWLP_USERDATA, LONG_PTR(&gImageView));
  gImageView.hView = view;
  HWND draw = CreateWindowExA(0, kDrawWindowClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                              0, 0, 2, 2, view, nullptr, instance, nullptr);
  if (!draw) {
    DestroyWindow(view);
    gImageView.hView = nullptr;
    return false;
  }
  SetWindowLongPtrA(draw, GWLP_USERDATA, LONG_PTR(&gImageView));
  gImageView.hDrawWindow = draw;
  gImageView.hDrawDC = GetDC(draw);
  return true;
}

void DestroyImageViewWindows() {
  CloseNavigator();
  StopFling();
  if (gImageView.hDrawWindow) DestroyWindow(gImageView.hDrawWindow);
  if (gImageView.hView) DestroyWindow(gImageView.hView);
  gImageView.hDrawWindow = nullptr;
  gImageView.hDrawDC = nullptr;
  gImageView.hView = nullptr;
  gImageView.iDragMode = kDragNone;
  gImageView.bPanning = 0;
  gImageView.bGuidesDrawn = 0;
  if (gGuidePen) DeleteObject(gGuidePen);
  gGuidePen = nullptr;
}

void LayoutImageView(const RECT& client) {
  if (!gImageView.hView) return;
  MoveWindow(gImageView.hView, client.left, client.top, client.right - client.left,
             client.bottom - client.top, TRUE);
  ReadClientSize();
  if (gImageView.hDrawWindow)
    MoveWindow(gImageView.hDrawWindow, 0, 0, gImageView.frame.clientWidth + 1,
               gImageView.frame.clientHeight + 1, TRUE);
}

void UpdateImageView(int mode) {
  if (gUpdating || !gImageView.hView) return;
  gUpdating = true;
  giZoomIndex = ClampZoomIndex(giZoomIndex);
  ViewFrame& f = gImageView.frame;
  f.scale = ZoomScale(giZoomIndex);
  CImage* image = ViewImage();
  f.imageWidth = image ? image->GetWidth() : 0;
  f.imageHeight = image ? image->GetHeight() : 0;
  ReadClientSize();
  SetScrollRanges();
  if (image && mode == 1) CentreOnSelection(&f, ViewSelection(*image));
  if (image && mode == 2) KeepPointUnderCursor(&f, gImageView.ptZoomImage, gImageView.ptZoomClient);
  // Every mode clamps: a kept origin past a smaller image would show none of it.
  ClampOrigin(&f);
  SetScrollPositions();
  ComputeViewRects(&f);
  RedrawWindow(gImageView.hView, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  gUpdating = false;
}

void AutoZoomImageView() {
  CImage* image = ViewImage();
  if (!image || !gImageView.hView) {
    UpdateImageView(0);
    return;
  }
  // Scroll bars that appear at the new zoom shrink the client: fit again.
  for (int pass = 0; pass < 3; ++pass) {
    ReadClientSize();
    const ViewFrame before = gImageView.frame;
    const RECT s = ViewSelection(*image);
    const int index = FitZoomIndex(before.clientWidth, before.clientHeight, s.right - s.left + 1,
                                   s.bottom - s.top + 1);
    if (index != giZoomIndex) {
      giZoomIndex = index;
      RefreshView(1, 0);
    } else {
      UpdateImageView(0);
    }
    ReadClientSize();
    if (gImageView.frame.clientWidth >= before.clientWidth &&
        gImageView.frame.clientHeight >= before.clientHeight)
      break;
  }
}

void RefreshView(int mode, int fit) {
  if (fit) AutoZoomImageView();
  else UpdateImageView(mode);
  if (gMainWindowHost.pfnUpdateStatusBar) gMainWindowHost.pfnUpdateStatusBar(0);
}

bool ScrollViewBy(int64_t dx, int64_t dy) {
  ViewFrame& f = gImageView.frame;
  if (!HasImage(f)) return false;
  const int32_t oldX = f.originX, oldY = f.originY;
  f.originX = int32_t(std::clamp<int64_t>(oldX + dx, INT32_MIN, INT32_MAX));
  f.originY = int32_t(std::clamp<int64_t>(oldY + dy, INT32_MIN, INT32_MAX));
  ClampOrigin(&f);
  if (f.originX == oldX && f.originY == oldY) return false;
  SetScrollPositions();
  UpdateImageView(0);
  return true;
}

bool ScreenToImagePoint(POINT* point) {
  const ViewFrame& f = gImageView.frame;
  if (!gImageView.hView || !ViewImage() || !HasImage(f)) {
    *point = POINT{-1, -1};
    return true;
  }
  POINT p = *point;
  ScreenToClient(gImageView.hView, &p);
  int32_t x = ViewToImage(f, p.x, true, false, false);
  int32_t y = ViewToImage(f, p.y, false, false, false);
  bool clamped = p.x < f.rcDest.left || p.y < f.rcDest.top;
  clamped = ClampToExtent(&x, f.imageWidth - 1) || clamped;
  clamped = ClampToExtent(&y, f.imageHeight - 1) || clamped;
  *point = POINT{x, y};
  return clamped;
}

void SetImageViewZoomAnchor(POINT screenPoint) {
  if (!gImageView.hView) return;
  POINT client = screenPoint;
  ScreenToClient(gImageView.hView, &client);
  gImageView.ptZoomClient = client;
  gImageView.ptZoomImage = POINT{ViewToImage(gImageView.frame, client.x, true, false, false),
                                 ViewToImage(gImageView.frame, client.y, false, false, false)};
}

void PaintImageViewArea(const RECT& area) {
  if (!gImageView.hView || !IsWindowVisible(gImageView.hView)) return;
  // The draw window lies exactly over the view's client, so its own DC
  // paints the same pixels at the same coordinates; a DC of its class's
  // own lives as long as the window, so a move need not get one.
  HWND draw = gImageView.hDrawWindow;
  if (draw && gImageView.hDrawDC && IsWindowVisible(draw) && PaintImagePart(gImageView.hDrawDC, area))
    return;
  HDC dc = GetDC(gImageView.hView);
  if (!dc) return;
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  PaintArea(dc, area);
  ReleaseDC(gImageView.hView, dc);
}

HWND GetImageViewWindow() { return gImageView.hView; }
HWND GetDrawWindow() { return gImageView.hDrawWindow; }

int ViewToImage(int value, bool horizontal, bool clamp, bool rounding) {
  return ViewToImage(gImageView.frame, value, horizontal, clamp, rounding);
}

int ImageToView(int value, bool horizontal) {
  return ImageToView(gImageView.frame, value, horizontal);
}

void SaveViewScroll() {
  gImageView.ptSavedScroll = POINT{gImageView.frame.originX, gImageView.frame.originY};
}

void RestoreViewScroll() {
  gImageView.frame.originX = gImageView.ptSavedScroll.x;
  gImageView.frame.originY = gImageView.ptSavedScroll.y;
  UpdateImageView(3);
}

void DrawSelectionGuides(HDC dc, int mask) {
  CImage* image = ViewImage();
  const ViewFrame& f = gImageView.frame;
  if (!image || !HasImage(f)) return;
  const GuideLines now = GuidePositions(f, ViewSelection(*image));
  const GuideLines& old = gImageView.guides;
  if (mask != 31 && gImageView.bGuidesDrawn) {
    // Only the strips of guides that moved are painted again from the image.
    auto erase = [&](int bit, int32_t before, int32_t after, bool vertical) {
      if (!(mask & bit) || before == after) return;
      RECT strip = vertical ? RECT{before, 0, before + 1, f.clientHeight}
                            : RECT{0, before, f.clientWidth, before + 1};
      InvalidateRect(gImageView.hView, &strip, FALSE);
    };
    erase(kEdgeLeft, old.left, now.left, true);
    erase(kEdgeTop, old.top, now.top, false);
    erase(kEdgeRight, old.right, now.right, true);
    erase(kEdgeBottom, old.bottom, now.bottom, false);
  }
  DrawGuideLines(dc, now, f);
  gImageView.guides = now;
  gImageView.bGuidesDrawn = 1;
  if (mask != 31 && gMainWindowHost.pfnUpdateStatusBar) gMainWindowHost.pfnUpdateStatusBar(1);
}

void ShowRubberBand(const RECT& rect) {
  HDC dc = GetDC(gImageView.hView);
  if (gImageView.bBandShown) DrawFocusRect(dc, &gImageView.rcBand);
  gImageView.rcBand = rect;
  DrawFocusRect(dc, &rect);
  gImageView.bBandShown = 1;
  ReleaseDC(gImageView.hView, dc);
  if (gMainWindowHost.pfnUpdateStatusBar) gMainWindowHost.pfnUpdateStatusBar(1);
}

void EraseRubberBand() {
  if (!gImageView.bBandShown) return;
  HDC dc = GetDC(gImageView.hView);
  DrawFocusRect(dc, &gImageView.rcBand);
  ReleaseDC(gImageView.hView, dc);
  gImageView.bBandShown = 0;
}

void RedrawRubberBand(HDC dc) {
  if (gImageView.bBandShown) DrawFocusRect(dc, &gImageView.rcBand);
}

bool GetRubberBandSize(int* width, int* height) {
  if (gImageView.iDragMode != kDragNewSelection || !gImageView.bBandShown) return false;
  *width = std::abs(gImageView.ptBandEnd.x - gImageView.ptAnchor.x);
  *height = std::abs(gImageView.ptBandEnd.y - gImageView.ptAnchor.y);
  return true;
}
