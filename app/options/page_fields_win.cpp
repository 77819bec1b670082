/*
 * Helpers the options pages share for moving record fields into controls and back. Each page keeps
 * an OptionsPageState in its DWLP_USER slot, which HandleCommonPageMessage stores at
 * WM_INITDIALOG. Through it a page reaches the edit copies of the profile and options, a loading
 * flag and the marks of the controls the user touched. A load runs inside a CPageLoad, whose end
 * clears those marks, and each store writes a field back only when its control is marked. A
 * refused field shows a box, takes the focus and leaves gLastStatus set. The remaining helpers
 * fill lists, format table texts, draw icons and host embedded image pages.
 */
#include "app/options/page_fields_win.h"

#include <commdlg.h>

#include <cfloat>
#include <cstdio>
#include <cmath>
#include <cstring>

#include "app/imagedialogs/image_pages_win.h"
#include "app/options/options_texts.h"
#include "app/records/program_records.h"
#include "app/texts/program_texts.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

// A missing table entry falls back to the built-in name. Any units value other than 1 means
// centimetres.
const char* UnitText(int units) {
  const char* text = gStringTable.GetText(kUnitTexts, units == 1 ? 1 : 0);
  return text ? text : (units == 1 ? "inch" : "cm");
}

}  // namespace

// Null until WM_INITDIALOG has stored the state. The state and edit accessors here check for that,
// but LoadRunningNumbers, StoreRunningNumbers and RunPageDialog assume it is set.
OptionsPageState* GetOptionsPageState(HWND page) {
  return reinterpret_cast<OptionsPageState*>(GetWindowLongPtrA(page, DWLP_USER));
}

ProfileRecord* PageProfile(HWND page) {
  OptionsPageState* state = GetOptionsPageState(page);
  return state && state->edit ? state->edit->profile : nullptr;
}

OptionsRecord* PageOptions(HWND page) {
  OptionsPageState* state = GetOptionsPageState(page);
  return state && state->edit ? state->edit->options : nullptr;
}

// Gives 0 (centimetres) when there are no options yet or when iUnits is anything but 1.
int PageUnits(HWND page) {
  OptionsRecord* options = PageOptions(page);
  return options && options->iUnits == 1 ? 1 : 0;
}

// Returns true only when the message is fully handled and *result is set. False lets the page's
// own procedure go on.
bool HandleCommonPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                             INT_PTR* result) {
  switch (message) {
    case WM_INITDIALOG:
      // The init parameter becomes the page's state, and every accessor here reads it back from
      // DWLP_USER.
      SetWindowLongPtrA(page, DWLP_USER, lParam);
      PrepareDialog(page);
      return false;  // the page goes on with its own initialisation
    case WM_DPICHANGED:
      // The new DPI arrives in the high word of wParam.
      SetDialogFont(page, HIWORD(wParam));
      *result = TRUE;
      return true;
    case WM_COMMAND:
      if (OptionsPageState* state = GetOptionsPageState(page))
        NoteControlChange(&state->touched, page, wParam, lParam, state->loading);
      return false;
  }
  return false;
}

// Routes the dialog's two requests to the page's own pair: fill the controls from the records, or
// write them back. Returns false for any other message.
bool HandlePageProtocol(HWND page, UINT message, void (*load)(HWND), void (*store)(HWND)) {
  if (message == kPageLoad) {
    load(page);
    return true;
  }
  if (message == kPageStore) {
    store(page);
    return true;
  }
  return false;
}

// A page with no state yet counts as loading.
bool IsLoading(HWND page) {
  const OptionsPageState* state = GetOptionsPageState(page);
  return !state || state->loading;
}

// A scope guard. The constructor raises the flag, and the destructor lowers it and clears the
// touched marks. A store straight after a load therefore writes nothing back until a control is
// touched again.
CPageLoad::CPageLoad(HWND page) : state_(GetOptionsPageState(page)) {
  if (state_) state_->loading = true;
}

CPageLoad::~CPageLoad() {
  if (!state_) return;
  state_->loading = false;
  state_->touched.Clear();
}

bool IsTouched(HWND page, int id) {
  OptionsPageState* state = GetOptionsPageState(page);
  return state && state->touched.IsMarked(id);
}

bool IsAnyTouched(HWND page, const int* ids, int count) {
  for (int i = 0; i < count; ++i)
    if (IsTouched(page, ids[i])) return true;
  return false;
}

