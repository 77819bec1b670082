// Menus opened from code, the open popup chain, the keys that drive it, and
// the menu bar's keyboard mode.
#include <windows.h>

#include "framework/ui/menu_item_win.h"
#include "framework/ui/menu_navigation.h"
#include "framework/window/window_kit_win.h"

namespace {

// The popup chain can be at most this deep. OpenChain stops at this count, so the fixed chain
// arrays cannot overflow.
constexpr int kMaxChain = 32;

// Covers button-down messages in both client and non-client areas. HandlePopupKeys uses them to
// tell whether a click landed outside the open popups.
bool IsButtonPress(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
      return true;
  }
  return false;
}

// The open popups from the root down its open sub-popups.
int OpenChain(CMenu* root, CMenu* chain[kMaxChain]) {
  // Follows the openSub links while each menu is open. The walk stops at the first closed or null
  // menu, so a null root gives depth 0.
  int depth = 0;
  for (CMenu* menu = root; menu && menu->IsOpen() && depth < kMaxChain; menu = menu->openSub)
    chain[depth++] = menu;
  return depth;
}

RECT ScreenRect(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return rect;
}

void Highlight(CUIItem* entry) {
  // Highlights by sending a fake WM_MOUSEMOVE with lParam -1 to the entry's window, so the entry's
  // own mouse-move handling does the work. A null entry or a null window is ignored.
  if (entry && entry->hwnd) SendMessageA(entry->hwnd, WM_MOUSEMOVE, 0, LPARAM(-1));
}

bool IsUsableEntry(const CUIItem* entry) {
  const CommandRecord* command = entry->GetCommand();
  // An entry is usable when it has a command that is not a separator and has kCommandEnabled set.
  return command && command->kind != kItemSeparator && (command->flags & kCommandEnabled);
}

}  // namespace

// Returns the index of the first entry whose command is hot. It returns -1 for a null menu or when
// no entry is hot.
int CWindowKit::HotEntryIndex(CMenu* menu) const {
  if (!menu) return -1;
  for (int i = 0; i < menu->GetEntryCount(); ++i) {
    const CommandRecord* command = menu->GetEntry(i)->GetCommand();
    if (command && (command->flags & kCommandHot)) return i;
  }
  return -1;
}

int CWindowKit::NextMenuEntry(CMenu* menu, int index, int step) const {
  if (!menu) return -1;
  return NextUsableEntry(menu->GetEntryCount(), index, step,
                         [menu](int i) { return IsUsableEntry(menu->GetEntry(i)); });
}

int CWindowKit::NextMenuBarEntry(int index, int step) const {
  auto usable = [this](int i) {
    CUIItem* entry = static_cast<CUIItem*>(m_aMenuBar.data[i]);
    return IsUsableEntry(entry) && IsWindowVisible(entry->hwnd);
  };
  int next = NextUsableEntry(m_aMenuBar.count, index, step, usable);
  // The result is checked with the same test again, so a -1 or an unusable index comes back as -1.
  return next >= 0 && usable(next) ? next : -1;
}

CMenu* CWindowKit::CancelMenus(CMenu* popup) {
  // With a popup given, only the popup that this popup's parent reports as open is closed. The
  // kit-wide menu mode and the open-popup record stay as they were.
  if (popup) {
    HWND parent = popup->hwnd ? GetParent(popup->hwnd) : nullptr;
    CMenu* open =
        parent ? reinterpret_cast<CMenu*>(SendMessageA(parent, MSG_GET_OPEN_POPUP, 0, 0)) : nullptr;
    if (open) {
      open->ClosePopup();
      SendMessageA(parent, MSG_SET_OPEN_POPUP, 0, 0);
    }
    return open;
  }
  // Without a popup, the whole chain closes and menu mode ends. The status window is looked up by
  // m_wPopupWindowId before SetOpenPopup clears the record.
  CMenu* root = m_pOpenPopup;
  CAppWindow* window = root ? FindAppWindowById(m_wPopupWindowId) : nullptr;
  if (root) root->ClosePopup();
  m_bMenuMode = false;
  SetOpenPopup(nullptr, 0);
  if (window) window->SetStatusText(-2, nullptr);
  return root;
}

