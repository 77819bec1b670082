// Buttons, static texts, separators and trees, and the factory of the family.
#include "framework/ui/items_win.h"

#include <cstdlib>
#include <cstring>

#include "framework/draw/draw_helpers_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/draw/icon_list_win.h"
#include "framework/draw/memory_dc_win.h"
#include "framework/ui/list_item_win.h"
#include "framework/ui/menu_item_win.h"
#include "framework/ui/ui_kit_win.h"
#include "framework/ui/value_items_win.h"

// Maps an item kind to its item. Every kind except the caller-object kind allocates a new object.
// The caller-object kind allocates nothing and returns the pointer it was given, cast to an item.
// An unknown kind gives null.
CUIItem* CreateUIItem(int kind, void* callerObject) {
  switch (kind) {
    case kItemButton: return new CButton;
    case kItemStatic: return new CStatic;
    case kItemMenu: return new CMenu;
    case kItemSeparator: return new CSeparator;
    case kItemTree: return new CTree;
    case kItemList: return new CList;
    case kItemSlider: return new CSlider;
    case kItemBrushSize: return new CBrushSize;
    case kItemColor: return new CColor;
    case kItemPalette: return new CPalette;
    case kItemCallerObject: return static_cast<CUIItem*>(callerObject);
  }
  return nullptr;
}

void CButton::Paint(HDC dc, const RECT& client) {
  const CommandRecord* command = GetCommand();
  // Without a command record there is nothing to paint, not even a background.
  if (!command) return;
  ItemDrawState state = GetDrawState(command->flags);
  bool checked = state.background == kBackChecked || state.background == kBackCheckedDisabled;
  // A checked button inside a popup keeps a strip of the text height plus two units, for example
  // 16 + 2 × 2 = 20 pixels. A button outside a popup, or one not checked, keeps none.
  int strip = InPopup() && checked ? textHeight + 2 * Unit() : 0;
  PaintCommon(dc, client, state.background, kAllCorners, strip);
}

namespace {

// Reads a number after a prefix character; advances past it.
int ReadPrefixNumber(const char** text) {
  // strtol stops at the first character that is not part of the number. *text is left there, so
  // "12abc" yields 12 and leaves "abc" as the rest of the label.
  char* end = nullptr;
  long value = strtol(*text, &end, 10);
  *text = end;
  return int(value);
}

}  // namespace

void CStatic::Paint(HDC dc, const RECT& client) {
  const CommandRecord* command = GetCommand();
  if (!command) return;
  // The memory surface is one pixel larger than the client rectangle in each direction. It is
  // flushed to the window at the end.
  CMemoryDC surface(dc, client.right + 1, client.bottom + 1);
  int background = kBackTransparent;
  // The background comes from the command flags. The split-or-thin flag gives sunken. Otherwise
  // the arrow-pressed flag gives raised. With neither, the background is transparent.
  if (command->flags & kCommandSplitOrThin) background = kBackSunken;
  else if (command->flags & kCommandArrowPressed) background = kBackRaised;
  DrawItemBackground(dc, client, background, 0, 0);
  ItemDrawState state = GetDrawState(command->flags);
  // LayoutParts fills imageRect, textRect, imageWidth and textWidth, which the rest of this method
  // reads.
  LayoutParts(client, 0, state.centred, InPopup());
  if (imageWidth > 0 && command->image != kNoImage)
    DrawIconScaled(dc, command->image, command->flags, imageRect);
  const char* text = GetText(kTextLabel);
  if (text && textWidth > 0) {
    int dpi = Dpi();
    int unit = Unit();
    RECT at = textRect;
    int side = at.bottom - at.top;
    // A "#<digits>" prefix draws that icon in a square as tall as the text rectangle. The label
    // then starts one unit after the square, so "#12Save" shows icon 12 and then "Save".
    if (text[0] == '#' && text[1] >= '0' && text[1] <= '9') {
      ++text;
      int key = ReadPrefixNumber(&text);
      RECT square = {at.left, at.top, at.left + side, at.bottom};
      DrawIconScaled(dc, uint16_t(key), command->flags, square);
      at.left = square.right + unit;
    }
    int percent = -1;
    // A "@<digits>" prefix is read after any icon prefix, so "#3@40Copy" shows icon 3, the text
    // "Copy" and a bar at 40 percent.
    if (text[0] == '@' && text[1] >= '0' && text[1] <= '9') {
      ++text;
      percent = ReadPrefixNumber(&text);
      if (percent < 0) percent = 0;
      if (percent > 100) percent = 100;
    }
    // Only the text after the prefixes is drawn here.
    DrawItemText(dc, dpi, "%s", state.textKind, at, state.centred ? 1 : 0, state.bold, text);
    if (percent >= 0) {
      int textW = 0;
      int textH = 0;
      MeasureItemText(text, state.bold, dpi, &textW, &textH);
      // The bar starts two units after the measured text and is ten text heights wide. With
      // at.left 10, textW 50, unit 2 and side 16, it spans x 64 to 224.
      RECT box = {at.left + textW + 2 * unit, at.top, at.left + textW + 2 * unit + 10 * side,
                  at.bottom};
      FillRectColor(dc, box, GetThemeColor(51));
      // The filled part is the same fraction of the box. At 40 percent of a 160-pixel box, 64
      // pixels are filled.
      RECT filled = {box.left, box.top, box.left + (box.right - box.left) * percent / 100,
                     box.bottom};
      FillRectColor(dc, filled, GetThemeColor(46));
      FrameRectColor(dc, box, GetThemeColor(53));
      // The percentage label runs from one unit past the box to the client's right edge, and is
      // drawn as "40%".
      RECT label = {box.right + unit, at.top, client.right, at.bottom};
      DrawItemText(dc, dpi, "%d%%", state.textKind, label, 0, state.bold, percent);
    }
  }
  surface.Flush();
}

