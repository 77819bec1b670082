// The Text Overlay dialog (2017), opened from the Image Manipulation page
// over the dialog's working copies: the overlay's template text, the running
// number, font, colours, frame, alignment, position and offsets. OK keeps
// what it stored; Cancel puts both copies back as they were.
#include <windows.h>

#include "app/host/program_dialogs_win.h"
#include "app/imagedialogs/image_pages_win.h"
#include "app/options/color_well_win.h"
#include "app/options/options_page_procs_win.h"
#include "app/options/page_fields_win.h"
#include "app/options/page_rules.h"
#include "app/records/program_records.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

constexpr int kTextOverlayDialog = 2017;
constexpr int kTextEdit = 1163, kNumberEdit = 1148, kStartNumberEdit = 1139, kFontButton = 1019;
constexpr int kTextWell = 2200, kBackgroundWell = 2201, kFrameEdit = 2202, kAlignCombo = 1113;
// The nine position radio buttons take consecutive identifiers from kFirstPosition; button i
// stands for position i.
constexpr int kFirstPosition = 2210, kPositions = 9, kXOffsetEdit = 2203, kYOffsetEdit = 2204;
constexpr int kHelpButton = 9;
constexpr char kHelpTopic[] = "Image_Manipulation.htm";

// The dialog's page state over the page's copies, and what they held.
struct OverlayRun : OptionsPageState {
  // Both snapshots are taken by ShowTextOverlayDialog before the dialog runs and are written back
  // only by Cancel.
  ProfileRecord profileBefore;
  OptionsRecord optionsBefore;
};

void Load(HWND dialog) {
  const ProfileRecord* p = PageProfile(dialog);
  // The guard is held to the end of Load, so every control set below is set under it.
  CPageLoad load(dialog);
  LoadText(dialog, kTextEdit, p->szTxtOvlBuffer, sizeof(p->szTxtOvlBuffer));
  LoadRunningNumbers(dialog, kNumberEdit, kStartNumberEdit);
  AttachColorWell(GetDlgItem(dialog, kTextWell), WellWordFromColorRef(p->crTxtOvlColor, false));
  AttachColorWell(GetDlgItem(dialog, kBackgroundWell), WellWordFromColorRef(p->crTxtOvlBgnd, true));
  LoadNumber(dialog, kFrameEdit, kOverlayFrameRange, p->iTxtOvlFrame);
  // The combo gets kLastOverlayAlign + 1 texts, so a stored alignment from 0 to kLastOverlayAlign
  // is also its list index, which the next line selects.
  FillComboTexts(dialog, kAlignCombo, kAlignTexts, kLastOverlayAlign + 1);
  SendDlgItemMessageA(dialog, kAlignCombo, CB_SETCURSEL, WPARAM(p->iTxtOvlAlign), 0);
  // Only the button whose index equals iTxtOvlRPos is checked; a value outside 0-8 leaves all nine
  // unchecked.
  for (int i = 0; i < kPositions; ++i)
    CheckDlgItem(dialog, kFirstPosition + i, i == p->iTxtOvlRPos ? BST_CHECKED : 0);
  LoadNumber(dialog, kXOffsetEdit, kOverlayOffsetRange, p->iTxtOvlXOff);
  LoadNumber(dialog, kYOffsetEdit, kOverlayOffsetRange, p->iTxtOvlYOff);
}

