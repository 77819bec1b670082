// Menu entries and their popups.
#include "framework/ui/menu_item_win.h"

#include <algorithm>
#include <vector>

#include "framework/screen/monitors_win.h"
#include "framework/draw/draw_helpers_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/draw/memory_dc_win.h"
#include "framework/draw/theme_table.h"
#include "framework/ui/popup_placement.h"
#include "framework/ui/ui_kit_win.h"

namespace {

const char kPopupClass[] = "ORVAppMenuPopup";

// The drop shadow is a nicety: a system that refuses the class style gets
// the class without it.
bool RegisterPopupClass() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSA popupClass = {};
  popupClass.style = CS_DROPSHADOW;
  popupClass.lpfnWndProc = MenuPopupWndProc;
  popupClass.hInstance = gUiKit.m_hInstance;
  popupClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  popupClass.lpszClassName = kPopupClass;
  if (!RegisterClassA(&popupClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    popupClass.style = 0;
    if (!RegisterClassA(&popupClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      return false;
  }
  registered = true;
  return true;
}

CMenu* MenuOfPopup(HWND window) {
  return reinterpret_cast<CMenu*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Trees and lists make their own windows: they are created as on a bar and
// placed afterwards.
bool MakesOwnWindow(const CUIItem* item) {
  return item->kind == kItemTree || item->kind == kItemList;
}

void DeleteEntry(CUIItem* item) {
  item->Destroy();
  delete item;
}

}  // namespace

CMenu::CMenu() { kind = kItemMenu; }

CMenu::~CMenu() {
  if (popupOpen || items.count) ClosePopup();
  DiscardEntries();
  if (popupWindow && IsWindow(popupWindow)) DestroyWindow(popupWindow);
  popupWindow = nullptr;
}

int CMenu::Retarget(uint16_t commandId) {
  if (popupOpen || items.count) ClosePopup();
  CommandRecord* command = gUiKit.Command(commandId);
  if (!command || !hwnd) return kStatusUnknownCommand;
  if (commandId != id) SetWindowLongPtrA(hwnd, GWLP_ID, LONG_PTR(commandId));
  id = commandId;
  createFlags = command->flags;
  Layout(command, kOrientHorizontal);
  return 0;
}

// The popup window waits for the first opening: most menus of a program
// never open in a session, and each window costs its creation at start-up.
int CMenu::OnCreate(CommandRecord* command, HWND, HWND, CMenu*) {
  if (!RegisterPopupClass()) return kStatusWindowFailed;
  createFlags = command->flags;
  return 0;
}

void CMenu::OnLayout(const CommandRecord* command, int) {
  if ((command->flags & kCommandSplitOrThin) || InPopup()) arrowWidth = 6 * Unit();
}

void CMenu::OnDestroy() {
  if (popupOpen || items.count) ClosePopup();
  DiscardEntries();
  if (popupWindow && IsWindow(popupWindow)) DestroyWindow(popupWindow);
  popupWindow = nullptr;
}

bool CMenu::HitTestArrow() const {
  POINT cursor;
  if (!hwnd || !GetCursorPos(&cursor)) return false;
  ScreenToClient(hwnd, &cursor);
  RECT client;
  GetClientRect(hwnd, &client);
  return cursor.x >= client.right - arrowWidth;
}

void CMenu::TrackArrowPart() {
  const CommandRecord* command = GetCommand();
  if (!command || !(command->flags & kCommandSplitOrThin)) return;
  bool over = HitTestArrow();
  if (over == overArrow) return;
  overArrow = over;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// A menu in a column of menus (another menu item of the same parent lies
// five pixels above or below this one) opens beside it, like a sub-menu.
bool CMenu::IsBesideMenuColumn() const {
  // A menu opened from code has no item on the screen to stand beside.
  if (!IsWindowVisible(hwnd)) return false;
  HWND parent = GetParent(hwnd);
  RECT own;
  GetWindowRect(hwnd, &own);
  int centre = (own.left + own.right) / 2;
  POINT probes[2] = {{centre, own.top - 5}, {centre, own.bottom + 5}};
  for (POINT probe : probes) {
    POINT local = probe;
    ScreenToClient(parent, &local);
    HWND child = ChildWindowFromPointEx(parent, local, CWP_SKIPINVISIBLE);
    CUIItem* item = child && child != parent && child != hwnd ? ItemFromWindow(child) : nullptr;
    if (item && item->kind == kItemMenu) return true;
  }
  return false;
}

// Owned by the window that holds the menu item, as every popup of the item.
bool CMenu::MakePopupWindow() {
  if (popupWindow) return true;
  if (!hwnd) return false;
  popupWindow = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopupClass, "",
                                WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                GetParent(hwnd), nullptr, gUiKit.m_hInstance, nullptr);
  if (!popupWindow) return false;
  SetWindowLongPtrA(popupWindow, GWLP_USERDATA, LONG_PTR(this));
  return true;
}

int CMenu::OpenPopup(const RECT& anchor) {
  if (!MakePopupWindow()) return kStatusWindowFailed;
  FollowAnchorMonitor(anchor);
  const CommandRecord* command = GetCommand();
  if (!command) return kStatusUnknownCommand;
  const uint16_t* list = ListToShow(*command);
  if (!list) return kStatusNoMenuIds;
  HWND parent = GetParent(hwnd);
  SendMessageA(parent, MSG_SET_OPEN_POPUP, 0, LPARAM(this));
  bool root = !gUiKit.GetOpenPopup();
  if (root) gUiKit.SetOpenPopup(this, 0);
  // Entries kept from an opening of the same list are measured again (texts
  // and flags may have changed meanwhile); others are made anew.
  int status = EntriesFit(list) ? MeasureEntries() : MakeEntries(list);
  if (status != 0) return status;
  if (items.count == 0) {
    // Nothing to show: the popup never opened, so nothing may point at it.
    SendMessageA(parent, MSG_SET_OPEN_POPUP, 0, 0);
    if (root) gUiKit.SetOpenPopup(nullptr, 0);
    return 0;
  }
  gUiKit.m_bPopupShown = true;
  PopupEntrySize* sizes = new PopupEntrySize[size_t(items.count)];
  for (int i = 0; i < items.count; ++i)
    sizes[i] = {GetEntry(i)->width, GetEntry(i)->height, GetEntry(i)->imageColumn};
  imageColumn = PopupImageColumn(sizes, items.count);
  int contentWidth = PopupContentWidth(sizes, items.count, imageColumn);
  delete[] sizes;
  int bottom = 0;
  status = PlaceEntries(contentWidth, &bottom);
  if (status != 0) return status;
  PlaceAndShow(anchor, contentWidth + 6, bottom + 3);
  popupOpen = true;
  return 0;
}

// Entries are measured at the DPI of the popup's monitor: the popup goes to
// the anchor first when that lies on another monitor.
void CMenu::FollowAnchorMonitor(const RECT& anchor) {
  if (!popupWindow) return;
  if (gMonitorLayout.iCount == 0) GetMonitorRects();
  RECT now, monitor;
  GetWindowRect(popupWindow, &now);
  if (GetMonitorRect(anchor.left, anchor.top, &monitor, false) ==
      GetMonitorRect(now.left, now.top, &monitor, false))
    return;
  SetWindowPos(popupWindow, nullptr, anchor.left, anchor.top, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

// Read at each opening, never kept: a command's list may be replaced while
// the program runs (the profiles menu is rebuilt whenever a profile comes,
// goes or is renamed), and an owner may answer another list each time.
const uint16_t* CMenu::ListToShow(const CommandRecord& command) const {
  if (idList) return idList;
  intptr_t data = reinterpret_cast<intptr_t>(command.data);
  if (data && data != kEntriesFromOwner) return static_cast<const uint16_t*>(command.data);
  CAppWindow* frame = gUiKit.FindAppWindow(owner);
  return reinterpret_cast<const uint16_t*>(
      SendMessageA(owner, MSG_GET_MENU_IDS, WPARAM(id), LPARAM(frame)));
}

// The kept entries were made for this list, and each id still has a
// command of the kind it had then.
bool CMenu::EntriesFit(const uint16_t* list) const {
  if (!keptWhole_) return false;
  int32_t n = 0;
  for (const uint16_t* entry = list; *entry != kListEnd; ++entry, ++n) {
    if (n >= keptIds_.count || keptIds_.data[n].id != *entry) return false;
    const CommandRecord* command = gUiKit.Command(*entry);
    if (!command || command->kind != keptIds_.data[n].kind) return false;
  }
  return n == keptIds_.count;
}

// One item per id, measured but (trees and lists apart) without a window
// yet: PlaceEntries makes each window at its final rectangle.
int CMenu::MakeEntries(const uint16_t* list) {
  DiscardEntries();
  for (const uint16_t* entry = list; *entry != kListEnd; ++entry) {
    const CommandRecord* command = gUiKit.Command(*entry);
    if (!command) return kStatusUnknownCommand;
    KeptId kept = {*entry, uint16_t(command->kind)};
    if (keptIds_.Append(&kept, 1) < 0) return kStatusItemFailed;
    CUIItem* item = CreateUIItem(command->kind, command->data);
    if (!item) continue;
    void* stored = item;
    if (items.Append(&stored, 1) < 0) {
      DeleteEntry(item);
      return kStatusItemFailed;
    }
    if (!MakesOwnWindow(item)) {
      item->Bind(*entry, owner, this);
      item->Layout(command, kOrientHorizontal);
    } else if (item->Create(*entry, popupWindow, owner, this) != 0) {
      items.RemoveAt(items.count - 1);
      DeleteEntry(item);
      return kStatusItemFailed;
    }
  }
  keptWhole_ = true;
  return 0;
}

int CMenu::MeasureEntries() {
  for (int i = 0; i < items.count; ++i) {
    CUIItem* item = GetEntry(i);
    const CommandRecord* command = item->GetCommand();
    if (!command) return kStatusUnknownCommand;
    item->Layout(command, kOrientHorizontal);
  }
  return 0;
}

// Stacks the entries from y = 3 at x = 3 with the content width: a new
// entry's window is made right there, a kept one moves only when its
// rectangle changed (all such moves in one batch). `bottom`: the last y.
int CMenu::PlaceEntries(int contentWidth, int* bottom) {
  RECT none = {0, 0, 0, 0};
  while (placed_.count < items.count)
    if (placed_.Append(&none, 1) < 0) return kStatusItemFailed;
  std::vector<int> moved;
  int y = 3;
  for (int i = 0; i < items.count; ++i) {
    CUIItem* item = GetEntry(i);
    RECT rect = {3, y, 3 + contentWidth, y + item->height};
    y = rect.bottom;
    bool madeHere = !item->hwnd;
    if (madeHere && item->CreateAt(popupWindow, rect) != 0) {
      // The entries after it stay unmade: the list goes at the close.
      keptWhole_ = false;
      items.RemoveAt(i);
      DeleteEntry(item);
      return kStatusItemFailed;
    }
    if (!madeHere && !EqualRect(&rect, &placed_.data[i])) {
      moved.push_back(i);
    } else {
      // Measuring set the item's own size: it keeps the window's.
      item->x = rect.left;
      item->y = rect.top;
      item->width = rect.right - rect.left;
      item->height = rect.bottom - rect.top;
    }
    placed_.data[i] = rect;
  }
  *bottom = y;
  MoveEntries(moved);
  return 0;
}

// Moves kept entries to their new rectangles in one batch, or one by one
// when no batch can be had.
void CMenu::MoveEntries(const std::vector<int>& moved) {
  if (moved.empty()) return;
  const UINT how = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
  HDWP batch = BeginDeferWindowPos(int(moved.size()));
  for (int i : moved) {
    const RECT& r = placed_.data[i];
    if (batch)
      batch = DeferWindowPos(batch, GetEntry(i)->hwnd, nullptr, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, how);
  }
  if (batch) EndDeferWindowPos(batch);
  for (int i : moved) {
    CUIItem* item = GetEntry(i);
    const RECT& r = placed_.data[i];
    if (batch) {
      item->x = r.left;
      item->y = r.top;
      item->width = r.right - r.left;
      item->height = r.bottom - r.top;
    } else {
      item->SetPosition(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
  }
}

void CMenu::DiscardEntries() {
  for (int i = items.count - 1; i >= 0; --i) {
    CUIItem* item = GetEntry(i);
    items.RemoveAt(i);
    DeleteEntry(item);
  }
  keptIds_.RemoveAll();
  placed_.RemoveAll();
  keptWhole_ = false;
}

// Hidden entries hold no mouse state: the next opening starts as fresh
// entries would (nothing hot or pressed, a first move counts as one).
void CMenu::LetEntriesRest() {
  for (int i = 0; i < items.count; ++i) {
    CUIItem* item = GetEntry(i);
    CommandRecord* command = item->GetCommand();
    if (command) command->flags &= ~(kCommandHot | kCommandPressed);
    if (item->hwnd && gUiKit.m_itemMouse.hot == item->hwnd) {
      TRACKMOUSEEVENT cancel = {sizeof(cancel), TME_CANCEL | TME_LEAVE, item->hwnd, 0};
      TrackMouseEvent(&cancel);
    }
    gUiKit.ForgetItemWindow(item->hwnd);
    item->lastMouse = 0;
    if (item->kind == kItemMenu) static_cast<CMenu*>(item)->overArrow = false;
  }
}

void CMenu::PlaceAndShow(const RECT& anchor, int popupWidth, int popupHeight) {
  bool beside = InPopup() || IsBesideMenuColumn();
  POINT corner = beside ? POINT{anchor.right - 2, anchor.top - 2}
                        : POINT{anchor.left, anchor.bottom};
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  GetMonitorInfoA(MonitorFromPoint(corner, MONITOR_DEFAULTTONEAREST), &info);
  POINT at = PlacePopup(anchor, popupWidth, popupHeight, beside, info.rcMonitor, info.rcWork);
  SetWindowPos(popupWindow, HWND_TOPMOST, at.x, at.y, popupWidth, popupHeight,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void CMenu::ClosePopup() {
  popupOpen = false;
  if (openSub) {
    CMenu* sub = openSub;
    openSub = nullptr;
    sub->ClosePopup();
  }
  if (popupWindow) ShowWindow(popupWindow, SW_HIDE);
  if (keptWhole_) LetEntriesRest();
  else DiscardEntries();
  HWND parent = hwnd ? GetParent(hwnd) : nullptr;
  // The parent forgets this popup so nothing keeps pointing at a closed menu.
  if (parent && reinterpret_cast<CMenu*>(SendMessageA(parent, MSG_GET_OPEN_POPUP, 0, 0)) == this)
    SendMessageA(parent, MSG_SET_OPEN_POPUP, 0, 0);
  if (gUiKit.GetOpenPopup() == this) gUiKit.SetOpenPopup(nullptr, 0);
  if (hwnd && IsWindowVisible(hwnd)) InvalidateRect(hwnd, nullptr, TRUE);
}

void CMenu::Paint(HDC dc, const RECT& client) {
  const CommandRecord* command = GetCommand();
  if (!command) return;
  CMemoryDC surface(dc, client.right + 1, client.bottom + 1);
  uint32_t commandFlags = command->flags;
  ItemDrawState state = GetDrawState(commandFlags);
  bool hot = commandFlags & kCommandHot;
  if (popupOpen && !hot) {
    state.background = kBackPressed;
    state.textKind = kTextHighlighted;
  }
  int unit = Unit();
  int strip = InPopup() ? textHeight + 2 * unit : 0;
  bool split = commandFlags & kCommandSplitOrThin;
  RECT arrowPart = {client.right - arrowWidth, client.top, client.right, client.bottom};
  int arrowShift = 0;
  if (split) {
    RECT mainPart = {client.left, client.top, client.right - arrowWidth, client.bottom};
    int mainKind = state.background;
    int arrowKind = state.background;
    if (commandFlags & kCommandPressed) {
      mainKind = arrowKind = kBackPressed;
    } else if (commandFlags & kCommandArrowPressed) {
      mainKind = arrowKind = kBackPressed;
      arrowShift = 1;
    } else if (hot) {
      mainKind = overArrow ? kBackPressed : kBackHot;
      arrowKind = overArrow ? kBackHot : kBackPressed;
    }
    DrawItemBackground(dc, mainPart, mainKind,
                       mainKind ? kCornerTopLeft | kCornerBottomLeft : 0,
                       mainKind == kBackChecked ? strip : 0);
    DrawItemBackground(dc, arrowPart, arrowKind,
                       arrowKind ? kCornerTopRight | kCornerBottomRight : 0, 0);
  } else {
    int kind = state.background;
    bool stripped = kind == kBackChecked || kind == kBackCheckedDisabled;
    DrawItemBackground(dc, client, kind, kind ? kAllCorners : 0, stripped ? strip : 0);
  }
  LayoutParts(client, state.pressOffset, state.centred, InPopup());
  PaintContents(dc, *command, state);
  OffsetRect(&arrowPart, arrowShift, arrowShift);
  if (InPopup()) DrawArrow(dc, state.textKind, kArrowRight, arrowPart);
  else if (split) DrawArrow(dc, state.textKind, kArrowDown, arrowPart);
  surface.Flush();
}

void CMenu::PaintBackground(HDC dc) {
  RECT client;
  GetClientRect(popupWindow, &client);
  if (!background_.CopyTo(dc, client.right, client.bottom, imageColumn))
    CPopupBackground::Paint(dc, client, imageColumn);
}

LRESULT CALLBACK MenuPopupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CMenu* menu = MenuOfPopup(window);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (menu) menu->PaintBackground(dc);
      EndPaint(window, &paint);
      gUiKit.m_bPopupShown = true;
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case MSG_SET_OPEN_POPUP:
      if (menu) menu->openSub = reinterpret_cast<CMenu*>(lParam);
      return 0;
    case MSG_GET_OPEN_POPUP:
      return menu ? LRESULT(menu->openSub) : 0;
    case MSG_PAINT_BACKGROUND:
      if (!menu) break;
      return PaintBackgroundAt(reinterpret_cast<HDC>(wParam), lParam,
                               [menu](HDC dc) { menu->PaintBackground(dc); });
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
