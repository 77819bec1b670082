// A dock bay: the bars of its rows laid out along one side of the frame,
// row splitters, the size grip and where a dragged bar would land.
#include <windows.h>

#include <cstdlib>

#include "framework/screen/monitors_win.h"
#include "framework/draw/draw_helpers_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/window/app_window_win.h"
#include "framework/window/dock_bar_win.h"
#include "framework/window/window_kit_win.h"

namespace {

constexpr char kBayClass[] = "ORVAppDockBay";
// Cap on the bars a bay gathers into its fixed arrays; the loops skip any past it.
constexpr int kMaxBarsPerBay = 64;

CDockBay* BayOf(HWND window) {
  return reinterpret_cast<CDockBay*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// A bar counts as in a bay by frame id and side alone.
bool InBay(const CDockBar* bar, const CDockBay* bay) {
  return bar->frameId == bay->frameId && bar->dockSide == bay->side;
}

// Along and across the bay from a point in its client coordinates.
void ToBayAxes(const CDockBay* bay, POINT p, int32_t* along, int32_t* across) {
  *along = bay->vertical ? p.y : p.x;
  *across = bay->vertical ? p.x : p.y;
}

// The same colour the bar's Paint fills its face with first.
COLORREF BayColor() { return GetThemeColor(0); }

}  // namespace

int CDockBay::Create(int baySide, uint16_t frame, int orientation) {
  WNDCLASSA bayClass = {};
  bayClass.lpfnWndProc = DockBayWndProc;
  bayClass.hInstance = gWindowKit.m_hInstance;
  bayClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  bayClass.lpszClassName = kBayClass;
  // Every bay registers the class again; a failing repeat registration is not checked.
  RegisterClassA(&bayClass);
  side = baySide;
  frameId = frame;
  // The side sits in the low byte and the frame id above it: side 2 of frame 3 gives 2 + 768 =
  // 770, the packing CDockBar::Create builds and Dock splits with & 0xFF.
  code = uint16_t(side + 256 * frameId);
  vertical = orientation != 0;
  CAppWindow* window = gWindowKit.FindAppWindowById(frameId);
  if (!window || !window->hwnd) return kStatusWindowFailed;
  // Only a bottom or right bay of a sizable frame can carry the size grip: 0 means it may, -1
  // never; Layout turns 0 into 1 when it finds the grip a row.
  grip = ((side == kSideBottom || side == kSideRight) && (window->flags & kWindowSizable)) ? 0 : -1;
  // A value of 96 in the low 12 bits gives 16, the field's default.
  gripSize = int((window->dpi & 0xFFF) / 6);
  hwnd = CreateWindowExA(0, kBayClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0,
                         0, window->hwnd, nullptr, gWindowKit.m_hInstance, nullptr);
  if (!hwnd) return kStatusWindowFailed;
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return 0;
}

void CDockBay::Destroy() {
  if (hwnd) DestroyWindow(hwnd);
  hwnd = nullptr;
}

CAppWindow* CDockBay::Frame() const { return gWindowKit.FindAppWindowById(frameId); }

// Visible bars of the bay are gathered with their rows and needed thicknesses; the rows the
// compaction gives back are written to the bars in the same order, and its count is returned.
int CDockBay::CompactRows() {
  BayBar records[kMaxBarsPerBay];
  CDockBar* bars[kMaxBarsPerBay];
  int n = 0;
  for (int i = 0; i < gWindowKit.GetBarCount() && n < kMaxBarsPerBay; ++i) {
    CDockBar* bar = gWindowKit.GetBarAt(i);
    if (!InBay(bar, this) || !bar->IsVisible()) continue;
    records[n] = {};
    records[n].iRow = bar->row;
    records[n].iThickness = bar->RequiredThickness();
    records[n].wFlags = bar->flags;
    bars[n++] = bar;
  }
  // The qualifier calls the free function from the layout header, not this method.
  int count = ::CompactRows(records, n, rows);
  for (int i = 0; i < n; ++i) bars[i]->row = uint16_t(records[i].iRow);
  return count;
}

int32_t CDockBay::Layout(int32_t bayLength) {
  length = bayLength;
  BayBar records[kMaxBarsPerBay];
  CDockBar* bars[kMaxBarsPerBay];
  int n = 0;
  bool bottomHasBars = false;
  for (int i = 0; i < gWindowKit.GetBarCount(); ++i) {
    CDockBar* bar = gWindowKit.GetBarAt(i);
    // Checked before the cap, so bars past the first 64 still count as bottom bars.
    if (bar->frameId == frameId && bar->dockSide == kSideBottom && bar->IsVisible())
      bottomHasBars = true;
    if (!InBay(bar, this) || !bar->IsVisible() || n >= kMaxBarsPerBay) continue;
    BayBar& r = records[n];
    r = {};
    r.iRow = bar->row;
    r.iX = bar->x;
    r.iLength = bar->length;
    r.iNaturalLength = bar->naturalLength;
    r.iMinLength = bar->minLength;
    r.iThickness = bar->RequiredThickness();
    r.wFlags = bar->flags;
    bars[n++] = bar;
  }
  BayLayout geometry = {side, bayLength, gripSize, grip != -1, bottomHasBars};
  BayLayoutResult result;
  int32_t thicknessAcross = LayoutBay(geometry, records, n, &result);
  for (int r = 0; r < kMaxBayRows; ++r) rows[r] = result.rows[r];
  gripRow = result.gripRow;
  // A grip that may be drawn becomes 1 only when the layout gave it a row; -1 stays -1.
  if (grip != -1) grip = gripRow >= 0 ? 1 : 0;
  for (int i = 0; i < n; ++i) {
    CDockBar* bar = bars[i];
    const BayBar& r = records[i];
    bar->row = uint16_t(r.iRow);
    // Only a bar aligned after its neighbour takes the layout's x; the others keep their stored x.
    if (bar->flags & kBarAlignPrevious) bar->x = int16_t(r.iX);
    bar->placedPos = r.iPos;
    bar->placedLength = r.iPlacedLength;
    // Across a vertical bay the row thickness is the width: thickness 30 and placed length 200
    // give a window 30 wide and 200 tall at (offset, pos).
    int width = vertical ? r.iRowThickness : r.iPlacedLength;
    int height = vertical ? r.iPlacedLength : r.iRowThickness;
    int left = vertical ? r.iOffset : r.iPos;
    int top = vertical ? r.iPos : r.iOffset;
    SetWindowPos(bar->hwnd, nullptr, left, top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The bar's window was just sized, so its items are fitted to it without forcing.
    bar->LayoutItems(width, height, false);
  }
  return thicknessAcross;
}

int32_t CDockBay::Place(int x, int y, int width, int height) {
  // The bay's length is the height when vertical and the width otherwise; the result is the
  // thickness across.
  int32_t t = Layout(vertical ? height : width);
  int left = x, top = y, w = width, h = t;
  switch (side) {
    // On the bottom and right the given point is the far edge, so the bay grows inward: bottom
    // with y 500 and thickness 40 starts at 460.
    case kSideBottom: top = y - t; break;
    case kSideLeft: w = t; h = height; break;
    case kSideRight: left = x - t; w = t; h = height; break;
  }
  SetWindowPos(hwnd, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return t;
}

// A bay showing the grip loses its size from the usable length; the row is ignored.
int32_t CDockBay::UsableLength(int) const { return length - (grip == 1 ? gripSize : 0); }

int CDockBay::RowFromPoint() const {
  CAppWindow* frame = Frame();
  // Locked sizes, and a cursor outside the client area, mean no splitter.
  if (!frame || (frame->flags & kWindowBarSizesLocked)) return -1;
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(hwnd, &cursor);
  RECT client;
  GetClientRect(hwnd, &client);
  if (!PtInRect(&client, cursor)) return -1;
  int32_t along, across;
  ToBayAxes(this, cursor, &along, &across);
  return RowSplitterAt(rows, side, across);
}

int CDockBay::HitTestDrop(CDockBar* bar, POINT topLeft, POINT cursor) {
  CAppWindow* frame = Frame();
  if (!frame) return -1;
  // Both points go to bay client coordinates before they are split into along and across.
  ScreenToClient(hwnd, &topLeft);
  ScreenToClient(hwnd, &cursor);
  RECT client;
  GetClientRect(hwnd, &client);
  DropNeighbour others[kMaxBarsPerBay];
  CDockBar* otherBars[kMaxBarsPerBay];
  int n = 0;
  for (int i = 0; i < gWindowKit.GetBarCount() && n < kMaxBarsPerBay; ++i) {
    CDockBar* other = gWindowKit.GetBarAt(i);
    if (other == bar || !InBay(other, this) || !other->IsVisible()) continue;
    others[n] = {other->row, other->placedPos, other->placedLength};
    otherBars[n++] = other;
  }
  DropQuery q = {};
  q.side = side;
  q.bayLength = vertical ? client.bottom : client.right;
  q.bayThickness = vertical ? client.right : client.bottom;
  q.usable = UsableLength(-1);
  for (int r = 0; r < kMaxBayRows; ++r) q.rows[r] = rows[r];
  int32_t unused;
  ToBayAxes(this, cursor, &q.cursorAlong, &q.cursorAcross);
  ToBayAxes(this, topLeft, &q.topLeftAlong, &unused);
  bool here = bar->dockSide == side && bar->frameId == frameId;
  // A bar already in this bay uses the length it was placed at, otherwise its stored length.
  q.barLength = here ? bar->placedLength : bar->length;
  q.barRow = bar->row;
  q.barFlags = bar->flags;
  q.barInBay = here;
  q.positionsLocked = (frame->flags & kWindowBarPositionsLocked) != 0;
  q.others = others;
  q.otherCount = n;
  DropResult result;
  if (!HitTestDropRules(q, &result)) return -1;
  // The bar keeps row, x and flags unchanged; the code alone is returned.
  if (result.keepPlace) return code;
  if (result.insertRow) {
    for (int i = 0; i < gWindowKit.GetBarCount(); ++i) {
      // A new row moves every bar of the bay at or beyond it one row on, hidden bars too; the
      // dragged bar's row is set just after.
      CDockBar* other = gWindowKit.GetBarAt(i);
      if (InBay(other, this) && other->row >= result.row) ++other->row;
    }
  }
  bar->row = uint16_t(result.row);
  bar->x = int16_t(result.x);
  bar->flags = result.flags;
  if (result.alignedNeighbour >= 0)
    otherBars[result.alignedNeighbour]->flags &= uint16_t(~kBarAlignEnd);
  return code;
}

LRESULT CALLBACK DockBayWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CDockBay* bay = BayOf(window);
  if (!bay) return DefWindowProcA(window, message, wParam, lParam);
  CAppWindow* frame = bay->Frame();
  switch (message) {
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && bay->RowFromPoint() >= 0) {
        SetCursor(LoadCursor(nullptr, bay->vertical ? IDC_SIZEWE : IDC_SIZENS));
        return 1;
      }
      break;
    case WM_LBUTTONDOWN: {
      int row = bay->RowFromPoint();
      if (row < 0) break;
      bay->dragRow = row;
      // A negative entry marks a row with a splitter, and its size includes it, so the splitter is
      // taken off to get the row's own thickness.
      bay->dragStartSize = abs(bay->rows[row]) - kSplitterSize;
      GetCursorPos(&bay->dragStart);
      SetCapture(window);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (bay->dragRow < 0 || !frame) break;
      POINT cursor;
      GetCursorPos(&cursor);
      int32_t moved = bay->vertical ? cursor.x - bay->dragStart.x : cursor.y - bay->dragStart.y;
      // Rows on the far sides grow toward the centre, so the movement is negated: dragging up in a
      // bottom bay gives a larger size.
      if (bay->side == kSideBottom || bay->side == kSideRight) moved = -moved;
      int32_t size = bay->dragStartSize + moved;
      int32_t least = 0;
      for (int i = 0; i < gWindowKit.GetBarCount(); ++i) {
        CDockBar* bar = gWindowKit.GetBarAt(i);
        // The least size is the largest minThickness of the visible bars in that row.
        if (InBay(bar, bay) && bar->row == bay->dragRow && bar->IsVisible() &&
            bar->minThickness > least)
          least = bar->minThickness;
      }
      // Never beyond the frame: the 16-bit thickness cannot wrap either.
      RECT client;
      GetClientRect(frame->hwnd, &client);
      int32_t most = bay->vertical ? client.right : client.bottom;
      if (size > most) size = most;
      // The minimum is applied after the frame limit and wins: most 100 with least 120 gives 120.
      if (size < least) size = least;
      for (int i = 0; i < gWindowKit.GetBarCount(); ++i) {
        CDockBar* bar = gWindowKit.GetBarAt(i);
        // Only sizable bars in the row take the new thickness, hidden ones included; the frame
        // then lays everything out again.
        if (InBay(bar, bay) && bar->row == bay->dragRow && (bar->flags & kBarSizable))
          bar->thickness = uint16_t(size);
      }
      frame->Relayout();
      return 0;
    }
    case WM_LBUTTONUP:
      if (bay->dragRow >= 0) ReleaseCapture();
      bay->dragRow = -1;
      return 0;
    case WM_CAPTURECHANGED:
      // Losing capture by any means ends the row drag.
      bay->dragRow = -1;
      return 0;
    case WM_NCHITTEST:
      if (bay->grip == 1 && frame && !(frame->flags & kWindowBorderless) &&
          !(frame->flags & kWindowSizeLocked)) {
        POINT at = {short(LOWORD(lParam)), short(HIWORD(lParam))};
        ScreenToClient(window, &at);
        RECT client;
        GetClientRect(window, &client);
        // Only the gripSize square in the bottom-right corner reports the sizing border, and only
        // while the frame is neither borderless nor size-locked.
        if (at.x >= client.right - bay->gripSize && at.y >= client.bottom - bay->gripSize)
          return HTBOTTOMRIGHT;
      }
      break;
    case WM_NCLBUTTONDOWN:
      // The grip sizes the frame, not the bay.
      if (wParam == HTBOTTOMRIGHT && frame) {
        SendMessageA(frame->hwnd, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, lParam);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      FillRectColor(dc, client, BayColor());
      int32_t offset = 0;
      bool farSide = bay->side == kSideBottom || bay->side == kSideRight;
      // The rows end at the first zero entry. A negative row draws its splitter at its start on
      // the far sides and at its end on the near sides: a top-bay row of -40 gets its splitter at
      // offset + 40 - kSplitterSize.
      for (int r = 0; r < kMaxBayRows && bay->rows[r]; ++r) {
        int32_t size = abs(bay->rows[r]);
        if (bay->rows[r] < 0) {
          int32_t start = farSide ? offset : offset + size - kSplitterSize;
          RECT splitter = bay->vertical ? RECT{start, 0, start + kSplitterSize, client.bottom}
                                        : RECT{0, start, client.right, start + kSplitterSize};
          DrawRowSplitter(dc, splitter, bay->vertical);
        }
        offset += size;
      }
      if (bay->grip == 1) {
        RECT square = {client.right - bay->gripSize, client.bottom - bay->gripSize, client.right,
                       client.bottom};
        // The grip square is drawn only when Layout gave the grip a row.
        DrawSizeGrip(dc, square);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_RBUTTONUP:
      if (frame) SendMessageA(frame->hwnd, MSG_WINDOW_MENU, 0, 0);
      return 0;
    case MSG_PAINT_BACKGROUND: {
      RECT client;
      GetClientRect(window, &client);
      // The bay's background is its flat colour over the whole client area.
      return PaintBackgroundAt(reinterpret_cast<HDC>(wParam), lParam,
                               [&](HDC dc) { FillRectColor(dc, client, BayColor()); });
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