CMenu* CWindowKit::TrackMenu(uint16_t menuId, const POINT* point, HWND window) {
  CancelMenus(nullptr);
  // The menu-bar list is emptied so that keyboard menu mode rebuilds it next time.
  PtrArrayRemoveAll(&m_aMenuBar);
  CMenu* menu = m_pTrackedMenu;
  // The kept menu serves the same window again with its popup window;
  // another window needs a menu item of its own.
  if (menu && menu->hwnd && GetParent(menu->hwnd) == window) {
    // If Retarget fails, the kept menu is left as it is and null is returned.
    if (menu->Retarget(menuId) != 0) return nullptr;
  } else {
    if (menu) {
      menu->Destroy();
      delete menu;
    }
    menu = m_pTrackedMenu = new CMenu;
    // On a failed Create, the new menu is destroyed and m_pTrackedMenu is cleared, so no freed
    // menu is kept.
    if (menu->Create(menuId, window, window, nullptr) != 0) {
      menu->Destroy();
      delete menu;
      m_pTrackedMenu = nullptr;
      return nullptr;
    }
  }
  SetForegroundWindow(window);
  POINT at;
  if (point) at = *point;
  else GetCursorPos(&at);
  // The anchor is a zero-size rectangle at the point. For example, point (100,200) gives
  // {100,200,100,200}.
  RECT anchor = {at.x, at.y, at.x, at.y};
  if (menu->OpenPopup(anchor) != 0) {
    // Half-built: the entries made so far go with the popup.
    menu->ClosePopup();
    return nullptr;
  }
  // OpenPopup can return 0 without opening anything. Menu mode and the window id are set only when
  // the popup is really open.
  if (menu->IsOpen()) {
    CAppWindow* frame = FindAppWindow(window);
    m_bMenuMode = true;
    if (frame) m_wPopupWindowId = frame->id;
  }
  return menu;
}

int CWindowKit::ShowPopupMenu(uint16_t menuId, const POINT* point) {
  // Only the user interface thread can pump the popup's messages.
  if (!m_dwUiThreadId || GetCurrentThreadId() != m_dwUiThreadId) return -1;
  // The popup is owned by the window at index 0, which is the one with the lowest id because the
  // registry is sorted.
  CAppWindow* first = GetWindowAt(0);
  if (!first || !first->hwnd) return -1;
  CMenu* menu = TrackMenu(menuId, point, first->hwnd);
  if (!menu) return -1;
  // Returns 0 when nothing opened.
  if (!menu->IsOpen()) return 0;
  m_bModalPopup = true;
  m_iModalChoice = 0;
  // The messages are pumped in 50 ms waits until the chain closes. A click in the popup stores its
  // choice in m_iModalChoice through OnItemClick.
  while (m_pOpenPopup) {
    if (!Wait(50, TIMER_POPUP_WAIT)) break;  // WM_QUIT: posted again by the wait
  }
  // If the wait ended early, the popups still open are closed here.
  if (m_pOpenPopup) CancelMenus(nullptr);
  m_bModalPopup = false;
  // Returns 0 when the popup was dismissed without a choice.
  return m_iModalChoice;
}

// Opens a menu-bar entry's popup below it and highlights the entry.
int CWindowKit::OpenMenuBarEntry(int index) {
  // An index out of range, including -1 from NextMenuBarEntry, does nothing and still returns 0.
  if (index < 0 || index >= m_aMenuBar.count) return 0;
  CMenu* entry = static_cast<CMenu*>(m_aMenuBar.data[index]);
  m_bMenuMode = true;
  CAppWindow* frame = FindAppWindow(entry->owner);
  if (entry->OpenPopup(ScreenRect(entry->hwnd)) == 0 && entry->IsOpen() && frame)
    m_wPopupWindowId = frame->id;
  Highlight(entry);
  return 0;
}