bool Store(HWND dialog) {
  ProfileRecord* p = PageProfile(dialog);
  // Every field is gathered into the copy q and written back only at the end, so a rejected field
  // leaves the profile as it was.
  ProfileRecord q = *p;
  // The running numbers are stored before the integer fields; when one of those fields is
  // rejected, this copy of the options is put back.
  const OptionsRecord optionsBefore = *PageOptions(dialog);
  if (!StoreRunningNumbers(dialog, kNumberEdit, kStartNumberEdit)) return false;
  if (!StoreInteger(dialog, kFrameEdit, kOverlayFrameRange, &q.iTxtOvlFrame) ||
      !StoreInteger(dialog, kXOffsetEdit, kOverlayOffsetRange, &q.iTxtOvlXOff) ||
      !StoreInteger(dialog, kYOffsetEdit, kOverlayOffsetRange, &q.iTxtOvlYOff)) {
    *PageOptions(dialog) = optionsBefore;
    return false;
  }
  // The text is always taken; colours, alignment and position below are taken only when their
  // control was touched, so untouched controls keep the record's values.
  StoreText(dialog, kTextEdit, q.szTxtOvlBuffer, sizeof(q.szTxtOvlBuffer));
  if (IsTouched(dialog, kTextWell))
    q.crTxtOvlColor = ColorRefFromWellWord(GetColorWellWord(GetDlgItem(dialog, kTextWell)));
  if (IsTouched(dialog, kBackgroundWell))
    q.crTxtOvlBgnd = ColorRefFromWellWord(GetColorWellWord(GetDlgItem(dialog, kBackgroundWell)));
  if (IsTouched(dialog, kAlignCombo)) {
    const LRESULT align = SendDlgItemMessageA(dialog, kAlignCombo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, which keeps the old alignment.
    if (align >= 0) q.iTxtOvlAlign = int32_t(align);
  }
  // Only a touched and checked button sets the position; if several qualify, the highest index
  // wins, and with none the old position stays.
  for (int i = 0; i < kPositions; ++i)
    if (IsTouched(dialog, kFirstPosition + i) && IsDlgItemChecked(dialog, kFirstPosition + i))
      q.iTxtOvlRPos = i;
  *p = q;
  return true;
}

// The font dialog from the overlay's font and text colour; OK writes both
// into the copy (Cancel of the whole dialog puts them back).
void ChooseOverlayFont(HWND dialog) {
  ProfileRecord* p = PageProfile(dialog);
  HWND well = GetDlgItem(dialog, kTextWell);
  // The font dialog starts from the well's current colour, not the record's, so a colour picked
  // but not yet stored is the one it shows.
  COLORREF color = ColorRefFromWellWord(GetColorWellWord(well));
  // The font is written straight into the page's profile copy, outside Store; Cancel undoes it
  // through profileBefore.
  if (!ChooseRecordFont(dialog, &p->lfTxtOvlFont, &color)) return;
  SetColorWellWord(well, WellWordFromColorRef(color, false));
  // Marking the well makes Store copy the chosen colour into the record on OK.
  Touch(dialog, kTextWell);
}

INT_PTR CALLBACK TextOverlayDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(dialog, message, wParam, lParam, &result)) return result;
  OverlayRun* run = static_cast<OverlayRun*>(GetOptionsPageState(dialog));
  switch (message) {
    case WM_INITDIALOG:
      Load(dialog);
      FocusDlgItem(dialog, kTextEdit);
      // FALSE after setting focus tells the dialog manager to keep the focus on the text edit
      // rather than choose its own.
      return FALSE;
    case WM_ACTIVATE:
      NameHelpTopicOnActivate(wParam, kHelpTopic);
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kTextWell:
        case kBackgroundWell:
          // Wells set by Load itself are not marked as touched; only later changes are.
          if (!IsLoading(dialog)) Touch(dialog, LOWORD(wParam));
          return TRUE;
        case kFontButton:
          ChooseOverlayFont(dialog);
          return TRUE;
        case kHelpButton:
          OpenProgramHelp();
          return TRUE;
        case IDOK:
          ClearFieldError();
          // A rejected field leaves the dialog open.
          if (Store(dialog)) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          *PageProfile(dialog) = run->profileBefore;
          *PageOptions(dialog) = run->optionsBefore;
          // Both copies have been restored by this point, which also undoes a font chosen while
          // the dialog was open.
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

INT_PTR ShowTextOverlayDialog(HWND page) {
  // run stays on this stack frame for the whole modal run, and its snapshots are taken before the
  // dialog can change anything.
  OverlayRun run;
  run.profileBefore = *PageProfile(page);
  run.optionsBefore = *PageOptions(page);
  return RunPageDialog(page, kTextOverlayDialog, TextOverlayDlgProc, &run);
}
