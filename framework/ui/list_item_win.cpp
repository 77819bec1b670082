// The list item: creation, columns, rows, selection and the sort arrow.
#include "framework/ui/list_item_win.h"

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/screen/monitors_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/ui/list_columns.h"
#include "framework/ui/ui_kit_win.h"

LRESULT CALLBACK ListFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListBoxSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

// Command flag bits. kListBorder gives the frame WS_BORDER and the border painting in the frame
// procedure. kListTabStop makes the list box a tab stop.
constexpr uint32_t kListBorder = 0x1000000;
constexpr uint32_t kListTabStop = 0x2000000;
// Bounds the column count, because LayoutColumns and UpdateScrollRange use arrays of this size.
// AddColumn refuses further columns.
constexpr int kMostColumns = 64;
// Sort images 0 and 1 are the solid up and down arrows. Adding this offset selects the outlined
// pair, 2 and 3.
constexpr int kSortImageAlt = 2;

HFONT ListFont(int dpi) { return GetAppFont(kFontDialog, dpi); }

// The row height is the height of "Ag" in the dialog font plus 4 pixels.
int RowHeightFor(int dpi) {
  int width = 0, height = 0;
  MeasureText("Ag", ListFont(dpi), &width, &height);
  return height + 4;
}

// A small triangle, pointing up or down, solid or as an outline (the
// alternative style), on a colour the image list takes as transparent.
HBITMAP MakeArrowBitmap(HDC dc, int width, int height, bool up, bool outline) {
  // Everything outside the triangle keeps this colour, which ImageList_AddMasked turns
  // transparent.
  const COLORREF kKey = RGB(255, 0, 255);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all = {0, 0, width, height};
  HBRUSH key = CreateSolidBrush(kKey);
  FillRect(memory, &all, key);
  DeleteObject(key);
  const COLORREF ink = GetThemeColor(outline ? 3 : 4);
  const int middle = width / 2;
  for (int row = 0; row < height; ++row) {
    // Each row spans middle ± half, so an up arrow has a one-pixel apex on top. With height 5,
    // width 9 and middle 4, the bottom row covers x 0 to 8.
    const int half = up ? row : height - 1 - row;
    for (int x = middle - half; x <= middle + half; ++x) {
      // In the outline style, only the two slanted edges and the base row are inked.
      const bool edge = x == middle - half || x == middle + half || row == (up ? height - 1 : 0);
      if (!outline || edge) SetPixel(memory, x, row, ink);
    }
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  return bitmap;
}

}  // namespace

// Both the frame and the list box carry the list pointer in their user data. A null window yields
// null.
CList* ListFromWindow(HWND window) {
  return window ? reinterpret_cast<CList*>(GetWindowLongPtrA(window, GWLP_USERDATA)) : nullptr;
}

CList::~CList() { OnDestroy(); }

// Any previous children are destroyed first, so Create can be called again. The frame is
// subclassed with ListFrameWndProc. A header and a sorted, owner-drawn list box are then created
// as its children, both with the command id.
int CList::Create(uint16_t commandId, HWND parent, HWND ownerWindow, CMenu* inPopup) {
  OnDestroy();
  CommandRecord* command = gUiKit.Command(commandId);
  if (!command) return kStatusWindowFailed;
  // A list never moves into a bar's overflow menu.
  command->flags &= ~kCommandAdded;
  flags = command->flags;
  DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_HSCROLL;
  if (flags & kListBorder) style |= WS_BORDER;
  hwnd = CreateWindowExA(WS_EX_CONTROLPARENT, "ORVAppUIItem", "", style, 0, 0, 64, 64, parent,
                         reinterpret_cast<HMENU>(uintptr_t(commandId)), gUiKit.m_hInstance, nullptr);
  if (!hwnd) return kStatusWindowFailed;
  id = commandId;
  owner = ownerWindow;
  popup = inPopup;
  width = height = 64;
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, LONG_PTR(this));
  frameProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListFrameWndProc)));
  const int dpi = int(GetWindowDpi(parent));
  rowHeight = RowHeightFor(dpi);
  HMENU controlId = reinterpret_cast<HMENU>(uintptr_t(commandId));
  header = CreateWindowExA(0, WC_HEADERA, "",
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                               HDS_BUTTONS | HDS_FULLDRAG,
                           0, 0, 0, 0, hwnd, controlId, gUiKit.m_hInstance, nullptr);
  DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | LBS_NOTIFY | LBS_SORT |
                    LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT;
  // Extended selection is a creation style, so multiSelect must be set before this call, as
  // ReplaceControl does.
  if (multiSelect) listStyle |= LBS_EXTENDEDSEL;
  if (flags & kListTabStop) listStyle |= WS_TABSTOP;
  listBox = CreateWindowExA(0, "LISTBOX", "", listStyle, 0, 0, 0, 0, hwnd, controlId,
                            gUiKit.m_hInstance, nullptr);
  // If either child fails, the part already built is torn down and the call fails.
  if (!header || !listBox) {
    OnDestroy();
    return kStatusWindowFailed;
  }
  SendMessageA(header, WM_SETFONT, WPARAM(ListFont(dpi)), FALSE);
  SendMessageA(listBox, WM_SETFONT, WPARAM(ListFont(dpi)), FALSE);
  // The user data is set before the subclass, because ListBoxSubclassProc reads it on its first
  // message.
  SetWindowLongPtrA(listBox, GWLP_USERDATA, LONG_PTR(this));
  listBoxProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(listBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListBoxSubclassProc)));
  MakeSortImages();
  // UpdateScrollRange sizes and places both children. The header has height 0 until a column
  // exists.
  UpdateScrollRange();
  return 0;
}

