// The base of the UI items: creation, measuring, the common painting, and
// the window procedure that turns mouse input into the UI kit's item
// notifications.
#include "framework/ui/ui_item_win.h"

#include <windowsx.h>
#include <commctrl.h>

#include <cstdio>

#include "framework/text/string_table.h"
#include "framework/screen/monitors_win.h"
#include "framework/draw/draw_helpers_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/draw/icon_list_win.h"
#include "framework/draw/memory_dc_win.h"
#include "framework/ui/menu_item_win.h"
#include "framework/ui/ui_kit_win.h"

namespace {

// Registered by RegisterUIItemClass and used by MakeWindow for every item window.
const char kItemClass[] = "ORVAppUIItem";

// The buttons held at this moment, added to the mask of the button that caused the event.
int HeldButtons() {
  int held = 0;
  if (GetAsyncKeyState(VK_LBUTTON) < 0) held |= kMouseLeft;
  if (GetAsyncKeyState(VK_RBUTTON) < 0) held |= kMouseRight;
  if (GetAsyncKeyState(VK_MBUTTON) < 0) held |= kMouseMiddle;
  return held;
}

// 0 left, 1 right, anything else 2; used both as the bit index of the mask and as the index into
// pressTick and pressWindow.
int ButtonIndex(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: return 0;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: return 1;
    default: return 2;
  }
}

bool IsCommandEnabled(const CUIItem* item) {
  const CommandRecord* command = item->GetCommand();
  return command && (command->flags & kCommandEnabled);
}

POINT ScreenPointOf(HWND window, LPARAM lParam) {
  POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(window, &point);
  return point;
}

void OnMouseMove(CUIItem* item, LPARAM lParam) {
  // Ignored for a disabled command, during a drag-out, and for a repeat of the same position; -1
  // does not overwrite lastMouse.
  if (!IsCommandEnabled(item) || item->inDragOut || lParam == item->lastMouse) return;
  HWND window = item->hwnd;
  if (lParam != -1) item->lastMouse = lParam;
  ItemMouseState& mouse = gUiKit.m_itemMouse;
  // A new hot item first sends leave to the previous one, and tracks leave only while the cursor
  // is over it, so a WM_MOUSELEAVE is sure to follow.
  if (mouse.hot != window) {
    HWND previous = mouse.hot;
    mouse.hot = window;
    if (previous && IsWindow(previous)) SendMessageA(previous, WM_MOUSELEAVE, 0, 0);
    if (IsCursorOverWindow(window)) {
      TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window, 0};
      TrackMouseEvent(&track);
    }
    gUiKit.OnItemHover(item);
  }
  const CommandRecord* command = item->GetCommand();
  // A drag-out command pressed here with the cursor now outside: the owner gets MSG_ITEM_DRAG_OUT
  // with the id; inDragOut keeps moves during that call from entering again, and the capture and
  // press are dropped.
  if (command && (command->flags & kCommandDragOut) && mouse.pressed == window &&
      !IsCursorOverWindow(window)) {
    item->inDragOut = true;
    SendMessageA(item->owner, MSG_ITEM_DRAG_OUT, item->id, 0);
    if (GetCapture() == window) ReleaseCapture();
    mouse.pressed = nullptr;
    item->inDragOut = false;
    PostMessageA(window, WM_MOUSELEAVE, 0, 0);
  }
  if (item->kind == kItemMenu) static_cast<CMenu*>(item)->TrackArrowPart();
  gUiKit.OnItemMouseMove(item);
}

void OnButtonDown(CUIItem* item, UINT message) {
  if (!IsCommandEnabled(item)) return;
  HWND window = item->hwnd;
  ItemMouseState& mouse = gUiKit.m_itemMouse;
  int index = ButtonIndex(message);
  int mask = 1 << index;
  mouse.pressed = window;
  // pressed is set before the notification; the handler may destroy the item's window, hence the
  // IsWindow check.
  gUiKit.OnItemButtonDown(item, mask | HeldButtons());
  if (!IsWindow(window)) return;
  SetCapture(window);
  // Unsigned tick subtraction also works across wrap-around. E.g. a first press at 1000 and a
  // second at 1300 with a 500 ms limit is a double click.
  DWORD now = GetTickCount();
  UINT doubleClickTime = gUiKit.m_uDoubleClickTime ? gUiKit.m_uDoubleClickTime : GetDoubleClickTime();
  // Both presses must hit this item; a press on another item starts anew.
  if (mouse.pressWindow[index] == window && now - mouse.pressTick[index] < doubleClickTime) {
    gUiKit.OnItemDoubleClick(item, mask | HeldButtons());
    if (!IsWindow(window)) return;
  }
  // Recorded after a double click too, so a third quick press counts as another double click.
  mouse.pressTick[index] = now;
  mouse.pressWindow[index] = window;
}