// The menu-bar entries of the active window's bars, bar by bar. False when
// there is no active framework window.
bool CWindowKit::FindMenuBarEntries() {
  // A negative active id means there is no active window.
  CAppWindow* active = m_iActiveWindowId >= 0 ? FindAppWindowById(uint16_t(m_iActiveWindowId))
                                              : nullptr;
  if (!active || !active->hwnd) return false;
  // If the list is not empty after MSG_MENU_KEYBOARD, it is used as it is and the bars are not
  // scanned.
  SendMessageA(active->hwnd, MSG_MENU_KEYBOARD, 0, 0);
  if (m_aMenuBar.count) return true;
  for (int b = 0; b < m_aBars.count; ++b) {
    CDockBar* bar = GetBarAt(b);
    if (bar->frameId != active->id) continue;
    for (int i = 0; i < bar->items.count; ++i) {
      CUIItem* item = static_cast<CUIItem*>(bar->items.data[i]);
      const CommandRecord* command = item->GetCommand();
      // Entries are appended in bar order and then item order. Only menu commands whose item has
      // kCommandMenuBar set are added.
      if (command && command->kind == kItemMenu && (item->flags & kCommandMenuBar))
        PtrArrayAppend(&m_aMenuBar, item);
    }
  }
  return true;
}

// Mode 0 opens the first entry, 1 the next, -1 the previous, and 2 leaves menu mode. It returns 1
// when there is no active window.
int CWindowKit::MenuBarKeyboard(int mode) {
  if (mode == 0) PtrArrayRemoveAll(&m_aMenuBar);
  // With no active window, mode 2 still closes the menus before returning 1.
  if ((mode == 0 || m_aMenuBar.count == 0) && !FindMenuBarEntries()) {
    if (mode == 2) CancelMenus(nullptr);
    return 1;
  }
  int openIndex = -1;
  // openIndex ends as the last entry equal to the open popup. It stays -1 when the open popup is
  // not a menu-bar entry.
  for (int i = 0; i < m_aMenuBar.count; ++i)
    if (m_aMenuBar.data[i] == m_pOpenPopup) openIndex = i;
  CMenu* open = m_pOpenPopup;
  // The current popup is closed before another opens. Its pointer stays in open, so mode 2 can
  // still notify it.
  if (m_aMenuBar.count > 0 || mode == 2) {
    CAppWindow* window = open ? FindAppWindowById(m_wPopupWindowId) : nullptr;
    if (open) open->ClosePopup();
    if (window) window->SetStatusText(-2, nullptr);
  }
  switch (mode) {
    case 0: return OpenMenuBarEntry(NextMenuBarEntry(-1, 1));
    case 1: return OpenMenuBarEntry(NextMenuBarEntry(openIndex, 1));
    // Going left with nothing open starts the backward search from entry 0.
    case -1: return OpenMenuBarEntry(NextMenuBarEntry(openIndex < 0 ? 0 : openIndex, -1));
    case 2:
      // WM_MOUSELEAVE is sent so the closed entry's own leave handling runs.
      if (open && open->hwnd) SendMessageA(open->hwnd, WM_MOUSELEAVE, 0, 0);
      PtrArrayRemoveAll(&m_aMenuBar);
      m_bMenuMode = false;
      SetOpenPopup(nullptr, 0);
      return 0;
  }
  return 0;
}

void CWindowKit::LeaveMenuMode() { MenuBarKeyboard(2); }