// The list takes the placeholder's rectangle in dialog coordinates and is inserted after it in the
// z-order before the placeholder is destroyed. Each size gets one extra pixel: a rectangle from 10
// to 110 becomes 101 pixels wide.
int CList::ReplaceControl(uint16_t commandId, HWND dialog, HWND ownerWindow, int placeholderId,
                          RECT* rectOut, bool multiple) {
  HWND placeholder = GetDlgItem(dialog, placeholderId);
  if (!placeholder) return kStatusWindowFailed;
  RECT rect;
  GetWindowRect(placeholder, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  multiSelect = multiple;
  const int status = Create(commandId, dialog, ownerWindow, nullptr);
  if (status != 0) return status;
  SetWindowPos(hwnd, placeholder, rect.left, rect.top, rect.right - rect.left + 1,
               rect.bottom - rect.top + 1, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  DestroyWindow(placeholder);
  if (rectOut) *rectOut = rect;
  return 0;
}

int CList::AddColumn(const char* title, double widthFraction, int alignment) {
  // A null title, a missing header or a full column set all fail with the same status.
  if (!title || !header || columns.count >= kMostColumns) return kStatusNoColumnTitle;
  ListColumn column = {};
  snprintf(column.szTitle, sizeof column.szTitle, "%s", title);
  column.fraction = widthFraction;
  RECT client;
  GetClientRect(hwnd, &client);
  HDITEMA item = {};
  item.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH;
  // Alignment 1 is right, 2 is centre, and anything else is left.
  item.fmt = HDF_STRING | (alignment == 1 ? HDF_RIGHT : alignment == 2 ? HDF_CENTER : HDF_LEFT);
  item.pszText = column.szTitle;
  // This is a first width from the current client width. LayoutColumns then recomputes every
  // column edge from the fractions.
  item.cxy = int(std::lround(client.right * widthFraction));
  if (SendMessageA(header, HDM_INSERTITEMA, WPARAM(columns.count), LPARAM(&item)) < 0)
    return kStatusNoColumnTitle;
  if (columns.Append(&column, 1) < 0) return kStatusNoColumnTitle;
  LayoutColumns();
  return 0;
}

// When rowSize is positive, the record is copied into a block the list owns and FreeRows releases.
// Otherwise the pointer itself is stored, and the caller keeps the record alive. The index
// returned is where the sorted list box placed the row.
int CList::AddRow(const void* record) {
  if (!listBox) return -1;
  LPARAM data = LPARAM(record);
  void* copy = nullptr;
  if (rowSize > 0) {
    copy = malloc(size_t(rowSize));
    if (!copy) return -1;
    memcpy(copy, record, size_t(rowSize));
    data = LPARAM(copy);
  }
  const LRESULT row = SendMessageA(listBox, LB_ADDSTRING, 0, data);
  if (row < 0) {
    free(copy);  // the list box kept nothing that would free it later
    return -1;
  }
  return int(row);
}

void CList::FreeRows() {
  if (!listBox || rowSize <= 0) return;
  const int count = GetCount();
  for (int row = 0; row < count; ++row) {
    free(reinterpret_cast<void*>(SendMessageA(listBox, LB_GETITEMDATA, WPARAM(row), 0)));
    // The item data is zeroed after freeing, so a later FreeRows frees nothing twice.
    SendMessageA(listBox, LB_SETITEMDATA, WPARAM(row), 0);
  }
}

void CList::DeleteAllRows() {
  // Rows are freed before the reset, because the list box no longer holds the pointers afterwards.
  FreeRows();
  if (listBox) SendMessageA(listBox, LB_RESETCONTENT, 0, 0);
  UpdateScrollRange();
}

void CList::MakeSortImages() {
  if (sortImages) ImageList_Destroy(sortImages);
  // The arrow is a third of the row height, at least 3, and made odd so the apex sits on a centre
  // pixel. A row height of 20 gives 6, then 7, and a width of 13.
  int arrowHeight = rowHeight / 3;
  if (arrowHeight < 3) arrowHeight = 3;
  arrowHeight |= 1;
  const int arrowWidth = 2 * arrowHeight - 1;
  sortImages = ImageList_Create(arrowWidth, arrowHeight, ILC_COLOR32 | ILC_MASK, 4, 0);
  HDC screen = GetDC(nullptr);
  for (int image = 0; image < 4; ++image) {
    HBITMAP bitmap = MakeArrowBitmap(screen, arrowWidth, arrowHeight, image % 2 == 0,
                                     image >= kSortImageAlt);
    ImageList_AddMasked(sortImages, bitmap, RGB(255, 0, 255));
    DeleteObject(bitmap);
  }
  ReleaseDC(nullptr, screen);
  // The header now uses the new list. The previous one was destroyed above.
  if (header) SendMessageA(header, HDM_SETIMAGELIST, 0, LPARAM(sortImages));
}

void CList::SetFont(int dpi) {
  if (!header || !listBox) return;
  SendMessageA(header, WM_SETFONT, WPARAM(ListFont(dpi)), TRUE);
  SendMessageA(listBox, WM_SETFONT, WPARAM(ListFont(dpi)), TRUE);
  rowHeight = RowHeightFor(dpi);
  MakeSortImages();
  // The row height, arrows and arrow image are rebuilt for the new font size, followed by the
  // scroll range.
  SendMessageA(listBox, LB_SETITEMHEIGHT, 0, rowHeight);
  SetSortArrow(sortColumn, sortDirection);
  UpdateScrollRange();
}

void CList::Select(int row, bool select) {
  if (!listBox) return;
  // In multiple mode the row is added to or removed from the selection, and -1 means all rows. In
  // single mode the row is selected, or the selection is cleared.
  if (multiSelect)
    SendMessageA(listBox, LB_SETSEL, WPARAM(select), LPARAM(row));
  else
    SendMessageA(listBox, LB_SETCURSEL, WPARAM(select ? row : -1), 0);
  // The list box does not report selection changes made by code. Sending the notification to the
  // frame makes the owner receive kListSelection.
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), LPARAM(listBox));
}