void OnButtonUp(CUIItem* item, UINT message, LPARAM lParam) {
  HWND window = item->hwnd;
  ItemMouseState& mouse = gUiKit.m_itemMouse;
  // The capture goes even when the command was disabled meanwhile.
  if (GetCapture() == window) ReleaseCapture();
  // True only if the press began on this item.
  bool held = mouse.pressed == window;
  mouse.pressed = nullptr;
  if (!IsCommandEnabled(item)) return;
  // lParam -1 always counts as a click; otherwise the press must have begun here and the release
  // point must lie over this window.
  bool click = lParam == -1 || (held && WindowFromPoint(ScreenPointOf(window, lParam)) == window);
  // Released elsewhere: no move over the item will tell it the mouse left.
  if (!click && lParam != -1 && !IsCursorOverWindow(window)) PostMessageA(window, WM_MOUSELEAVE, 0, 0);
  if (click) gUiKit.OnItemClick(item, (1 << ButtonIndex(message)) | HeldButtons());
}

}  // namespace

// Each item registers with gUiKit on construction; the destructor removes it.
CUIItem::CUIItem() { gUiKit.AddItem(this); }

CUIItem::~CUIItem() {
  CommandRecord* command = GetCommand();
  // Hot and pressed flags are cleared on the command record so no highlight outlives the item.
  if (command) command->flags &= ~(kCommandHot | kCommandPressed);
  gUiKit.RemoveItem(this);
  RemoveTooltip();
  if (hwnd && IsWindow(hwnd)) {
    // USERDATA is cleared before DestroyWindow, so messages sent during destruction no longer
    // reach this object.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
  }
  hwnd = nullptr;
}

CommandRecord* CUIItem::GetCommand() const {
  // Id 0xFFFF gives no command.
  return id == 0xFFFF ? nullptr : gUiKit.Command(uint16_t(id));
}

int CUIItem::Dpi() const {
  // Docked, an item has its frame's DPI, which the frame keeps up to date:
  // asking the system would cost a round of requests at every measuring
  // and painting.
  int docked = bar ? gUiKit.DockedBarDpi(bar) : 0;
  if (docked) return docked;
  // DPI source in order: own window, the popup's window, the bar's window, else 96.
  HWND window = hwnd ? hwnd : popup ? popup->PopupWindow() : bar ? gUiKit.BarWindow(bar) : nullptr;
  return int(window ? GetWindowDpi(window) : 96);
}

int CUIItem::Unit() const { return GetSpaceWidth(Dpi()); }

int CUIItem::Create(uint16_t commandId, HWND parent, HWND ownerWindow, CMenu* inPopup) {
  // Bind, then the window, then Layout; a MakeWindow failure returns its status and skips the
  // layout.
  Bind(commandId, ownerWindow, inPopup);
  int status = MakeWindow(parent, nullptr);
  if (status != 0) return status;
  Layout(GetCommand(), kOrientHorizontal);  // the class hook may have changed the record
  return 0;
}

void CUIItem::Bind(uint16_t commandId, HWND ownerWindow, CMenu* inPopup) {
  id = commandId;
  owner = ownerWindow;
  popup = inPopup;
}

int CUIItem::CreateAt(HWND parent, const RECT& rect, bool shown) {
  // Position and size are stored only for a shown item; a hidden one gets them later from its
  // container.
  int status = MakeWindow(parent, shown ? &rect : nullptr);
  if (status != 0) return status;
  if (!shown) return 0;
  x = rect.left;
  y = rect.top;
  width = rect.right - rect.left;
  height = rect.bottom - rect.top;
  return 0;
}

