// The window kit's command changes: state changes repaint every item
// of the command, and only when something really changed.
#include <windows.h>

#include "framework/ui/ui_item_win.h"
#include "framework/window/window_kit_win.h"

namespace {

// Linear search by pointer identity; -1 when the element is not in the array.
int IndexOf(const CPointerArray& array, const void* element) {
  for (int i = 0; i < array.count; ++i)
    if (array.data[i] == element) return i;
  return -1;
}

}  // namespace

// Unlike the single-field setters, this replaces the whole record and always redraws, even when
// nothing changed.
int CWindowKit::SetCommand(uint16_t id, const CommandRecord& record) {
  CommandRecord* found = Command(id);
  if (!found) return kStatusUnknownCommand;
  *found = record;
  found->id = id;  // the record stays at its sorted place
  RedrawCommandItems(id, false, -1);
  return 0;
}

int CWindowKit::SetCommandFlags(uint16_t id, uint32_t flags) {
  CommandRecord* found = Command(id);
  if (!found) return kStatusUnknownCommand;
  // Same flags: no redraw, and success.
  if (found->flags == flags) return 0;
  found->flags = flags;
  RedrawCommandItems(id, false, -1);
  return 0;
}

int CWindowKit::SetCommandImage(uint16_t id, uint16_t image) {
  CommandRecord* found = Command(id);
  if (!found) return kStatusUnknownCommand;
  if (found->image == image) return 0;
  found->image = image;
  RedrawCommandItems(id, false, -1);
  return 0;
}

// The text is always stored and redrawn with no unchanged check; the result is RedrawCommandItems'
// status.
int CWindowKit::SetCommandText(uint16_t id, uint16_t text, bool relayout) {
  CommandRecord* found = Command(id);
  if (!found) return kStatusUnknownCommand;
  found->text = text;
  return RedrawCommandItems(id, relayout, -1);
}

int CWindowKit::CheckCommand(uint16_t id, bool on) {
  // A negative result marks an unknown id; the 64-bit type lets every 32-bit flag value stay
  // non-negative.
  int64_t flags = GetCommandFlags(id);
  if (flags < 0) return kStatusUnknownCommand;
  uint32_t changed = on ? uint32_t(flags) | kCommandChecked : uint32_t(flags) & ~kCommandChecked;
  return SetCommandFlags(id, changed);
}

int CWindowKit::EnableCommand(uint16_t id, bool on) {
  int64_t flags = GetCommandFlags(id);
  if (flags < 0) return kStatusUnknownCommand;
  // Disabling also drops hot and pressed: Enabled|Hot becomes 0. A command already disabled with
  // neither bit set is unchanged and returns early.
  uint32_t changed = on ? uint32_t(flags) | kCommandEnabled
                        : uint32_t(flags) & ~(kCommandEnabled | kCommandHot | kCommandPressed);
  if (changed == uint32_t(flags)) return 0;
  if (!on) {
    // Only while a popup is open does the popup's window get its status part -2 reset to null.
    CAppWindow* window = m_pOpenPopup ? FindAppWindowById(m_wPopupWindowId) : nullptr;
    if (window) window->SetStatusText(-2, nullptr);
  }
  return SetCommandFlags(id, changed);
}

void CWindowKit::ChangeCommandFlags(CUIItem* item, uint32_t setBits, uint32_t clearBits) {
  CommandRecord* command = item ? item->GetCommand() : nullptr;
  if (!command) return;
  // Clears go first, then sets: flags 0110, set 0001, clear 0010 gives 0101.
  uint32_t changed = setBits | (command->flags & ~clearBits);
  if (changed == command->flags) return;
  command->flags = changed;
  // Only this item's window is invalidated, without erasing; other items of the command keep their
  // old look.
  if (item->hwnd) InvalidateRect(item->hwnd, nullptr, FALSE);
}

int CWindowKit::RedrawCommandItems(uint16_t id, bool relayout, int value) {
  const CommandRecord* command = Command(id);
  if (!command) return kStatusUnknownCommand;
  bool enabled = command->flags & kCommandEnabled;
  // Redrawing may run the program's code; walk a copy of the list.
  CPointerArray items;
  for (int i = 0; i < m_aItems.count; ++i)
    if (GetItemAt(i)->id == id) PtrArrayAppend(&items, m_aItems.data[i]);
  for (int i = 0; i < items.count; ++i) {
    CUIItem* item = static_cast<CUIItem*>(items.data[i]);
    // An earlier redraw may have removed this item, or it has no window yet.
    if (IndexOf(m_aItems, item) < 0 || !item->hwnd) continue;
    // With a value, an enabled item whose Redraw returns false is neither relaid out nor
    // repainted; a disabled item skips Redraw and is repainted.
    if (value != -1 && enabled && !item->Redraw(value)) continue;
    if (relayout) {
      // The texts changed: the item's size and its tooltip follow them.
      if (item->bar) item->bar->RefitItems();
      else item->Layout(Command(id), kOrientHorizontal);
      item->RefreshTooltip();
    }
    // RDW_UPDATENOW paints before the next item is handled.
    RedrawWindow(item->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  return 0;
}
