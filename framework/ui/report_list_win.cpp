/*
 * Thin helpers that send list-view messages to add equal-width columns, add rows of cell texts,
 * and read or set the selected row of a report-mode list.
 */
#include "framework/ui/report_list_win.h"

#include <commctrl.h>

void AddEqualColumns(HWND list, const char* const* titles, int count) {
  RECT client;
  GetClientRect(list, &client);
  for (int i = 0; i < count; ++i) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    // Integer division: a client width of 301 and 3 columns gives 100 each, leaving 1 pixel over.
    // With count 0 the loop never runs, so nothing is divided.
    column.cx = client.right / count;
    column.pszText = const_cast<char*>(titles[i]);
    SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(i), LPARAM(&column));
  }
}

void AddTextRow(HWND list, int row, char* const* cells, int count) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = cells[0];
  // The row is inserted with its first cell; the other cells are then set as subitems of that same
  // row index.
  SendMessageA(list, LVM_INSERTITEMA, 0, LPARAM(&item));
  for (int column = 1; column < count; ++column) {
    item.iSubItem = column;
    item.pszText = cells[column];
    SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(row), LPARAM(&item));
  }
}

int SelectedListRow(HWND list) {
  // Starting from -1 searches from the first item onward.
  return int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

void SelectListRow(HWND list, int row) {
  LVITEMA item = {};
  item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&item));
}
