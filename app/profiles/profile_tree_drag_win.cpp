// Dragging profiles in the organiser's tree: a small window with the
// profile's icon and name follows the cursor; onto an item its label is
// highlighted, after an item a bar shows where the profile will go. The
// drop copies the dragged profile with its subtree there and deletes the
// original, so the tree never holds an item twice.
#include <cstring>

#include "app/profiles/profile_tree_items_win.h"
#include "framework/app/app_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/draw/icon_list_win.h"
#include "framework/screen/monitors_win.h"

namespace {

const char kDragImageClass[] = "ORVDragImageClass";
const char kIndicatorClass[] = "ORVProfileTreeIndicatorClass";
// The command whose image the drag window draws as the profile's icon; without that command only
// the name is drawn.
constexpr uint16_t kProfileCommand = 3560;
constexpr int kThemeSelection = 11;
constexpr int kBarLead = 20;     // the bar starts this far left of the label
constexpr int kBarHeight = 4;
constexpr int kImageOffset = 12; // the image sits below and right of the cursor

// Paints the drag window: an icon square as tall as the client area at the left, then the window's
// text, which is the profile name given at creation, centred vertically beside it.
LRESULT CALLBACK DragImageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  const int side = client.bottom;
  const CommandRecord* command = gApp.Command(kProfileCommand);
  RECT icon = {1, 1, side - 1, side - 1};
  if (command) DrawIconScaled(dc, command->image, kCommandEnabled, icon);
  char text[kProfileNameChars] = {};
  GetWindowTextA(window, text, sizeof text);
  HGDIOBJ font = SelectObject(dc, GetAppFont(kFontDialog, int(GetWindowDpi(window))));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT label = {side + 2, 0, client.right, client.bottom};
  DrawTextA(dc, text, -1, &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, font);
  EndPaint(window, &paint);
  return 0;
}

// Fills the whole bar with the theme's selection colour; the brush is made and deleted on each
// paint.
LRESULT CALLBACK IndicatorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  HBRUSH fill = CreateSolidBrush(GetThemeColor(kThemeSelection));
  FillRect(dc, &client, fill);
  DeleteObject(fill);
  EndPaint(window, &paint);
  return 0;
}

// Registers both classes once per run; they share the instance and the arrow cursor and differ
// only in procedure and name.
void RegisterDragClasses() {
  static bool done = false;
  if (done) return;
  WNDCLASSA windowClass = {};
  windowClass.hInstance = gApp.m_hInstance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.lpfnWndProc = DragImageProc;
  windowClass.lpszClassName = kDragImageClass;
  RegisterClassA(&windowClass);
  windowClass.lpfnWndProc = IndicatorProc;
  windowClass.lpszClassName = kIndicatorClass;
  RegisterClassA(&windowClass);
  done = true;
}

// The copy of an item with its subtree, under parent after `after`; the
// current profile's mark goes with its record.
HTREEITEM CopySubtree(ProfileTreeState* state, HTREEITEM source, HTREEITEM parent,
                      HTREEITEM after) {
  const ProfileRecord* record = ItemRecord(state->tree, source);
  if (!record) return nullptr;
  HTREEITEM copy = InsertProfileItem(state->tree, parent, after, *record,
                                     ItemText(state->tree, source).c_str());
  if (!copy) return nullptr;
  // state->current follows the current profile's record by address; the copy carries a new record,
  // so the pointer moves to it before the original item and its record are deleted.
  if (record == state->current) state->current = ItemRecord(state->tree, copy);
  for (HTREEITEM child = TreeView_GetChild(state->tree, source); child;
       child = TreeView_GetNextSibling(state->tree, child))
    CopySubtree(state, child, copy, nullptr);
  return copy;
}

