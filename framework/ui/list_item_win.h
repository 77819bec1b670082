#pragma once
// The framework's multi-column list: a frame holding a header and an
// owner-drawn list box whose rows are records the list owns (or values it
// keeps as they are) and the owner draws. Columns are fractions of the
// list's width; the header shows a sort arrow; rows alternate their
// background. Every user action reaches the owner as MSG_ITEM_NOTIFY with
// the command id in the low and the code in the high word of wParam.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "framework/base/grow_array.h"
#include "framework/ui/ui_item_win.h"

// Notification codes.
enum : int {
  kListSorted = 33778,         // lParam the column
  kListColumnSized = 33779,    // lParam the column
  kListSelection = 33780,
  kListDoubleClick = 33781,    // lParam the mouse position
  kListSlowClick = 33782,      // a second, slow click on the selected row
  kListRightUp = 33789,
  kListLeftDown = 33801,
  kListKey = 33803,            // lParam the key; the owner answers 1 when it took it
};
constexpr int kStatusNoColumnTitle = 61457;
// The timer that tells a slow second click from a double click.
constexpr UINT_PTR kListSlowClickTimer = 4660;

struct ListColumn {
  char szTitle[260];
  int32_t left;     // pixels
  double fraction;  // of the list's width
};

class CList : public CUIItem {
 public:
  CList() { kind = kItemList; }
  ~CList() override;

  int Create(uint16_t commandId, HWND parent, HWND ownerWindow, CMenu* inPopup) override;
  void Paint(HDC, const RECT&) override {}
  void OnDestroy() override;

  // Takes the place of a dialog's placeholder control: created in the
  // dialog over the placeholder's rectangle (one pixel larger each way),
  // after it in the tab order; the placeholder goes. 0 or 61442.
  int ReplaceControl(uint16_t commandId, HWND dialog, HWND ownerWindow, int placeholderId,
                     RECT* rectOut, bool multiple);
  // alignment 0 left, 1 right, 2 centre; 0 or 61457.
  int AddColumn(const char* title, double widthFraction, int alignment);
  // A copy of rowSize bytes (rowSize 0: the value itself) as the row's
  // data; the row's index, or -1 (nothing kept) when it was refused.
  int AddRow(const void* record);
  void DeleteAllRows();
  void SetFont(int dpi);
  // Row -1 with multiple selection: every row.
  void Select(int row, bool select);
  // direction 1 or -1 shows the arrow, 0 none.
  void SetSortArrow(int column, int direction);

  int GetCount() const;
  int GetColumnLeft(int column) const;
  intptr_t GetRowData(int row) const;
  int GetSelectedRows(int most, int* rows) const;
  void SetTopIndex(int row);
  int VisibleRows() const;

  // What the frame and the list box procedures do.
  void LayoutColumns();
  void UpdateScrollRange();
  void ScrollTo(int position);
  void Notify(int code, LPARAM lParam);
  void PaintBorder();

  HWND header = nullptr;
  HWND listBox = nullptr;
  CGrowArray<ListColumn> columns;
  int sortColumn = -1;
  int sortDirection = 0;
  WNDPROC listBoxProc = nullptr;
  WNDPROC frameProc = nullptr;
  int32_t rowHeight = 0;
  int32_t totalWidth = 0;
  bool fixedColumns = false;
  bool altSort = false;
  int32_t rowSize = 0;
  int32_t scrollX = 0;
  HIMAGELIST sortImages = nullptr;
  bool multiSelect = true;
  bool focused = false;
  bool pressOnSelected = false;  // the left press hit the selected row
  int32_t frameWidth = 0, frameHeight = 0;

 private:
  void FreeRows();
  void MakeSortImages();
};

// The list of a list box or frame window, or null.
CList* ListFromWindow(HWND window);
