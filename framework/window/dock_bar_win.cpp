// A dock bar: making it and its items, the gripper, docking and floating,
// its stored state, the busy overlay and dragging. The items' layout, the
// painting and the window procedure have files of their own.
#include <windows.h>

#include <cstring>

#include "framework/text/string_table.h"
#include "framework/settings/data_files.h"
#include "framework/screen/monitors_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/ui/menu_item_win.h"
#include "framework/ui/ui_item_win.h"
#include "framework/window/app_window_win.h"
#include "framework/window/dock_bar_win.h"
#include "framework/window/window_kit_win.h"

namespace {

constexpr char kBarClass[] = "ORVAppDockBar";
constexpr char kBusyClass[] = "ORVBusy";

DWORD DockedStyle() { return WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }

DWORD FloatingStyle(uint16_t flags) {
  return WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_THICKFRAME |
         ((flags & kBarCloseBox) ? WS_SYSMENU : 0);
}

// The most room the frame offers its bars: its size now or restored,
// whichever is larger (a minimised frame has no client area to go by).
SIZE FrameExtent(HWND frame) {
  RECT now = {};
  GetWindowRect(frame, &now);
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(placement);
  GetWindowPlacement(frame, &placement);
  const RECT& normal = placement.rcNormalPosition;
  LONG width = now.right - now.left, height = now.bottom - now.top;
  if (normal.right - normal.left > width) width = normal.right - normal.left;
  if (normal.bottom - normal.top > height) height = normal.bottom - normal.top;
  return {width, height};
}

}  // namespace

CDockBar::CDockBar() = default;

CDockBar::~CDockBar() { Destroy(); }

CAppWindow* CDockBar::Frame() const { return gWindowKit.FindAppWindowById(frameId); }

int CDockBar::Create(uint16_t barId, uint16_t frameWindowId, int side, int barRow, int barX, int barY,
                     int barLength, int barThickness, uint16_t barFlags, uint16_t title,
                     const uint16_t* idList) {
  WNDCLASSA barClass = {};
  barClass.lpfnWndProc = DockBarWndProc;
  barClass.hInstance = gWindowKit.m_hInstance;
  barClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  barClass.lpszClassName = kBarClass;
  RegisterClassA(&barClass);
  id = barId;
  frameId = frameWindowId;
  titleId = title;
  BarState state = {barX, barY, barLength, barThickness, frameWindowId, side, barRow, barFlags};
  bool movedOnScreen = false;
  CAppWindow* owner = Frame();
  if (!owner || !owner->hwnd) return kStatusWindowFailed;
  if (gWindowKit.IsStateLoaded()) {
    uint8_t record[sizeof(BarStateRecord)];
    int got = ReadDataFile("(ORV)Bar", id, record, sizeof(record), 0);
    if (gMonitorLayout.iCount == 0) GetMonitorRects();
    SIZE extent = FrameExtent(owner->hwnd);
    if (ApplyBarRecord(record, got, gMonitorLayout, extent.cx, extent.cy, &state)) {
      BarStateRecord stored;
      memcpy(&stored, record, sizeof(stored));
      movedOnScreen = state.iX != stored.x || state.iY != stored.y;
    }
  }
  if (state.iLength <= 0) state.iLength = barLength > 0 ? barLength : 20;
  if (state.iThickness <= 0) state.iThickness = barThickness > 0 ? barThickness : 20;
  flags = state.wFlags;
  row = uint16_t(state.iRow);
  if (state.iX == -1) {
    // No saved position: after the bars already in that row.
    int end = 0;
    for (int i = 0; i < gWindowKit.GetBarCount(); ++i) {
      CDockBar* other = gWindowKit.GetBarAt(i);
      if (other == this || other->frameId != frameId || other->dockSide != state.iSide ||
          other->row != row || !other->IsVisible())
        continue;
      if (other->x + other->length > end) end = other->x + other->length;
    }
    state.iX = end;
    flags |= kBarAlignPrevious;
  }
  frame = owner;
  const char* caption = gStringTable.GetText(titleId, 0);
  hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, kBarClass, caption ? caption : "",
                         WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, owner->hwnd,
                         nullptr, gWindowKit.m_hInstance, nullptr);
  if (!hwnd) return kStatusWindowFailed;
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  int code = frameId * 256 + (state.iSide & 0xFF);
  Dock(code, state.iX, state.iY, state.iLength, state.iThickness, true);
  if (dockSide < 0) Dock(code, state.iX, state.iY, state.iLength, state.iThickness, true);
  int status = BuildItems(idList);
  if (status != 0) return status;
  if (dockSide < 0) {
    SetWindowTransparency(hwnd, owner->transparency, owner->ghost && owner->transparency > 0);
    // The items came after the first fit: fit the floating window to them.
    Dock(code, x, y, length, thickness, false);
    RECT outer;
    GetWindowRect(hwnd, &outer);
    // Brought back from off the screen: its frame must not stick out either.
    if (movedOnScreen && KeepRectOnMonitor(gMonitorLayout, &outer))
      Dock(code, outer.left, outer.top, length, thickness, false);
  }
  return 0;
}

