// A dock bar's items: measured by their commands, laid out along the bar
// (or wrapped while floating), and each window put at its place.
#include <windows.h>

#include <cstring>

#include "framework/screen/monitors_win.h"
#include "framework/draw/draw_helpers_win.h"
#include "framework/ui/ui_item_win.h"
#include "framework/window/app_window_win.h"
#include "framework/window/dock_bar_win.h"
#include "framework/window/window_kit_win.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) { return memcmp(&a, &b, sizeof(RECT)) == 0; }

}  // namespace

bool CDockBar::MeasureItems() {
  int orientation = Orientation();
  if (!records_.SetCapacity(items.count > 0 ? items.count : 1, 0)) return false;
  records_.count = 0;
  for (int i = 0; i < items.count; ++i) {
    CUIItem* item = ItemAt(i);
    const CommandRecord* command = gWindowKit.Command(uint16_t(item->id));
    BarItem record = {};
    record.wId = uint16_t(item->id);
    if (command) {
      item->Layout(command, orientation);
      record.ulCommandFlags = command->flags;
      record.bSeparator = command->kind == kItemSeparator;
    }
    record.iWidth = item->width;
    record.iHeight = item->height;
    records_.Append(&record, 1);
  }
  measuredOrientation_ = orientation;
  return true;
}

int CDockBar::RequiredThickness() {
  if (measuredOrientation_ != Orientation()) MeasureItems();
  minThickness = uint16_t(RequiredBarThickness(records_.data, records_.count, Orientation()));
  if (flags & kBarSizable) {
    if (thickness < minThickness) thickness = minThickness;
  } else {
    thickness = minThickness;
  }
  return thickness;
}

void CDockBar::LayoutItems(int width, int height, bool force) {
  if (!hwnd || items.count == 0) return;
  if (width < 0 || height < 0) {
    RECT client;
    GetClientRect(hwnd, &client);
    width = client.right;
    height = client.bottom;
  }
  int orientation = Orientation();
  RECT whole = {0, 0, width, height};
  RECT grip = {}, close = {};
  if (dockSide >= 0 && !GripperLocked())
    DrawGripper(nullptr, whole, &grip, &close, orientation == 0, flags & kBarCloseBox, false,
                int(GetWindowDpi(hwnd)));
  RECT itemsArea = whole;
  if (orientation == 0) itemsArea.left = grip.right;
  else if (orientation == 1) itemsArea.top = grip.bottom;
  bool unchanged = SameRect(lastRects_[0], itemsArea) && SameRect(lastRects_[1], grip) &&
                   SameRect(lastRects_[2], close) && measuredOrientation_ == orientation;
  gripperRect = grip;
  closeRect = close;
  clientRect = itemsArea;
  if (!force && unchanged) return;
  lastRects_[0] = itemsArea;
  lastRects_[1] = grip;
  lastRects_[2] = close;
  if (!MeasureItems()) return;
  BarItemsArea area = {};
  area.orientation = orientation;
  area.gap = itemGap;
  if (orientation == 2) {
    area.length = width;
    area.thickness = height;
  } else {
    bool vertical = orientation == 1;
    area.itemsStart = (vertical ? grip.bottom - grip.top : grip.right - grip.left) + kBarMargin;
    area.length = vertical ? height : width;
    area.thickness = vertical ? width : height;
  }
  BarItemsResult result;
  LayoutBarItems(records_.data, records_.count, area, overflowIds, &result);
  if (!measureOnly_) PlaceItems();
  naturalLength = int16_t(result.naturalLength);
  minLength = int16_t(result.minLength);
  length = uint16_t(result.naturalLength);
  if (orientation == 2) thickness = uint16_t(result.thickness);
  else RequiredThickness();
}

void CDockBar::RefitItems() {
  if (!hwnd) return;
  if (dockSide < 0) {
    SendMessageA(hwnd, MSG_REFIT, 0, 0);
    return;
  }
  // The bays place the bar by its natural length, which only a measuring
  // finds: a layout of the frame alone would keep the bar, and the item,
  // as they were.
  LayoutItems(-1, -1, true);
  if (CAppWindow* owner = Frame()) owner->Relayout();
}

// Each item to its laid-out place: a new one's window is made there (shown,
// or hidden when it overflowed), a kept one moves only when its place or
// its showing changed, so a layout that changes nothing costs no window
// traffic and repaints nothing.
void CDockBar::PlaceItems() {
  RECT none = {0, 0, 0, 0};
  while (placed_.count < items.count)
    if (placed_.Append(&none, 1) < 0) return;
  for (int i = 0; i < items.count; ++i) {
    CUIItem* item = ItemAt(i);
    const BarItem& record = records_.data[i];
    RECT rect = {record.iX, record.iY, record.iX + record.iCx, record.iY + record.iCy};
    if (!item->hwnd) {
      if (item->CreateAt(hwnd, rect, record.bShown) != 0) continue;
      placed_.data[i] = record.bShown ? rect : none;
      continue;
    }
    const bool visible = (GetWindowLongPtrA(item->hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
    if (!record.bShown) {
      if (visible) ShowWindow(item->hwnd, SW_HIDE);
      continue;
    }
    if (visible && EqualRect(&rect, &placed_.data[i])) {
      // Measuring set the item's own size: it keeps the window's.
      item->x = record.iX;
      item->y = record.iY;
      item->width = record.iCx;
      item->height = record.iCy;
      continue;
    }
    item->SetPosition(record.iX, record.iY, record.iCx, record.iCy);
    placed_.data[i] = rect;
  }
}
