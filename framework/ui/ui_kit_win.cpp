// The command table's lookups and the register of live items.
#include "framework/ui/ui_kit_win.h"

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

void CUiKit::ForgetItemWindow(HWND window) {
  if (!window) return;
  if (m_itemMouse.hot == window) m_itemMouse.hot = nullptr;
  if (m_itemMouse.pressed == window) m_itemMouse.pressed = nullptr;
  if (m_itemMouse.hovered == window) m_itemMouse.hovered = nullptr;
  for (HWND& pressWindow : m_itemMouse.pressWindow)
    if (pressWindow == window) pressWindow = nullptr;
}