void Touch(HWND page, int id) {
  if (OptionsPageState* state = GetOptionsPageState(page)) state->touched.Mark(id, true);
}

// The box is owned by the top-level dialog, not the page, and titled with the product name.
void ShowPageBox(HWND page, uint16_t textId) {
  const char* text = gStringTable.GetText(textId, 0);
  gApp.ShowMessage(GetAncestor(page, GA_ROOT), gStringTable.GetText(kProductNameText, 0), "%s",
                   kBoxError, 0, text ? text : "");
}

// Always returns false, so a store can end with return RefuseField(...).
bool RefuseField(HWND page, int id, uint16_t textId) {
  ShowPageBox(page, textId);
  FocusDlgItem(page, id);
  // A combo box selects the text of its edit through its own message.
  char name[16] = {};
  // The 16-byte buffer holds 15 characters. A longer class name is cut off and then simply fails
  // the comparison.
  GetClassNameA(GetDlgItem(page, id), name, sizeof(name));
  if (lstrcmpiA(name, "ComboBox") == 0)
    SendDlgItemMessageA(page, id, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  // The field-error state is the number readers' status: any refusal of a
  // page keeps the user on it, as a number that is no number does.
  gLastStatus = kStatusFieldNotNumber;
  return false;
}

void LoadCheck(HWND page, int id, int value) { CheckDlgItem(page, id, value ? BST_CHECKED : 0); }

void LoadRadio(HWND page, const int* ids, int count, int index) {
  for (int i = 0; i < count; ++i) CheckDlgItem(page, ids[i], i == index ? BST_CHECKED : 0);
}

int CheckedRadio(HWND page, const int* ids, int count) {
  for (int i = 0; i < count; ++i)
    if (IsDlgItemChecked(page, ids[i])) return i;
  return -1;
}

// The control is limited to size − 1 characters, and the shown text is cut to the same length so
// that it fits the record's buffer with its terminator. The copy is also capped by the 1024-byte
// local buffer.
void LoadText(HWND page, int id, const char* text, int size) {
  SendDlgItemMessageA(page, id, EM_LIMITTEXT, WPARAM(size - 1), 0);
  char shown[1024];
  snprintf(shown, sizeof(shown), "%.*s", size - 1, text);
  SetDlgItemTextA(page, id, shown);
}

void StoreText(HWND page, int id, char* buffer, int size) {
  if (!IsTouched(page, id)) return;
  // Zeroing the whole buffer first leaves no bytes of a longer old value after the new terminator.
  memset(buffer, 0, size_t(size));
  GetDlgItemTextA(page, id, buffer, size);
}

// A plain range shows the stored value as an integer with no conversion. Every other range shows
// the converted value as a decimal.
void LoadNumber(HWND page, int id, const RecordRange& range, double stored) {
  const double typed = TypedFromStored(range, stored, PageUnits(page));
  if (range.unit == RangeUnit::kPlain)
    SetDlgItemInteger(page, id, int32_t(stored));
  else
    SetDlgItemDouble(page, id, typed);
}

bool ReadTyped(HWND page, int id, const RecordRange& range, bool whole, double* typed) {
  *typed = whole ? double(GetDlgItemInteger(page, id, INT32_MIN, INT32_MAX, true))
                 : GetDlgItemDouble(page, id, -DBL_MAX, DBL_MAX, true);
  // A nonzero gLastStatus left by the reader, or a value that InTypedRange rejects, refuses the
  // field.
  if (gLastStatus != 0 || !InTypedRange(range, *typed))
    return RefuseField(page, id, kNumberErrorText);
  return true;
}

// An untouched field keeps its value and counts as success. A plain range reads a whole number;
// any other range reads a decimal and converts it.
bool StoreInteger(HWND page, int id, const RecordRange& range, int32_t* value) {
  if (!IsTouched(page, id)) return true;
  double typed = 0;
  if (!ReadTyped(page, id, range, range.unit == RangeUnit::kPlain, &typed)) return false;
  *value = int32_t(StoredFromTyped(range, typed, PageUnits(page)));
  return true;
}

// Goes through a 32-bit copy and then narrows it with a cast, so only the range keeps the value
// within int16_t.
bool StoreShort(HWND page, int id, const RecordRange& range, int16_t* value) {
  int32_t wide = *value;
  if (!StoreInteger(page, id, range, &wide)) return false;
  *value = int16_t(wide);
  return true;
}

// Always reads a decimal, whatever the range's unit.
bool StoreLength(HWND page, int id, const RecordRange& range, float* value) {
  if (!IsTouched(page, id)) return true;
  double typed = 0;
  if (!ReadTyped(page, id, range, false, &typed)) return false;
  *value = float(StoredFromTyped(range, typed, PageUnits(page)));
  return true;
}

void LoadRunningNumbers(HWND page, int numberId, int startId) {
  const OptionsRecord* o = PageOptions(page);
  // o must be non-null here. A start of kKeepPrintNumber is shown as an empty field.
  LoadNumber(page, numberId, kRunningNumberRange, o->iPrtNumber);
  if (o->iDPInitNumber == kKeepPrintNumber)
    SetDlgItemTextA(page, startId, "");
  else
    LoadNumber(page, startId, kRunningNumberRange, o->iDPInitNumber);
}

bool StoreRunningNumbers(HWND page, int numberId, int startId) {
  OptionsRecord* o = PageOptions(page);
  // Both values are read before either is written, so if the second field is refused the record
  // stays unchanged.
  int32_t number = o->iPrtNumber, start = o->iDPInitNumber;
  if (!StoreInteger(page, numberId, kRunningNumberRange, &number)) return false;
  // Only a touched field that was emptied stores kKeepPrintNumber. An untouched field keeps its
  // start value.
  if (IsTouched(page, startId) && GetWindowTextLengthA(GetDlgItem(page, startId)) == 0)
    start = kKeepPrintNumber;
  else if (!StoreInteger(page, startId, kRunningNumberRange, &start))
    return false;
  o->iPrtNumber = number;
  o->iDPInitNumber = start;
  return true;
}

void ShowUnitLabels(HWND page, const int* ids, int count) {
  for (int i = 0; i < count; ++i) SetDlgItemTextA(page, ids[i], UnitText(PageUnits(page)));
}

// Puts value in place of the first %s without treating the text itself as a format, so any other %
// signs stay as they are. A missing text gives value alone, and a text with no %s is copied whole.
// Example: "Save %s" with "TIFF" gives "Save TIFF".
void FormatTableText(uint16_t textId, int variant, const char* value, char* out, size_t size) {
  const char* text = gStringTable.GetText(textId, variant);
  if (!text) text = "%s";
  const char* slot = strstr(text, "%s");
  if (!slot) {
    snprintf(out, size, "%s", text);
    return;
  }
  snprintf(out, size, "%.*s%s%s", int(slot - text), text, value, slot + 2);
}

// A missing variant adds an empty row, so list indices stay equal to the variant numbers.
void FillComboTexts(HWND page, int id, uint16_t textId, int count) {
  SendDlgItemMessageA(page, id, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) {
    const char* text = gStringTable.GetText(textId, i);
    SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, LPARAM(text ? text : ""));
  }
}

