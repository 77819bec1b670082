// A dock bar's painting: its face and gripper, and after a showing of its
// frame the bar with its items on one surface.
#include <windows.h>

#include "framework/screen/monitors_win.h"
#include "framework/draw/draw_helpers_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/draw/memory_dc_win.h"
#include "framework/ui/ui_item_win.h"
#include "framework/window/dock_bar_win.h"

void CDockBar::Paint(HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  bool docked = dockSide >= 0;
  bool vertical = dockSide >= 2;
  FillRectColor(dc, client, GetThemeColor(0));
  RECT body = client;
  DrawGradient(dc, GetThemeColor(1), GetThemeColor(0), body, !vertical);
  DrawEdge3D(dc, body, true, GetThemeColor(27), GetThemeColor(26));
  if (docked) {
    RoundCorners(GetParent(hwnd), dc, body, 15);
    if (!GripperLocked())
      DrawGripper(dc, client, &gripperRect, &closeRect, !vertical, flags & kBarCloseBox,
                  closeState == 1, int(GetWindowDpi(hwnd)));
  }
}

void CDockBar::OnPaint(HDC dc) {
  if (!paintItems_) {
    Paint(dc);
    return;
  }
  paintItems_ = false;
  PaintWithItems();
}

namespace {

// An item the bar can paint for it: a window of the item class with no
// windows of its own inside.
bool PaintedByBar(const CUIItem* item) {
  if (!item->hwnd || !(GetWindowLongPtrA(item->hwnd, GWL_STYLE) & WS_VISIBLE)) return false;
  if (GetWindow(item->hwnd, GW_CHILD)) return false;
  return GetWindowLongPtrA(item->hwnd, GWLP_WNDPROC) == LONG_PTR(UIItemWndProc);
}

}  // namespace

// The items the bar can paint are marked painted (their windows stay as
// they are, shown), and the bar's next paint draws them with itself.
void CDockBar::TakeItemPaints() {
  if (!hwnd || dockSide < 0 || !IsWindowVisible(hwnd)) return;
  for (int i = 0; i < items.count; ++i) {
    const CUIItem* item = ItemAt(i);
    if (PaintedByBar(item)) ValidateRect(item->hwnd, nullptr);
  }
  paintItems_ = true;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The bar and its items onto one surface, put on the screen through a
// context that does not leave the items out; the items stay valid, so they
// paint themselves only when something of theirs changes. An item this
// cannot paint is asked to paint itself.
void CDockBar::PaintWithItems() {
  HDC screen = GetDCEx(hwnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  if (!screen) return;
  RECT client;
  GetClientRect(hwnd, &client);
  HDC dc = screen;
  {
    CMemoryDC surface(dc, client.right, client.bottom);
    Paint(dc);
    for (int i = 0; i < items.count; ++i) {
      CUIItem* item = ItemAt(i);
      if (!item->hwnd || !(GetWindowLongPtrA(item->hwnd, GWL_STYLE) & WS_VISIBLE)) continue;
      if (!PaintedByBar(item)) {
        RedrawWindow(item->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        continue;
      }
      RECT place, own;
      GetWindowRect(item->hwnd, &place);
      MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&place), 2);
      GetClientRect(item->hwnd, &own);
      int saved = SaveDC(dc);
      IntersectClipRect(dc, place.left, place.top, place.right, place.bottom);
      OffsetViewportOrgEx(dc, place.left, place.top, nullptr);
      {
        CSurfaceWindow lent(dc, item->hwnd);
        item->Paint(dc, own);
      }
      RestoreDC(dc, saved);
    }
  }
  ReleaseDC(hwnd, screen);
}
