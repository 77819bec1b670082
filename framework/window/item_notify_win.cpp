// What the window kit does when an item reports the mouse: the
// pressed and hot state of the command, hot tracking through open menus,
// and running the command through the owner.
#include <windows.h>

#include "framework/ui/menu_item_win.h"
#include "framework/ui/ui_item_win.h"
#include "framework/window/window_kit_win.h"

namespace {

bool IsMenu(const CUIItem* item) { return item->kind == kItemMenu; }

// A split entry is a menu item whose command has kCommandSplitOrThin set. For such an entry, a
// press is divided between the arrow part, found with HitTestArrow, and the body.
bool IsSplitEntry(const CUIItem* item) {
  const CommandRecord* command = item->GetCommand();
  return IsMenu(item) && command && (command->flags & kCommandSplitOrThin);
}

RECT ScreenRect(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return rect;
}

// Asks the parent window for its open popup with MSG_GET_OPEN_POPUP. A null parent gives null and
// sends nothing.
CMenu* OpenBelow(HWND parent) {
  return parent ? reinterpret_cast<CMenu*>(SendMessageA(parent, MSG_GET_OPEN_POPUP, 0, 0))
                : nullptr;
}

}  // namespace

void CWindowKit::OnItemButtonDown(CUIItem* item, int) {
  // If the cursor is over the arrow of a split entry, only the arrow-pressed bit is set and the
  // body's pressed bit is cleared. Otherwise the body bit is set, and for menu items the arrow bit
  // is cleared.
  if (IsSplitEntry(item) && static_cast<CMenu*>(item)->HitTestArrow()) {
    ChangeCommandFlags(item, kCommandArrowPressed, kCommandPressed);
  } else {
    ChangeCommandFlags(item, kCommandPressed, IsMenu(item) ? kCommandArrowPressed : 0);
  }
}

void CWindowKit::OnItemClick(CUIItem* item, int buttons) {
  CommandRecord* command = item->GetCommand();
  if (!command) return;
  // The split bits tell which part was clicked: read them before clearing.
  uint32_t splitBits = (command->flags >> 24) & 3;
  // The pressed bits are cleared on every click, including clicks that go on to open a popup.
  ChangeCommandFlags(item, 0, kCommandPressed | (IsMenu(item) ? kCommandArrowPressed : 0));
  if (IsMenu(item)) {
    // splitBits is 0 to 3. If the owner answers 1, bit 2 is forced on, which sends the click to
    // the popup path. The click runs the command only when splitBits is exactly 1, for example
    // when bits are 1 and the owner does not answer 1.
    if (SendMessageA(item->owner, MSG_MENU_ITEM_CLICK, item->id, buttons) == 1) splitBits |= 2;
    if (splitBits != 1) {
      CMenu* menu = static_cast<CMenu*>(item);
      HWND parent = GetParent(item->hwnd);
      CMenu* open = OpenBelow(parent);
      // Clicking a top-level menu whose popup is already open only closes it and leaves menu mode;
      // it does not reopen the popup.
      bool toggledOff = open == menu && !item->InPopup();
      // Any popup open under the same parent is closed, and the parent is told to forget it,
      // before a new popup opens.
      if (open) {
        open->ClosePopup();
        SendMessageA(parent, MSG_SET_OPEN_POPUP, 0, 0);
      }
      if (toggledOff) {
        m_bMenuMode = false;
      } else {
        CAppWindow* frame = FindAppWindow(item->owner);
        m_bMenuMode = true;
        // The owning window id is recorded only when OpenPopup returns 0, the popup is really
        // open, and the owner is a registered framework window.
        if (menu->OpenPopup(ScreenRect(item->hwnd)) == 0 && menu->IsOpen() && frame)
          m_wPopupWindowId = frame->id;
      }
      return;
    }
  } else if (command->kind == kItemSeparator) {
    return;
  }
  // The item may live in a popup that closes now: keep what the notice needs.
  uint16_t notifyId = uint16_t(item->id);
  // A button command with data reports the low 16 bits of its data pointer instead of the item id.
  if (command->kind == kItemButton && command->data)
    notifyId = uint16_t(reinterpret_cast<uintptr_t>(command->data));
  HWND owner = item->owner;
  // CancelMenus(nullptr) closes the whole open chain, which is why the id and owner were copied
  // first.
  CancelMenus(nullptr);
  // While ShowPopupMenu runs its modal loop, the choice is stored for that loop to return, and the
  // owner gets no notice.
  if (m_bModalPopup) {
    m_iModalChoice = notifyId;
    return;
  }
  // Buttons go in the high 16 bits and the id in the low 16 bits. For example, buttons 1 with id
  // 0x42 give 0x00010042.
  SendMessageA(owner, MSG_ITEM_NOTIFY, WPARAM(uint32_t(buttons) << 16 | notifyId), 0);
}