void CStatic::OnSize() {
  // Only a stretched static repaints on resize. FALSE leaves the background unerased, because
  // Paint draws its own.
  if (flags & kCommandStretch) InvalidateRect(hwnd, nullptr, FALSE);
}

void CSeparator::Layout(const CommandRecord* command, int) {
  if (!command) return;
  flags = command->flags;
  // Both dimensions are set: 3 pixels for a thin separator, 6 otherwise. The orientation comes
  // from the rectangle the item is finally given.
  width = height = (command->flags & kCommandSplitOrThin) ? 3 : 6;
  imageColumn = 0;
}

void CSeparator::Paint(HDC dc, const RECT& client) {
  CMemoryDC surface(dc, client.right + 1, client.bottom + 1);
  DrawItemBackground(dc, client, kBackTransparent, 0, 0);
  int w = client.right - client.left;
  int h = client.bottom - client.top;
  // Only a separator with a 6-pixel side draws a line. A 3-pixel one shows just the background.
  // The line is horizontal when the rectangle is at least as wide as it is tall, and is inset 2
  // pixels at each end.
  if (w == 6 || h == 6) {
    RECT line = client;
    if (w >= h) {
      line.left += 2;
      line.right -= 2;
    } else {
      line.top += 2;
      line.bottom -= 2;
    }
    DrawSeparatorLine(dc, line);
  }
  surface.Flush();
}

namespace {

// While the tree is told of its creation a second time, the system tree
// view (created long before) must not see it.
CTree* gTreeInSyntheticCreate = nullptr;

}  // namespace

// Forwards a tree's messages to the procedure stored in treeProc. Without an item or a stored
// procedure, the message goes to the default window procedure. The WM_CREATE sent by CTree::Create
// stops here with 0, so the system tree view is not told of a second creation.
LRESULT CallTreeDefProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
  CTree* item = reinterpret_cast<CTree*>(GetWindowLongPtrA(tree, GWLP_USERDATA));
  if (!item || !item->treeProc) return DefWindowProcA(tree, message, wParam, lParam);
  if (message == WM_CREATE && item == gTreeInSyntheticCreate) return 0;
  return CallWindowProcA(item->treeProc, tree, message, wParam, lParam);
}

// The tree view is created before any custom procedure is installed. When the command's data holds
// a window procedure, that procedure replaces the tree's. It is then sent a WM_CREATE built here,
// so it can initialise as if it had seen the real one. gTreeInSyntheticCreate marks that message
// for CallTreeDefProc only while the send is in progress.
int CTree::Create(uint16_t commandId, HWND parent, HWND ownerWindow, CMenu* inPopup) {
  CommandRecord* command = gUiKit.Command(commandId);
  if (!command) return kStatusWindowFailed;
  style = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_SHOWSELALWAYS;
  // The arrow-pressed flag of the command makes the tree a tab stop.
  if (command->flags & kCommandArrowPressed) style |= WS_TABSTOP;
  hwnd = CreateWindowExA(WS_EX_STATICEDGE, WC_TREEVIEWA, "", style, 0, 0, 64, 64, parent,
                         reinterpret_cast<HMENU>(uintptr_t(commandId)), gUiKit.m_hInstance,
                         nullptr);
  if (!hwnd) return kStatusWindowFailed;
  id = commandId;
  owner = ownerWindow;
  popup = inPopup;
  width = height = 64;
  // A tree never moves into a bar's overflow menu.
  command->flags &= ~kCommandAdded;
  flags = command->flags | kCommandFullThickness;
  // The item pointer goes into the user data before the procedure is replaced. CallTreeDefProc
  // reads it on the first forwarded message.
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, LONG_PTR(this));
  WNDPROC procedure = reinterpret_cast<WNDPROC>(command->data);
  if (procedure) {
    // SetWindowLongPtrA returns the previous procedure, which becomes the target of
    // CallTreeDefProc.
    treeProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    CREATESTRUCTA create = {};
    create.hInstance = gUiKit.m_hInstance;
    create.hwndParent = parent;
    create.cx = create.cy = 64;
    create.style = LONG(style);
    create.lpszClass = WC_TREEVIEWA;
    gTreeInSyntheticCreate = this;
    SendMessageA(hwnd, WM_CREATE, 0, LPARAM(&create));
    gTreeInSyntheticCreate = nullptr;
  }
  return 0;
}

void CTree::OnDestroy() {
  // A tree whose window was never created, or is already gone, needs no cleanup.
  if (!hwnd || !IsWindow(hwnd)) return;
  HIMAGELIST list = reinterpret_cast<HIMAGELIST>(
      SendMessageA(hwnd, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
  // The normal image list is destroyed here together with the window.
  if (list) ImageList_Destroy(list);
  imageList = nullptr;
  // The tree's user data is not an item's; the base must not read it.
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  DestroyWindow(hwnd);
  hwnd = nullptr;
}