// The window of a bound item: empty and hidden for its container to place,
// or shown at once at `shownAt`; then the tooltip and the class hook.
int CUIItem::MakeWindow(HWND parent, const RECT* shownAt) {
  // A hidden item's window is created empty at 0,0.
  RECT at = shownAt ? *shownAt : RECT{0, 0, 0, 0};
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (shownAt ? WS_VISIBLE : 0);
  hwnd = CreateWindowExA(0, kItemClass, "", style, at.left, at.top, at.right - at.left,
                         at.bottom - at.top, parent, reinterpret_cast<HMENU>(uintptr_t(id)),
                         gUiKit.m_hInstance, nullptr);
  if (!hwnd) return kStatusWindowFailed;
  // Set right after creation so the window procedure finds the item; messages sent during
  // CreateWindowExA see null and go to DefWindowProcA.
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, LONG_PTR(this));
  ownWindow_ = true;
  CommandRecord* command = GetCommand();
  if (!command) return kStatusWindowFailed;
  AddTooltip();
  if (OnCreate(command, parent, owner, popup) != 0) return kStatusWindowFailed;
  return 0;
}

int CUIItem::OnCreate(CommandRecord*, HWND, HWND, CMenu*) { return 0; }

void CUIItem::AddTooltip() {
  // Trees and lists have windows of their own kind, which relay nothing.
  if (!gUiKit.m_hwndTooltip || !hwnd || !ownWindow_ || hasTooltip_) return;
  const CommandRecord* command = GetCommand();
  // In a popup only commands flagged kCommandTooltipInPopup get a tooltip.
  if (!command || (popup && !(command->flags & kCommandTooltipInPopup))) return;
  char text[512];
  TooltipText(text, sizeof(text));
  TTTOOLINFOA tool = {};
  tool.cbSize = sizeof(tool);
  // The item hands its mouse messages on itself (RelayToTooltip): a
  // subclassed window would look its subclass up at every message it gets.
  tool.uFlags = TTF_IDISHWND;
  // With TTF_IDISHWND the tool is named by the item's window handle, registered under its parent.
  tool.hwnd = GetParent(hwnd);
  tool.uId = UINT_PTR(hwnd);
  tool.hinst = gUiKit.m_hInstance;
  tool.lpszText = text;
  hasTooltip_ = SendMessageA(gUiKit.m_hwndTooltip, TTM_ADDTOOLA, 0, LPARAM(&tool)) != 0;
}

void CUIItem::TooltipText(char* text, size_t size) const {
  const char* tip = GetText(kTextTooltip);
  const char* label = GetText(kTextLabel);
  const char* shortcut = GetText(kTextShortcut);
  // Priority: the tooltip text, else "label (shortcut)", else the label alone or empty. E.g. label
  // "Open" with shortcut "Ctrl+O" gives "Open (Ctrl+O)".
  if (tip) snprintf(text, size, "%s", tip);
  else if (label && shortcut) snprintf(text, size, "%s (%s)", label, shortcut);
  else snprintf(text, size, "%s", label ? label : "");
}

// The tool keeps a copy of its text: a label that changes (the profile
// button names the current profile) is given to it again.
void CUIItem::RefreshTooltip() {
  if (!hasTooltip_ || !gUiKit.m_hwndTooltip) return;
  char text[512];
  TooltipText(text, sizeof(text));
  TTTOOLINFOA tool = {};
  tool.cbSize = sizeof(tool);
  tool.hwnd = GetParent(hwnd);
  tool.uId = UINT_PTR(hwnd);
  tool.hinst = gUiKit.m_hInstance;
  tool.lpszText = text;
  SendMessageA(gUiKit.m_hwndTooltip, TTM_UPDATETIPTEXTA, 0, LPARAM(&tool));
}

void CUIItem::RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam) {
  // While menus are open the tooltip window hears nothing of the items
  // (CUiKit::QuietTooltips): a move it heard would start a tip again.
  if (!hasTooltip_ || !gUiKit.m_hwndTooltip || gUiKit.GetOpenPopup()) return;
  MSG relayed = {};
  relayed.hwnd = hwnd;
  relayed.message = message;
  relayed.wParam = wParam;
  relayed.lParam = lParam;
  // The relayed message carries the current message's time and cursor position.
  relayed.time = GetMessageTime();
  DWORD at = GetMessagePos();
  relayed.pt = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  SendMessageA(gUiKit.m_hwndTooltip, TTM_RELAYEVENT, 0, LPARAM(&relayed));
}

