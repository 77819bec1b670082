#pragma once
// What every image page does alike: the record it edits, the guard for its
// own writes into its controls, the font on a DPI change, and enabling.
#include <windows.h>

#include <cstdint>

#include "app/imagedialogs/touched_controls_win.h"

struct ProfileRecord;
struct RecordRange;

// kPageStore's wParam from the live preview: validate without the error
// box, which would otherwise interrupt the user at every tick of typing.
constexpr WPARAM kStoreQuietly = 1;
constexpr int kNumberErrorText = 10000;

struct PageState {
  ProfileRecord* profile = nullptr;
  // The page is writing its controls: their change notifications are its
  // own, not the user's typing.
  bool filling = false;
  // The resize page's current image (0 x 0 without one), and the aspect
  // its sides follow while kept (0: not kept).
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  float aspect = 0;
  CTouchedControls touched;
};

// WM_INITDIALOG of a page: keeps the record and runs the dialog preparation.
PageState* InitPageState(HWND page, LPARAM profile);
PageState* GetPageState(HWND page);
// The messages every page answers alike (the font on a DPI change, freeing
// the state with the window, which controls the user changed); true when
// the message is done.
bool HandlePageCommon(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Enables or disables every control of the page.
void EnablePageControls(HWND page, bool enable);
// Whether the control has the keyboard focus (the user types into it).
bool HasFocus(HWND page, int control);
// Whether the user changed an edit's text since the page last wrote it: an
// edit the user left alone keeps the record's exact value when the page is
// stored.
bool WasEdited(HWND page, int edit);
// Marks an edit the page wrote for the user (a slider's value) as changed.
void MarkEdited(HWND page, int edit);
// An edit's number read over the whole of its type (whole numbers or
// decimals), then held to the field's range: a number outside it sets the
// field-error state as text that is no number does, so that the page
// refuses it instead of keeping its nearest end. An empty field gives the
// range's low end with the empty status.
double ReadRangedField(HWND page, int edit, const RecordRange& range, bool whole, bool strict);

// Marks the page's own writes for the life of the holder.
class CFillingScope {
 public:
  explicit CFillingScope(PageState* state) : mState(state), mWas(state->filling) {
    state->filling = true;
  }
  ~CFillingScope() { mState->filling = mWas; }
  CFillingScope(const CFillingScope&) = delete;
  CFillingScope& operator=(const CFillingScope&) = delete;

 private:
  PageState* mState;
  bool mWas;
};
