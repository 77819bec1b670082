#pragma once
// What the user touched on a page: the one record of it that the image
// pages and the options pages keep, and the check boxes that store only a
// change.
#include <windows.h>

#include <cstdint>
#include <vector>

// The controls the user changed since the page last showed its record, by
// their whole id. A page stores only these, so a page shown and stored
// untouched gives back every byte it loaded.
class CTouchedControls {
 public:
  void Mark(int id, bool touched);
  bool IsMarked(int id) const;
  bool Any() const { return !ids_.empty(); }
  void Clear() { ids_.clear(); }

 private:
  std::vector<uint16_t> ids_;  // a dialog's control ids are 16 bits wide
};

// From a page's WM_COMMAND: a change in one of its own controls (a click, a
// new selection, typing into an edit or a combo's edit) marks the control
// as the user's; while the page itself writes (`pageWriting`), its text
// replaces the user's and the mark goes.
void NoteControlChange(CTouchedControls* touched, HWND page, WPARAM wParam, LPARAM lParam,
                       bool pageWriting);

// Check boxes store only a change: a box that agrees with its field (any
// non-zero value is ticked) leaves the field's byte as it was.
void StoreCheck(HWND page, int id, uint8_t* flag);
void StoreCheck(HWND page, int id, int32_t* flag);