void CUIItem::RemoveTooltip() {
  // The tool is found by parent and window handle, so this must run before DestroyWindow, as the
  // destructor and Destroy do.
  if (!hasTooltip_ || !gUiKit.m_hwndTooltip) return;
  TTTOOLINFOA tool = {};
  tool.cbSize = sizeof(tool);
  tool.hwnd = GetParent(hwnd);
  tool.uId = UINT_PTR(hwnd);
  SendMessageA(gUiKit.m_hwndTooltip, TTM_DELTOOLA, 0, LPARAM(&tool));
  hasTooltip_ = false;
}

void CUIItem::Layout(const CommandRecord* command, int orientation) {
  if (!command) return;
  flags = command->flags;
  // -1 marks a size as unset so OnLayout can preset any of them; the steps below fill only what is
  // still unset.
  imageWidth = imageHeight = textWidth = textHeight = -1;
  partWidth = partHeight = arrowWidth = minHeight = 0;
  OnLayout(command, orientation);
  int dpi = Dpi();
  // An unset image becomes 16 square for commands with an image, 0 otherwise.
  if (imageWidth < 0) imageWidth = imageHeight = (command->flags & kCommandImage) ? 16 : 0;
  bool bold = command->flags & kCommandBold;
  if (textWidth < 0) {
    textWidth = textHeight = 0;
    // Text is measured only in a popup item without a part, or for commands with a label; the
    // sizing sample takes the label's place when flagged.
    if ((InPopup() && partWidth == 0) || (command->flags & kCommandLabel)) {
      int variant = (command->flags & kCommandSizingSample) ? kTextSizingSample : kTextLabel;
      MeasureItemText(GetText(variant), bold, dpi, &textWidth, &textHeight);
    }
  }
  shortcutWidth = shortcutHeight = 0;
  if (InPopup()) MeasureItemText(GetText(kTextShortcut), bold, dpi, &shortcutWidth, &shortcutHeight);
  ItemParts parts = {imageWidth, imageHeight, partWidth, partHeight, textWidth, textHeight,
                     shortcutWidth, shortcutHeight, arrowWidth, minHeight};
  // FinishItemLayout may adjust the parts, so they are copied back below.
  ItemSize size = FinishItemLayout(&parts, dpi, GetSpaceWidth(dpi), command->fWidthFactor,
                                   command->fHeightFactor);
  imageWidth = parts.imageWidth;
  imageHeight = parts.imageHeight;
  textWidth = parts.textWidth;
  textHeight = parts.textHeight;
  width = size.width;
  height = size.height;
  imageColumn = size.imageColumn;
}

void CUIItem::OnLayout(const CommandRecord*, int) {}

void CUIItem::Destroy() {
  OnDestroy();
  RemoveTooltip();
  if (hwnd && IsWindow(hwnd)) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
  }
  hwnd = nullptr;
}

void CUIItem::OnDestroy() {}
void CUIItem::OnSize() {}

bool CUIItem::Redraw(int value) {
  // Value 0 repaints at once before the subclass hook runs.
  if (value == 0 && hwnd) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  return OnRedraw(value);
}

bool CUIItem::OnRedraw(int) { return false; }

ItemDrawState CUIItem::GetDrawState(uint32_t commandFlags) const {
  return ItemDrawStateOf(commandFlags, InPopup());
}

void CUIItem::LayoutParts(const RECT& rect, int offset, bool centred, bool inPopup) {
  ItemParts parts = {imageWidth, imageHeight, partWidth, partHeight, textWidth, textHeight,
                     shortcutWidth, shortcutHeight, arrowWidth, minHeight};
  // Outside a popup the image column is 0.
  int column = popup ? popup->imageColumn : 0;
  ItemPartRects rects = LayoutItemParts(parts, width, rect, offset, centred, inPopup, column,
                                        flags & kCommandStretch, Unit());
  imageRect = rects.image;
  textRect = rects.text;
  partRect = rects.part;
  shortcutRect = rects.shortcut;
}

const char* CUIItem::GetText(int variant) const {
  const CommandRecord* command = GetCommand();
  if (!command) return nullptr;
  if (command->text == kTextDynamic) {
    // Dynamic text is asked from the owner with the id and variant; the returned pointer belongs
    // to the owner.
    return reinterpret_cast<const char*>(
        SendMessageA(owner, MSG_GET_DYNAMIC_TEXT, WPARAM(id), LPARAM(variant)));
  }
  return gStringTable.GetText(command->text, variant);
}

