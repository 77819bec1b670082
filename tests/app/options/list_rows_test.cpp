// Add, Edit and Remove on a page's rows: the bounds, the row limit, what a
// declined dialog leaves and which row is selected afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "app/options/list_rows.h"

namespace {

TEST(ListRows, AddEditAndRemoveKeepTheirBounds) {
  struct Case {
    std::vector<int> before;
    int row;        // -1 Add
    bool accepted;  // the dialog's answer
    bool changed;
    int rowAfter;
    std::vector<int> after;
  } const cases[] = {
      {{}, -1, true, true, 0, {7}},             // Add to an empty list
      {{1, 2}, -1, true, true, 2, {1, 2, 7}},   // Add after the last row
      {{1, 2, 3}, -1, true, false, -1, {1, 2, 3}},  // full: no dialog
      {{1, 2}, -1, false, false, -1, {1, 2}},   // declined
      {{1, 2}, 1, true, true, 1, {1, 7}},       // Edit in place
      {{1, 2}, 1, false, false, 1, {1, 2}},     // Edit declined
      {{1, 2}, 2, true, false, 2, {1, 2}},      // no such row
  };
  for (const Case& c : cases) {
    std::vector<int> rows = c.before;
    int row = c.row;
    bool asked = false;
    const bool changed = EditListRow(rows, 3, &row, [&](int* value) {
      asked = true;
      EXPECT_EQ(*value, c.row >= 0 && c.row < int(c.before.size()) ? c.before[c.row] : 0);
      *value = 7;
      return c.accepted;
    });
    EXPECT_EQ(changed, c.changed) << c.row;
    EXPECT_EQ(asked, c.row < int(c.before.size()) && (c.row >= 0 || c.before.size() < 3));
    EXPECT_EQ(row, c.rowAfter) << c.row;
    EXPECT_EQ(rows, c.after) << c.row;
  }
  std::vector<int> rows = {1, 2, 3};
  EXPECT_FALSE(RemoveListRow(rows, -1));
  EXPECT_FALSE(RemoveListRow(rows, 3));
  EXPECT_TRUE(RemoveListRow(rows, 1));
  EXPECT_EQ(rows, (std::vector<int>{1, 3}));
}

}  // namespace