// Deletes from the end until count rows remain. A list with fewer rows is left as it is.
void TrimList(HWND page, int id, int count, bool listBox) {
  const UINT getCount = listBox ? LB_GETCOUNT : CB_GETCOUNT;
  const UINT remove = listBox ? LB_DELETESTRING : CB_DELETESTRING;
  for (LRESULT n = SendDlgItemMessageA(page, id, getCount, 0, 0); n > count; --n)
    SendDlgItemMessageA(page, id, remove, WPARAM(n - 1), 0);
}

// Matching is exact and case-sensitive, and entries of 1024 characters or more are skipped. If
// adding fails, the add's negative error code is what gets selected and returned.
int SelectOrAddText(HWND page, int id, const char* text, bool listBox) {
  const UINT getCount = listBox ? LB_GETCOUNT : CB_GETCOUNT;
  const UINT getLength = listBox ? LB_GETTEXTLEN : CB_GETLBTEXTLEN;
  const UINT getText = listBox ? LB_GETTEXT : CB_GETLBTEXT;
  const LRESULT count = SendDlgItemMessageA(page, id, getCount, 0, 0);
  int found = -1;
  for (LRESULT i = 0; i < count && found < 0; ++i) {
    const LRESULT length = SendDlgItemMessageA(page, id, getLength, WPARAM(i), 0);
    if (length < 0 || length >= 1024) continue;
    char entry[1024] = {};
    SendDlgItemMessageA(page, id, getText, WPARAM(i), LPARAM(entry));
    if (strcmp(entry, text) == 0) found = int(i);
  }
  if (found < 0)
    found =
        int(SendDlgItemMessageA(page, id, listBox ? LB_ADDSTRING : CB_ADDSTRING, 0, LPARAM(text)));
  SendDlgItemMessageA(page, id, listBox ? LB_SETCURSEL : CB_SETCURSEL, WPARAM(found), 0);
  return found;
}