void CWindowKit::OnItemDoubleClick(CUIItem* item, int buttons) {
  SendMessageA(item->owner, MSG_ITEM_DBLCLK, WPARAM(uint32_t(buttons) << 16 | item->id), 0);
}

void CWindowKit::OnItemHover(CUIItem* item) {
  CAppWindow* frame = FindAppWindow(item->owner);
  // Status part -2 shows the hovered item's status text.
  if (frame) frame->SetStatusText(-2, item->GetText(kTextStatus));
  m_itemMouse.hovered = item->hwnd;
}

void CWindowKit::OnItemLeave(CUIItem* item) {
  ChangeCommandFlags(item, 0,
                     kCommandHot | kCommandPressed | (IsMenu(item) ? kCommandArrowPressed : 0));
  // Only the item recorded as hovered clears the status text, so a late leave from an earlier item
  // does not erase a newer item's text.
  if (m_itemMouse.hovered != item->hwnd) return;
  m_itemMouse.hovered = nullptr;
  CAppWindow* frame = FindAppWindow(item->owner);
  if (frame) frame->SetStatusText(-2, nullptr);
}

void CWindowKit::OnItemMouseMove(CUIItem* item) {
  // During a modal popup, the mouse is ignored for items outside popups.
  if (m_bModalPopup && !item->InPopup()) return;
  // Moving onto another entry closes the popup open beside this one.
  if (item->InPopup()) {
    CMenu* open = item->popup->openSub;
    if (open && open != item) {
      item->popup->openSub = nullptr;
      open->ClosePopup();
    }
  } else if (m_pOpenPopup && m_pOpenPopup != item) {
    m_pOpenPopup->ClosePopup();
  }
  CommandRecord* command = item->GetCommand();
  if (!command) return;
  uint32_t newBits = kCommandHot;
  // GetAsyncKeyState returns a negative value while that button is held down right now.
  bool buttonDown = GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0 ||
                    GetAsyncKeyState(VK_MBUTTON) < 0;
  POINT cursor;
  GetCursorPos(&cursor);
  // Pressed is set only while a button is held and the cursor is over this item's own window. It
  // is never set for commands that keep their press state.
  if (!(command->flags & kCommandKeepsPress) && buttonDown && WindowFromPoint(cursor) == item->hwnd)
    newBits |= kCommandPressed;
  // In menu mode, hovering a closed menu entry opens its popup. For a split entry this happens
  // only when the cursor is over the arrow.
  if (IsMenu(item) && m_bMenuMode) {
    CMenu* menu = static_cast<CMenu*>(item);
    if (!menu->IsOpen() && (!IsSplitEntry(item) || menu->HitTestArrow())) {
      CAppWindow* frame = FindAppWindow(item->owner);
      if (menu->OpenPopup(ScreenRect(item->hwnd)) == 0 && menu->IsOpen() && frame)
        m_wPopupWindowId = frame->id;
    }
  }
  // Hot is always cleared and then set again. Pressed is cleared only when the command does not
  // keep its press, so a kept press survives the move.
  uint32_t clear = kCommandHot | ((command->flags & kCommandKeepsPress) ? 0 : kCommandPressed);
  ChangeCommandFlags(item, newBits, clear);
}
