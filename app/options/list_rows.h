#pragma once
// Add, Edit and Remove on the rows that an options page keeps for its list
// while it lives; the page stores them when it is left.
#include <cstddef>
#include <vector>

// Add (*row -1) or Edit of row *row: edit(&value) gets a blank row or a copy
// of the row and says whether its dialog ended with a row to keep. At most
// `most` rows. True when the rows changed; *row is then the changed row.
template <class Row, class Edit>
bool EditListRow(std::vector<Row>& rows, size_t most, int* row, Edit edit) {
  if (*row >= int(rows.size())) return false;
  if (*row < 0 && rows.size() >= most) return false;
  Row value = {};
  if (*row >= 0) value = rows[size_t(*row)];
  if (!edit(&value)) return false;
  if (*row < 0) {
    rows.push_back(value);
    *row = int(rows.size()) - 1;
  } else {
    rows[size_t(*row)] = value;
  }
  return true;
}

// Removes row `row` when there is one; true when it did.
template <class Row>
bool RemoveListRow(std::vector<Row>& rows, int row) {
  if (row < 0 || row >= int(rows.size())) return false;
  rows.erase(rows.begin() + row);
  return true;
}