// Returns false, with out empty, when nothing is selected. An entry too long for 1024 bytes still
// returns true, with an empty out.
bool SelectedText(HWND page, int id, char* out, int size, bool listBox) {
  out[0] = '\0';
  const LRESULT index = SendDlgItemMessageA(page, id, listBox ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
  if (index < 0) return false;
  const LRESULT length =
      SendDlgItemMessageA(page, id, listBox ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, WPARAM(index), 0);
  if (length < 0) return false;
  char entry[1024] = {};
  if (length < LRESULT(sizeof(entry)))
    SendDlgItemMessageA(page, id, listBox ? LB_GETTEXT : CB_GETLBTEXT, WPARAM(index),
                        LPARAM(entry));
  snprintf(out, size_t(size), "%s", entry);
  return true;
}

void DrawPageIcon(const DRAWITEMSTRUCT* item, int iconId) {
  const int height = item->rcItem.bottom - item->rcItem.top;
  // Example: a 17-pixel item gets a 16-pixel icon, drawn at the item's top-left corner without
  // centring.
  const int size = height & ~1;  // an even size keeps the icon's centre on a pixel
  HICON icon = static_cast<HICON>(LoadImageA(gApp.m_hInstance, MAKEINTRESOURCEA(iconId), IMAGE_ICON,
                                             size, size, LR_DEFAULTCOLOR));
  if (!icon) return;
  DrawIconEx(item->hDC, item->rcItem.left, item->rcItem.top, icon, size, size, 0, nullptr,
             DI_NORMAL);
  DestroyIcon(icon);
}

// The record's font is copied in so the dialog opens on it, and the colour's high byte is masked
// off. On Cancel neither the font nor the colour changes.
bool ChooseRecordFont(HWND owner, LogFontRecord* font, COLORREF* color) {
  LOGFONTA chosen;
  static_assert(sizeof(chosen) == sizeof(*font), "a record's font is a LOGFONTA");
  memcpy(&chosen, font, sizeof(chosen));
  CHOOSEFONTA choose = {};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = owner;
  choose.lpLogFont = &chosen;
  choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  choose.rgbColors = *color & 0x00FFFFFF;
  if (!ChooseFontA(&choose)) return false;
  memcpy(font, &chosen, sizeof(chosen));
  *color = choose.rgbColors;
  return true;
}

// The embedded page takes the placeholder's position in page coordinates, and the placeholder is
// hidden. Without a placeholder the page goes at (0, 0). Without a profile nothing is created and
// null is returned.
HWND PlaceImagePage(HWND page, int imagePageId, int placeholderId) {
  HWND placeholder = GetDlgItem(page, placeholderId);
  RECT at = {};
  if (placeholder) {
    GetWindowRect(placeholder, &at);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&at), 2);
    ShowWindow(placeholder, SW_HIDE);
  }
  ProfileRecord* profile = PageProfile(page);
  HWND embedded =
      profile ? CreateImagePage(imagePageId, profile, page, POINT{at.left, at.top}) : nullptr;
  if (embedded) ShowWindow(embedded, SW_SHOW);
  return embedded;
}

// A missing embedded page passes. For a store, the field error is cleared first, so only an error
// raised by this store makes the result false.
bool ForwardToImagePage(HWND embedded, UINT message) {
  if (!embedded) return true;
  if (message == kPageStore) ClearFieldError();
  SendMessageA(embedded, message, 0, 0);
  return message != kPageStore || !HasFieldError();
}

// The nested dialog shares the page's edit copies through run, so the page must already have its
// state. A field error left by the nested dialog is cleared once it returns.
INT_PTR RunPageDialog(HWND page, int dialogId, DLGPROC procedure, OptionsPageState* run) {
  run->edit = GetOptionsPageState(page)->edit;
  const INT_PTR result =
      gApp.RunModalDialog(GetAncestor(page, GA_ROOT), dialogId, procedure, LPARAM(run));
  ClearFieldError();
  return result;
}