void CDockBar::Destroy() {
  for (int i = 0; i < items.count; ++i) {
    CUIItem* item = ItemAt(i);
    item->Destroy();
    delete item;
  }
  items.RemoveAll();
  delete[] overflowIds;
  overflowIds = nullptr;
  pendingIds_ = nullptr;
  records_.RemoveAll();
  placed_.RemoveAll();
  if (hwnd) DestroyWindow(hwnd);
  hwnd = nullptr;
  busyOverlay = nullptr;
}

// A hidden bar keeps its list until it is first shown: its items would be
// windows nobody sees. A shown bar's items are bound and measured first,
// and each window is made at its place by the first layout.
int CDockBar::BuildItems(const uint16_t* idList) {
  CAppWindow* owner = Frame();
  if (!owner) return kStatusWindowFailed;
  if (!IsVisible()) {
    pendingIds_ = idList;
    return 0;
  }
  pendingIds_ = nullptr;
  for (const uint16_t* entry = idList; entry && *entry != kListEnd; ++entry) {
    CommandRecord* command = gWindowKit.Command(*entry);
    if (!command) return kStatusUnknownCommand;
    CUIItem* item = CreateUIItem(command->kind, command->data);
    if (!item) return kStatusItemFailed;
    item->bar = this;
    // Trees and lists make their own windows: they are made as before and
    // placed by the layout.
    if (item->kind == kItemTree || item->kind == kItemList) {
      if (item->Create(*entry, hwnd, owner->hwnd, nullptr) != 0) {
        item->Destroy();
        delete item;
        return kStatusItemFailed;
      }
    } else {
      item->Bind(*entry, owner->hwnd, nullptr);
    }
    PtrArrayAppend(&items, item);
    if (command->flags & (kItemStretch | kItemOwnLine)) flags |= kBarStretches;
    if (command->flags & kItemOwnLine) flags |= kBarSizable;
    if (command->flags & kItemNoVertical) flags |= kBarNoVertical;
  }
  overflowIds = new uint16_t[items.count + 2];
  overflowIds[0] = kListEnd;
  CMenu* overflow = new CMenu;
  overflow->bar = this;
  if (overflow->Create(kOverflowMenuCommand, hwnd, owner->hwnd, nullptr) != 0) {
    overflow->Destroy();
    delete overflow;
    return gWindowKit.Command(kOverflowMenuCommand) ? kStatusItemFailed : kStatusUnknownCommand;
  }
  overflow->idList = overflowIds;
  PtrArrayAppend(&items, overflow);
  // A floating bar's length is its client width: laid out narrower, it
  // would wrap into more lines at every start.
  int margin = dockSide < 0 ? 0 : 4;
  measureOnly_ = true;
  LayoutItems(length - margin, thickness - margin, true);
  measureOnly_ = false;
  // The windows are made where the bay will show them: at the length and
  // thickness just found, along and across the bar as it stands.
  const bool vertical = dockSide >= 2;
  LayoutItems(vertical ? thickness : length, vertical ? length : thickness, true);
  for (int i = 0; i < items.count; ++i)
    if (!ItemAt(i)->hwnd) return kStatusItemFailed;
  for (int i = 0; i < items.count; ++i) {
    const CUIItem* item = ItemAt(i);
    const CommandRecord* command = item->GetCommand();
    // On a menu the same bit marks a menu-bar entry; only a static is the
    // status item.
    if (command && (command->flags & kItemStatus) && command->kind == kItemStatic) {
      owner->statusCommand = uint16_t(item->id);
      owner->ShowStatusText();
    }
  }
  return 0;
}

int CDockBar::BuildPendingItems() {
  if (!pendingIds_ || !IsVisible()) return 0;
  int status = BuildItems(pendingIds_);
  // Floating, the window fits the items it now has.
  if (dockSide < 0) Dock(bayCode, x, y, length, thickness, false);
  return status;
}

bool CDockBar::GripperLocked() const {
  CAppWindow* owner = Frame();
  if (!owner || !(owner->flags & kWindowBarPositionsLocked)) return false;
  if (!(flags & kBarSizable)) return true;
  return (owner->flags & kWindowBarSizesLocked) || x == 0;
}

int CDockBar::HitTestGrip() const {
  if (dockSide < 0 || GripperLocked()) return 0;
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(hwnd, &cursor);
  if ((flags & kBarCloseBox) && PtInRect(&closeRect, cursor)) return 2;
  if (PtInRect(&gripperRect, cursor)) return 1;
  return 0;
}