// The bar lies along the label's bottom edge and starts kBarLead pixels to its left: a label from
// x 40 to 100 with bottom 30 gives a bar at x 20, y 29, 80 wide and 4 tall.
void ShowIndicator(ProfileTreeState* state, const RECT& label) {
  SetWindowPos(state->indicator, HWND_TOP, label.left - kBarLead, label.bottom - 1,
               label.right - label.left + kBarLead, kBarHeight, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

}  // namespace

// Starts a drag. It records the item and clears the selection, then sizes the drag window from the
// name's width in the tree's font and creates the hidden bar. It captures the mouse and places the
// image at once.
void BeginProfileDrag(ProfileTreeState* state, HTREEITEM item) {
  RegisterDragClasses();
  HWND tree = state->tree;
  state->dragged = item;
  state->target = nullptr;
  TreeView_SelectItem(tree, nullptr);
  const std::string name = ItemText(tree, item);
  RECT label = {};
  TreeView_GetItemRect(tree, item, &label, TRUE);
  const int height = label.bottom - label.top;
  HDC dc = GetDC(tree);
  HGDIOBJ font = SelectObject(dc, HFONT(SendMessageA(tree, WM_GETFONT, 0, 0)));
  SIZE extent = {};
  GetTextExtentPoint32A(dc, name.c_str(), int(name.size()), &extent);
  SelectObject(dc, font);
  ReleaseDC(tree, dc);
  // Width is an icon square of the label's height, plus the text extent, plus 8 pixels. Both
  // windows are children of the tree, so they move in its client coordinates.
  state->dragImage = CreateWindowExA(0, kDragImageClass, name.c_str(),
                                     WS_CHILD | WS_BORDER | WS_CLIPSIBLINGS, 0, 0,
                                     height + extent.cx + 8, height + 2, tree, nullptr,
                                     gApp.m_hInstance, nullptr);
  state->indicator = CreateWindowExA(0, kIndicatorClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0,
                                     0, tree, nullptr, gApp.m_hInstance, nullptr);
  // Capture goes to the dialog, whose procedure turns WM_MOUSEMOVE into MoveProfileDrag and
  // WM_LBUTTONUP into a drop, while losing capture to another window ends the drag without one.
  SetCapture(state->dialog);
  POINT cursor;
  GetCursorPos(&cursor);
  MoveProfileDrag(state, cursor);
}

// Takes screen coordinates and converts them to the tree's client space for both the image
// position and the hit test.
void MoveProfileDrag(ProfileTreeState* state, POINT screen) {
  if (!state->dragged) return;
  HWND tree = state->tree;
  POINT at = screen;
  ScreenToClient(tree, &at);
  SetWindowPos(state->dragImage, HWND_TOP, at.x + kImageOffset, at.y + kImageOffset, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  TVHITTESTINFO hit = {};
  hit.pt = at;
  HTREEITEM item = TreeView_HitTest(tree, &hit);
  // Only hits on an item's row count; a point below the last item or outside the tree leaves no
  // target, so a release there puts nothing anywhere.
  if (!(hit.flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT | TVHT_ONITEMBUTTON)))
    item = nullptr;
  state->target = item;
  RECT label = {};
  // Without a target both cues are cleared; mode keeps its last value, which EndProfileDrag never
  // reads while target is null.
  if (!item || !TreeView_GetItemRect(tree, item, &label, TRUE)) {
    TreeView_SelectDropTarget(tree, nullptr);
    ShowWindow(state->indicator, SW_HIDE);
    return;
  }
  state->mode = DropModeAt(at.y, label.top, label.bottom - label.top);
  // Only one cue shows at a time: after shows the bar and clears the drop highlight, while onto
  // highlights the item and hides the bar.
  if (state->mode == kDropAfter) {
    TreeView_SelectDropTarget(tree, nullptr);
    ShowIndicator(state, label);
  } else {
    ShowWindow(state->indicator, SW_HIDE);
    TreeView_SelectDropTarget(tree, item);
  }
}

// Ends a drag, dropping only when drop is true; capture loss and WM_DESTROY call it with false,
// and it returns at once when no drag is running.
void EndProfileDrag(ProfileTreeState* state, bool drop) {
  if (!state->dragged) return;
  HWND tree = state->tree;
  HTREEITEM dragged = state->dragged, target = state->target;
  state->dragged = state->target = nullptr;  // a capture change below ends nothing twice
  TreeView_SelectDropTarget(tree, nullptr);
  if (state->dragImage) DestroyWindow(state->dragImage);
  if (state->indicator) DestroyWindow(state->indicator);
  state->dragImage = state->indicator = nullptr;
  if (GetCapture() == state->dialog) ReleaseCapture();
  // A release without a drop or target, or on a target that IsInSubtree finds within the dragged
  // item's subtree, only reselects the dragged item.
  if (!drop || !target || IsInSubtree(tree, target, dragged)) {
    TreeView_SelectItem(tree, dragged);
    return;
  }
  // Onto makes the copy the target's last-inserted child; after places it right behind the target
  // under the target's parent.
  HTREEITEM moved = state->mode == kDropOnto
                        ? CopySubtree(state, dragged, target, nullptr)
                        : CopySubtree(state, dragged, TreeView_GetParent(tree, target), target);
  // When the copy fails, the original stays where it was and is left unselected.
  if (!moved) return;
  // Deleting the original frees its records through the TVN_DELETEITEM handler, so only the copy's
  // records remain.
  TreeView_DeleteItem(tree, dragged);
  TreeView_SelectItem(tree, moved);
}