// Keys and clicks while a popup is open. True when the message ends here.
bool CWindowKit::HandlePopupKeys(MSG* message) {
  CMenu* chain[kMaxChain];
  int depth = OpenChain(m_pOpenPopup, chain);
  if (IsButtonPress(message->message)) {
    HWND root = GetAncestor(message->hwnd, GA_ROOT);
    // This reads m_pOpenPopup directly, so it must only be called while a popup is open.
    bool inside = message->hwnd == m_pOpenPopup->hwnd;
    for (int level = 0; level < depth; ++level)
      if (root == chain[level]->PopupWindow()) inside = true;
    if (!inside) CancelMenus(nullptr);
    return false;
  }
  switch (message->message) {
    case WM_SYSKEYUP:
      // Releasing Alt leaves menu mode. Pressing Alt alone is swallowed.
      if (message->wParam == VK_MENU) LeaveMenuMode();
      return true;
    case WM_SYSKEYDOWN:
      if (message->wParam == VK_MENU) return true;
      return HandlePopupKey(message->wParam);
    case WM_KEYDOWN:
      return HandlePopupKey(message->wParam);
    // Characters are swallowed so that they do not reach other windows while a popup is open.
    case WM_CHAR: case WM_SYSCHAR:
      return true;
  }
  return false;
}

bool CWindowKit::HandlePopupKey(WPARAM key) {
  CMenu* chain[kMaxChain];
  int depth = OpenChain(m_pOpenPopup, chain);
  if (depth == 0) {
    // An empty popup shows nothing: any key only ends the menu.
    if (key == VK_ESCAPE || key == VK_MENU) LeaveMenuMode();
    return true;
  }
  // Works on the shallowest popup that has a hot entry, or on the deepest popup when none is hot.
  int level = depth - 1;
  for (int i = 0; i < depth; ++i) {
    if (HotEntryIndex(chain[i]) >= 0) {
      level = i;
      break;
    }
  }
  CMenu* menu = chain[level];
  int hot = HotEntryIndex(menu);
  // Closes the sub-popup, marks its entry hot again, and records that entry as the hot mouse item.
  auto closeSub = [&]() {
    // Back to the parent popup, with the sub-menu's entry highlighted.
    menu->ClosePopup();
    ChangeCommandFlags(menu, kCommandHot, 0);
    m_itemMouse.hot = menu->hwnd;
  };
  switch (key) {
    case VK_RETURN:
      // Enter fakes a left-button release on the hot entry, with lParam -1.
      if (hot >= 0) SendMessageA(menu->GetEntry(hot)->hwnd, WM_LBUTTONUP, 0, LPARAM(-1));
      break;
    case VK_MENU:
      if (level == 0) LeaveMenuMode();
      break;
    case VK_ESCAPE:
      if (level == 0) LeaveMenuMode();
      else closeSub();
      break;
    case VK_UP:
    case VK_DOWN: {
      // With no hot entry, hot is -1 and the search starts from the end given by the step.
      int next = NextMenuEntry(menu, hot, key == VK_UP ? -1 : 1);
      if (next >= 0) Highlight(menu->GetEntry(next));
      break;
    }
    case VK_LEFT:
      if (level > 0) closeSub();
      else MenuBarKeyboard(-1);
      break;
    case VK_RIGHT: {
      CMenu* sub = menu->openSub && menu->openSub->IsOpen() ? menu->openSub : nullptr;
      CUIItem* entry = hot >= 0 ? menu->GetEntry(hot) : nullptr;
      // If no sub-popup is open, Right opens the hot entry's own popup when the item flags mark it
      // as a split menu.
      if (!sub && entry && entry->kind == kItemMenu && (entry->flags & kCommandSplitOrThin)) {
        CMenu* split = static_cast<CMenu*>(entry);
        if (split->OpenPopup(ScreenRect(split->hwnd)) == 0 && split->IsOpen()) sub = split;
      }
      // Highlights the first usable entry of the sub-popup.
      if (sub) Highlight(sub->GetEntry(NextMenuEntry(sub, -1, 1)));
      else MenuBarKeyboard(1);
      break;
    }
  }
  // Every key reaching this point is consumed.
  return true;
}