void CDockBar::Dock(int code, int newX, int newY, int newLength, int newThickness, bool reparent) {
  CDockBay* bay = (code & 0xFF) == kBarFloating ? nullptr : gWindowKit.FindDockBay(uint16_t(code));
  CAppWindow* owner = Frame();
  DWORD style = bay ? DockedStyle() : FloatingStyle(flags);
  if (reparent) {
    ShowWindow(hwnd, SW_HIDE);
    dockSide = bay ? bay->side : -1;
    if (bay) {
      // A child keeps no owner: an owned child keeps the frame from
      // becoming topmost.
      if (!(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) SetWindowLongPtrA(hwnd, GWLP_HWNDPARENT, 0);
      SetWindowLongPtrA(hwnd, GWL_STYLE, LONG_PTR(style));
      SetParent(hwnd, bay->hwnd);
    } else {
      SetParent(hwnd, nullptr);
      SetWindowLongPtrA(hwnd, GWL_STYLE, LONG_PTR(style));
      if (owner) SetWindowLongPtrA(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner->hwnd));
    }
    bool vertical = dockSide >= 2;
    LayoutItems(vertical ? newThickness : newLength, vertical ? newLength : newThickness, true);
    if (items.count) {
      newLength = length;
      if (!bay) newThickness = thickness;
    }
    if (bay) {
      SetWindowTransparency(hwnd, 0, false);
    } else if (owner) {
      SetWindowTransparency(hwnd, owner->transparency, owner->ghost && owner->transparency > 0);
    }
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  int outerWidth = newLength, outerHeight = newThickness;
  if (!bay) {
    SIZE outer = FloatingOuterSize(newLength, newThickness);
    outerWidth = outer.cx;
    outerHeight = outer.cy;
  } else if (dockSide >= 2) {
    outerWidth = newThickness;
    outerHeight = newLength;
  }
  // Docked, the bay's visibility decides; floating, the frame's.
  bool visible = IsVisible() && (bay || (owner && IsWindowVisible(owner->hwnd)));
  SetWindowPos(hwnd, nullptr, newX, newY, outerWidth, outerHeight,
               SWP_NOZORDER | SWP_NOACTIVATE | (visible ? SWP_SHOWWINDOW : 0));
  x = int16_t(newX);
  y = int16_t(newY);
  length = uint16_t(newLength);
  thickness = uint16_t(newThickness);
  bayCode = uint16_t(code);
}

SIZE CDockBar::FloatingOuterSize(int clientWidth, int clientHeight) const {
  RECT rect = {0, 0, clientWidth, clientHeight};
  AdjustWindowRectHook(&rect, FloatingStyle(flags), FALSE, WS_EX_TOOLWINDOW, GetWindowDpi(hwnd));
  return {rect.right - rect.left, rect.bottom - rect.top};
}

int CDockBar::SaveState() {
  if (hwnd && dockSide < 0) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    x = int16_t(rect.left);
    y = int16_t(rect.top);
  }
  BarState state = {x, y, length, thickness, frameId, dockSide >= 0 ? dockSide : kBarFloating,
                    row, flags};
  BarStateRecord record = MakeBarRecord(state);
  return WriteDataFile("(ORV)Bar", id, &record, sizeof(record), 0);
}

void CDockBar::ShowBusy(bool on) {
  if (on && !busyOverlay && hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    busyOverlay = CreateWindowExA(WS_EX_TRANSPARENT, kBusyClass, "", WS_CHILD, 0, 0, client.right,
                                  client.bottom, hwnd, nullptr, gWindowKit.m_hInstance, nullptr);
    if (busyOverlay)
      SetWindowPos(busyOverlay, HWND_TOP, 0, 0, client.right, client.bottom,
                   SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOACTIVATE);
  } else if (!on && busyOverlay) {
    ShowWindow(busyOverlay, SW_HIDE);
    DestroyWindow(busyOverlay);
    busyOverlay = nullptr;
  }
}

void CDockBar::Show(int showCommand) {
  if (hwnd) ShowWindow(hwnd, IsVisible() ? showCommand : SW_HIDE);
}

void CDockBar::StartDrag(POINT cursor, bool) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  dragOffset = {cursor.x - rect.left, cursor.y - rect.top};
  // Docked, only the offset along the bay counts: across, the cursor picks the row.
  if (dockSide == kSideTop || dockSide == kSideBottom) dragOffset.y = 0;
  else if (dockSide >= 2) dragOffset.x = 0;
  dragging = true;
  SetCapture(hwnd);
}

void CDockBar::DragTo(POINT cursor) {
  POINT topLeft = {cursor.x - dragOffset.x, cursor.y - dragOffset.y};
  int sideBefore = dockSide;
  gWindowKit.DockBarAt(this, topLeft, cursor);
  if (dockSide != sideBefore) {
    // A new orientation: keep the cursor on the bar's near end.
    dragOffset = {dockSide >= 2 ? 0 : 8, dockSide >= 0 && dockSide < 2 ? 0 : 8};
  }
  if (dragging && GetCapture() != hwnd) SetCapture(hwnd);
}

void CDockBar::EndDrag() {
  if (!dragging) return;
  dragging = false;
  if (GetCapture() == hwnd) ReleaseCapture();
}
