#pragma once
// The arithmetic of the list item's columns: widths from fractions of the
// list's width, their left edges, the horizontal scroll range and the sort
// direction after a header click. No windows here.
#include <cstdint>

// Lays out `count` columns over `listWidth` pixels. Each edge is the
// rounded sum of the fractions before it, so widths are rounded to the
// nearest pixel without losing one per column, and a column dragged to a
// whole width keeps exactly that width while the others keep theirs.
// Returns the total width.
int32_t LayoutListColumns(const double* fractions, int count, int32_t listWidth, int32_t* lefts,
                          int32_t* widths);

// The scroll position brought into 0 .. max(0, total - clientWidth).
int32_t ClampListScroll(int32_t position, int32_t totalWidth, int32_t clientWidth);

// The direction after a click on `clicked`: the sorted column flips its
// direction, another keeps it (1 when there was none).
int NextSortDirection(int sortColumn, int direction, int clicked);
