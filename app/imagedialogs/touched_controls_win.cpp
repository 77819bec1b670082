#include "app/imagedialogs/touched_controls_win.h"

#include <algorithm>

#include "framework/ui/dialog_helpers_win.h"

void CTouchedControls::Mark(int id, bool touched) {
  const uint16_t key = uint16_t(id);
  const auto at = std::find(ids_.begin(), ids_.end(), key);
  if (touched && at == ids_.end()) ids_.push_back(key);
  if (!touched && at != ids_.end()) ids_.erase(at);
}

bool CTouchedControls::IsMarked(int id) const {
  return std::find(ids_.begin(), ids_.end(), uint16_t(id)) != ids_.end();
}

namespace {

// The notifications that tell of a change: a click, a new selection, typing
// in an edit or a combo's edit.
bool IsChangeNotification(HWND control, UINT code) {
  if (code == BN_CLICKED || code == EN_CHANGE || code == CBN_SELCHANGE) return true;
  if (code != CBN_EDITCHANGE) return false;
  char name[16] = {};
  GetClassNameA(control, name, sizeof(name));
  return lstrcmpiA(name, "ComboBox") == 0;  // a list box's 5 is its focus loss
}

}  // namespace

void NoteControlChange(CTouchedControls* touched, HWND page, WPARAM wParam, LPARAM lParam,
                       bool pageWriting) {
  HWND control = reinterpret_cast<HWND>(lParam);
  if (!touched || !control || GetParent(control) != page ||
      !IsChangeNotification(control, HIWORD(wParam)))
    return;
  touched->Mark(LOWORD(wParam), !pageWriting);
}

void StoreCheck(HWND page, int id, uint8_t* flag) {
  const bool ticked = IsDlgItemChecked(page, id);
  if (ticked != (*flag != 0)) *flag = ticked ? 1 : 0;
}

void StoreCheck(HWND page, int id, int32_t* flag) {
  const bool ticked = IsDlgItemChecked(page, id);
  if (ticked != (*flag != 0)) *flag = ticked ? 1 : 0;
}
