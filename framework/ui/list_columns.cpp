/*
 * Column arithmetic kept free of window calls: edges from accumulated width fractions, clamping of
 * the horizontal scroll offset, and the sort direction after a header click.
 */
#include "framework/ui/list_columns.h"

#include <cmath>

int32_t LayoutListColumns(const double* fractions, int count, int32_t listWidth, int32_t* lefts,
                          int32_t* widths) {
  double sum = 0;
  int32_t left = 0;
  for (int i = 0; i < count; ++i) {
    sum += fractions[i];
    const int32_t right = int32_t(std::lround(double(listWidth) * sum));
    lefts[i] = left;
    // A zero or negative fraction gives width 0 and does not move `left` back. Over 100 pixels,
    // the fractions 0.5, -0.2, 0.5 give widths 50, 0 and 30.
    widths[i] = right > left ? right - left : 0;
    if (right > left) left = right;
  }
  return left;
}

int32_t ClampListScroll(int32_t position, int32_t totalWidth, int32_t clientWidth) {
  const int32_t most = totalWidth > clientWidth ? totalWidth - clientWidth : 0;
  if (position > most) position = most;
  return position < 0 ? 0 : position;
}

int NextSortDirection(int sortColumn, int direction, int clicked) {
  if (clicked == sortColumn) return direction == 1 ? -1 : 1;
  return direction != 0 ? direction : 1;
}
