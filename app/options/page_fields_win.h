#pragma once
// What every options page shares: its view of the dialog's working copies,
// the controls the user touched since the page was last loaded, and the
// readers that refuse bad input with the program's box and the field-error
// state. A page stores only what the user touched, so loading and storing a
// page leaves every byte of the records as it was.
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "app/imagedialogs/touched_controls_win.h"
#include "app/options/options_pages.h"
#include "app/options/options_texts.h"
#include "app/records/record_ranges.h"

struct LogFontRecord;
struct ProfileRecord;
struct OptionsRecord;

// The records the pages of one dialog edit: copies that the dialog writes
// back on OK.
struct OptionsEdit {
  ProfileRecord* profile;
  OptionsRecord* options;
  OptionsPageSet set;
  bool newProfile;          // the name may be no stored profile's at all
  char szOriginalName[32];  // else the profile's own stored name stays allowed
  HWND host;                // the options dialog
  bool namesKeptByCaller;   // the caller's own list keeps names unique, not the store
};

// One page of a dialog (its creation parameter, then its DWLP_USER).
struct OptionsPageState {
  OptionsEdit* edit = nullptr;
  CTouchedControls touched;   // controls changed by the user since the last load
  bool loading = false;       // the page's own changes while it loads
  HWND embedded = nullptr;    // an image page placed inside this one
  int extra[4] = {};          // what a page keeps of its own
};

OptionsPageState* GetOptionsPageState(HWND page);
ProfileRecord* PageProfile(HWND page);
OptionsRecord* PageOptions(HWND page);
// 1 when lengths show in inches.
int PageUnits(HWND page);

// The work every page procedure shares: the state at WM_INITDIALOG, the
// dialog fonts, and the touched controls. True when the message was taken;
// *result is then the procedure's answer.
bool HandleCommonPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                             INT_PTR* result);

// The page messages every page answers alike: load and store through the
// page's own functions. True when the message was one of them.
bool HandlePageProtocol(HWND page, UINT message, void (*load)(HWND), void (*store)(HWND));

// A load: notifications while it runs are the page's own, and afterwards
// nothing counts as touched.
class CPageLoad {
 public:
  explicit CPageLoad(HWND page);
  ~CPageLoad();
  CPageLoad(const CPageLoad&) = delete;
  CPageLoad& operator=(const CPageLoad&) = delete;

 private:
  OptionsPageState* state_;
};

// True while the page changes its own controls (also before it has state).
bool IsLoading(HWND page);
bool IsTouched(HWND page, int id);
bool IsAnyTouched(HWND page, const int* ids, int count);
// A change the page made for the user (a size from a list, an extension
// from a file type) counts as typed.
void Touch(HWND page, int id);

// The program's box with text textId over the options dialog (caption: the
// program's name).
void ShowPageBox(HWND page, uint16_t textId);
// Shows text textId over the options dialog (caption: the program's name),
// selects the control's text and sets the field-error state. Returns false.
bool RefuseField(HWND page, int id, uint16_t textId);

// Check boxes: ticked for any non-zero value (StoreCheck, beside the image
// pages, stores one only when it disagrees with its field).
void LoadCheck(HWND page, int id, int value);
// Radio groups: the index of the checked button (-1 none).
void LoadRadio(HWND page, const int* ids, int count, int index);
int CheckedRadio(HWND page, const int* ids, int count);

// Texts: the field holds at most size - 1 characters; a touched field is
// read with its buffer's size and the rest of the buffer cleared.
void LoadText(HWND page, int id, const char* text, int size);
void StoreText(HWND page, int id, char* buffer, int size);

// Numbers in the user's unit for the field's range. Loading shows the stored
// value; storing a touched field reads and checks it: empty, not a number or
// out of range refuses with text 10000 and leaves the record as it was.
void LoadNumber(HWND page, int id, const RecordRange& range, double stored);
bool ReadTyped(HWND page, int id, const RecordRange& range, bool whole, double* typed);
bool StoreInteger(HWND page, int id, const RecordRange& range, int32_t* value);
bool StoreShort(HWND page, int id, const RecordRange& range, int16_t* value);
bool StoreLength(HWND page, int id, const RecordRange& range, float* value);
// The options' running number and its start value (empty: -666, the number
// is left alone at start), on the pages that use %N.
void LoadRunningNumbers(HWND page, int numberId, int startId);
bool StoreRunningNumbers(HWND page, int numberId, int startId);
// The unit labels: "cm" or "inch".
void ShowUnitLabels(HWND page, const int* ids, int count);

// A text of the table with its "%s" replaced by value (no other format).
void FormatTableText(uint16_t textId, int variant, const char* value, char* out, size_t size);

// Lists: a combo box's (or list box's) entries from the variants of a text;
// the entries beyond `count` dropped (what a load added); a text selected,
// added after the list when it is not in it (a stored choice the list cannot
// offer is kept, not replaced). Returns the selected index.
void FillComboTexts(HWND page, int id, uint16_t textId, int count);
void TrimList(HWND page, int id, int count, bool listBox = false);
int SelectOrAddText(HWND page, int id, const char* text, bool listBox = false);
// The selected entry's text; false (out empty) when none is selected.
bool SelectedText(HWND page, int id, char* out, int size, bool listBox = false);

// An icon resource drawn into an owner-drawn static, as high as the control.
void DrawPageIcon(const DRAWITEMSTRUCT* item, int iconId);
// The font dialog over a record's font and a text colour; OK writes both
// back (true), Cancel neither.
bool ChooseRecordFont(HWND owner, LogFontRecord* font, COLORREF* color);
// An image page placed at the placeholder's top-left over the page's
// working profile (the placeholder hidden); null when it could not be made.
HWND PlaceImagePage(HWND page, int imagePageId, int placeholderId);
// Forwards a load or a store to an embedded page; false when it refused.
bool ForwardToImagePage(HWND embedded, UINT message);
// A dialog a page opens over its own working records: run (the dialog's
// state, which keeps what Cancel puts back) gets the page's records; the
// field error state is clear again afterwards.
INT_PTR RunPageDialog(HWND page, int dialogId, DLGPROC procedure, OptionsPageState* run);