void CUIItem::SetPosition(int newX, int newY, int newWidth, int newHeight) {
  // -1 keeps the current value: SetPosition(-1, 40, -1, -1) moves only y. The window is also
  // shown.
  if (newX != -1) x = newX;
  if (newY != -1) y = newY;
  if (newWidth != -1) width = newWidth;
  if (newHeight != -1) height = newHeight;
  if (hwnd)
    SetWindowPos(hwnd, nullptr, x, y, width, height,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
}

void CUIItem::PaintContents(HDC dc, const CommandRecord& command, const ItemDrawState& state) {
  int dpi = Dpi();
  if (imageWidth > 0 && command.image != kNoImage)
    DrawIconScaled(dc, command.image, command.flags, imageRect);
  const char* label = GetText(kTextLabel);
  if (label && textWidth > 0)
    DrawItemText(dc, dpi, "%s", state.textKind, textRect, state.centred ? 1 : 0, state.bold,
                 label);
  if (InPopup() && shortcutWidth > 0) {
    const char* shortcut = GetText(kTextShortcut);
    if (shortcut)
      DrawItemText(dc, dpi, "%s", state.textKind, shortcutRect, 2, state.bold, shortcut);
  }
  // A tick is drawn in the image column only for a checked command that has no image of its own.
  if (InPopup() && (command.flags & kCommandChecked) && !(command.flags & kCommandImage)) {
    RECT column = {0, 0, popup->imageColumn, height};
    DrawTick(dc, state.textKind, column);
  }
}

ItemDrawState CUIItem::PaintBackgroundAndParts(HDC dc, const RECT& client,
                                               const CommandRecord& command) {
  ItemDrawState state = GetDrawState(command.flags);
  DrawItemBackground(dc, client, state.background, state.background ? kAllCorners : 0, 0);
  LayoutParts(client, state.pressOffset, state.centred, InPopup());
  return state;
}

void CUIItem::PaintCommon(HDC dc, const RECT& client, int backgroundKind, int corners,
                          int stripWidth) {
  const CommandRecord* command = GetCommand();
  if (!command) return;
  // The surface is one pixel larger than the client on each axis; Flush runs last, after all
  // painting.
  CMemoryDC surface(dc, client.right + 1, client.bottom + 1);
  ItemDrawState state = GetDrawState(command->flags);
  DrawItemBackground(dc, client, backgroundKind, backgroundKind ? corners : 0, stripWidth);
  LayoutParts(client, state.pressOffset, state.centred, InPopup());
  PaintContents(dc, *command, state);
  surface.Flush();
}

CUIItem* ItemFromWindow(HWND window) {
  return reinterpret_cast<CUIItem*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT CALLBACK UIItemWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CUIItem* item = ItemFromWindow(window);
  if (!item) return DefWindowProcA(window, message, wParam, lParam);
  // Every mouse message reaches the tooltip first, before the hook and the handlers below.
  if (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK)
    item->RelayToTooltip(message, wParam, lParam);
  if (item->callback) item->callback(window, message, wParam, lParam, item);
  item = ItemFromWindow(window);  // the hook may have let the item go
  if (!item) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_MOVE:
      InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_SIZE:
      item->OnSize();
      break;
    case WM_SETFOCUS: {
      gUiKit.RememberLostFocus(window, reinterpret_cast<HWND>(wParam));
      break;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      item->Paint(dc, client);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      // Returning 1 skips erasing; WM_PAINT paints the whole client itself.
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(item, lParam);
      break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      OnButtonDown(item, message);
      break;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
      OnButtonUp(item, message, lParam);
      break;
    case WM_MOUSELEAVE:
      gUiKit.OnItemLeave(item);
      // Cleared only if this window is still the hot one; another item may already have taken
      // over.
      if (gUiKit.m_itemMouse.hot == window) gUiKit.m_itemMouse.hot = nullptr;
      break;
  }
  // A click may have closed the popup that held this item.
  return IsWindow(window) ? DefWindowProcA(window, message, wParam, lParam) : 0;
}

bool RegisterUIItemClass(HINSTANCE instance) {
  WNDCLASSA itemClass = {};
  itemClass.lpfnWndProc = UIItemWndProc;
  itemClass.hInstance = instance;
  itemClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  itemClass.lpszClassName = kItemClass;
  // A class already registered counts as success, so a second call does not fail.
  return RegisterClassA(&itemClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
