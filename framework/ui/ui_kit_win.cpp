// The command table's lookups, the register of live items and the open
// popup chain.
#include "framework/ui/ui_kit_win.h"

#include <commctrl.h>

#include "framework/ui/menu_item_win.h"
#include "framework/ui/ui_item_win.h"

namespace {

int IndexOf(const CPointerArray& array, const void* element) {
  for (int i = 0; i < array.count; ++i)
    if (array.data[i] == element) return i;
  return -1;
}

}  // namespace

int CUiKit::GetCommand(uint16_t id, CommandRecord* record) const {
  const CommandRecord* found = Command(id);
  if (!found) return kStatusUnknownCommand;
  *record = *found;
  return 0;
}

void CUiKit::AddItem(CUIItem* item) { PtrArrayAppend(&m_aItems, item); }

void CUiKit::RemoveItem(CUIItem* item) {
  int index = IndexOf(m_aItems, item);
  if (index >= 0) m_aItems.RemoveAt(index);
  ForgetItemWindow(item->hwnd);
}

void CUiKit::SetOpenPopup(CMenu* root, uint16_t windowId) {
  const bool wasOpen = m_pOpenPopup != nullptr;
  m_pOpenPopup = root;
  m_wPopupWindowId = windowId;
  if (!root) m_bPopupShown = false;
  if (m_hwndTooltip && wasOpen != (root != nullptr)) QuietTooltips(root);
}

// No item's tooltip while menus are open: the entry that opened the popup
// still has the pointer, and its tip would come up over the popup's first
// entries a moment later. Wine's tooltip window shows a tip it was already
// counting down to even when made inactive; told that the pointer moved
// onto a window that is no tool (the popup), and told nothing more until
// the menus close (RelayToTooltip), it counts down to nothing.
void CUiKit::QuietTooltips(CMenu* root) {
  SendMessageA(m_hwndTooltip, TTM_ACTIVATE, root == nullptr, 0);
  if (!root) return;
  MSG moved = {};
  moved.hwnd = root->PopupWindow();
  moved.message = WM_MOUSEMOVE;
  moved.time = GetMessageTime();
  GetCursorPos(&moved.pt);
  SendMessageA(m_hwndTooltip, TTM_RELAYEVENT, 0, LPARAM(&moved));
  SendMessageA(m_hwndTooltip, TTM_POP, 0, 0);
}

void CUiKit::ForgetItemWindow(HWND window) {
  if (!window) return;
  if (m_itemMouse.hot == window) m_itemMouse.hot = nullptr;
  if (m_itemMouse.pressed == window) m_itemMouse.pressed = nullptr;
  if (m_itemMouse.hovered == window) m_itemMouse.hovered = nullptr;
  for (HWND& pressWindow : m_itemMouse.pressWindow)
    if (pressWindow == window) pressWindow = nullptr;
}