void CList::SetSortArrow(int column, int direction) {
  if (!header) return;
  HDITEMA item = {};
  item.mask = HDI_FORMAT;
  // The arrow image is removed from the previously sorted column before the new column and
  // direction are stored.
  if (sortColumn >= 0 && SendMessageA(header, HDM_GETITEMA, WPARAM(sortColumn), LPARAM(&item))) {
    item.fmt &= ~(HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
    SendMessageA(header, HDM_SETITEMA, WPARAM(sortColumn), LPARAM(&item));
  }
  sortColumn = column;
  sortDirection = direction;
  // A negative column or a zero direction leaves no arrow shown.
  if (column < 0 || direction == 0) return;
  item = {};
  item.mask = HDI_FORMAT;
  if (!SendMessageA(header, HDM_GETITEMA, WPARAM(column), LPARAM(&item))) return;
  item.mask = HDI_FORMAT | HDI_IMAGE;
  item.fmt |= HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
  // Direction 1 takes the up arrow and any other direction the down arrow, plus 2 for the
  // alternative style. So direction -1 in the alternative style gives image 3.
  item.iImage = (direction == 1 ? 0 : 1) + (altSort ? kSortImageAlt : 0);
  SendMessageA(header, HDM_SETITEMA, WPARAM(column), LPARAM(&item));
}

int CList::GetCount() const {
  return listBox ? int(SendMessageA(listBox, LB_GETCOUNT, 0, 0)) : 0;
}

int CList::GetColumnLeft(int column) const {
  RECT rect = {};
  // The rectangle is in header coordinates, so the result ignores horizontal scrolling. Failure
  // gives 0.
  if (!header || !SendMessageA(header, HDM_GETITEMRECT, WPARAM(column), LPARAM(&rect))) return 0;
  return rect.left;
}

intptr_t CList::GetRowData(int row) const {
  return listBox ? intptr_t(SendMessageA(listBox, LB_GETITEMDATA, WPARAM(row), 0)) : 0;
}

int CList::GetSelectedRows(int most, int* rows) const {
  if (!listBox) return 0;
  if (!multiSelect) {
    const int row = int(SendMessageA(listBox, LB_GETCURSEL, 0, 0));
    if (row < 0 || most < 1) return 0;
    rows[0] = row;
    return 1;
  }
  // At most `most` row indices are written into `rows`. An error result from the list box counts
  // as none.
  const LRESULT count = SendMessageA(listBox, LB_GETSELITEMS, WPARAM(most), LPARAM(rows));
  return count > 0 ? int(count) : 0;
}

void CList::SetTopIndex(int row) {
  if (listBox) SendMessageA(listBox, LB_SETTOPINDEX, WPARAM(row), 0);
}

int CList::VisibleRows() const {
  if (!listBox || rowHeight <= 0) return 0;
  RECT client;
  GetClientRect(listBox, &client);
  // The extra row counts a partly visible one: a 100-pixel client with rows of 18 gives 5 + 1 = 6.
  return client.bottom / rowHeight + 1;
}

void CList::OnDestroy() {
  // Rows are freed while the list box still holds their pointers.
  FreeRows();
  if (sortImages) ImageList_Destroy(sortImages);
  sortImages = nullptr;
  if (header && IsWindow(header)) DestroyWindow(header);
  if (listBox && IsWindow(listBox)) {
    // The user data is cleared first, so messages arriving during destruction go to DefWindowProc
    // in ListBoxSubclassProc. The frame window itself stays.
    SetWindowLongPtrA(listBox, GWLP_USERDATA, 0);
    DestroyWindow(listBox);
  }
  header = listBox = nullptr;
  columns.RemoveAll();
  scrollX = 0;
  sortColumn = -1;
  sortDirection = 0;
}

void CList::LayoutColumns() {
  RECT client;
  GetClientRect(hwnd, &client);
  // The header drag handler divides a dragged width by frameWidth to get a fraction.
  frameWidth = client.right;
  frameHeight = client.bottom;
  double fractions[kMostColumns];
  int32_t lefts[kMostColumns], widths[kMostColumns];
  for (int i = 0; i < columns.count; ++i) fractions[i] = columns.data[i].fraction;
  LayoutListColumns(fractions, columns.count, frameWidth, lefts, widths);
  for (int i = 0; i < columns.count; ++i) {
    HDITEMA item = {};
    item.mask = HDI_WIDTH;
    item.cxy = widths[i];
    // Only the widths are applied. The header places each column after the previous one.
    SendMessageA(header, HDM_SETITEMA, WPARAM(i), LPARAM(&item));
  }
  UpdateScrollRange();
}

// Recomputes the column edges and total width from the fractions and clamps the scroll offset. It
// then sets the horizontal bar and places the header above the list box.
void CList::UpdateScrollRange() {
  if (!hwnd) return;
  RECT client;
  GetClientRect(hwnd, &client);
  double fractions[kMostColumns];
  int32_t lefts[kMostColumns], widths[kMostColumns];
  for (int i = 0; i < columns.count; ++i) fractions[i] = columns.data[i].fraction;
  totalWidth = LayoutListColumns(fractions, columns.count, client.right, lefts, widths);
  for (int i = 0; i < columns.count; ++i) columns.data[i].left = lefts[i];
  scrollX = ClampListScroll(scrollX, totalWidth, client.right);
  SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  // The range runs from 0 to total - 1 and the page is the client width, so the largest scroll
  // position is total - client. This matches ClampListScroll: a total of 500 with a client of 300
  // scrolls from 0 to 200.
  info.nMax = totalWidth > 0 ? totalWidth - 1 : 0;
  info.nPage = UINT(client.right > 0 ? client.right : 0);  // the page is the whole list width
  info.nPos = scrollX;
  SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
  GetClientRect(hwnd, &client);  // the bar may have come or gone
  // The header is 1.2 rows tall, so a row height of 20 gives 24. It is 0 when there are no
  // columns.
  const int headerHeight = columns.count > 0 ? int(rowHeight * 1.2) : 0;
  if (header)
    SetWindowPos(header, nullptr, -scrollX, 0, scrollX + client.right, headerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (listBox)
    SetWindowPos(listBox, nullptr, -scrollX, headerHeight, scrollX + client.right,
                 client.bottom - headerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CList::ScrollTo(int position) {
  RECT client;
  GetClientRect(hwnd, &client);
  // The position is clamped first, then the children and the bar are placed again.
  scrollX = ClampListScroll(position, totalWidth, client.right);
  UpdateScrollRange();
}

void CList::Notify(int code, LPARAM lParam) {
  // The owner receives the list id in the low word and the event code in the high word.
  if (owner) SendMessageA(owner, MSG_ITEM_NOTIFY, MAKEWPARAM(id, code), lParam);
}

void CList::PaintBorder() {
  // Invalidating the frame makes WM_NCPAINT redraw the border in its focus colour.
  if (hwnd) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}
