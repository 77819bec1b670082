#pragma once
// The system's list view in report mode as the dialogs use it: columns
// sharing its width, rows of texts, and the one selected row.
#include <windows.h>

// Columns of equal width that together fill the control's client width.
void AddEqualColumns(HWND list, const char* const* titles, int count);
// Row `row` with one text a column (count cells, the first the item's own).
void AddTextRow(HWND list, int row, char* const* cells, int count);
// The selected row, or -1 when none is.
int SelectedListRow(HWND list);
// Selects and focuses the row.
void SelectListRow(HWND list, int row);
