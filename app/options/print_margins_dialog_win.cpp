// The Printer Page Margins dialog (2006), opened from the Printer page over
// the dialog's working profile: the four margins in the user's unit. OK
// stores them; Cancel puts the profile back as it was.
#include <windows.h>

#include "app/host/program_dialogs_win.h"
#include "app/imagedialogs/image_pages_win.h"
#include "app/options/options_page_procs_win.h"
#include "app/options/page_fields_win.h"
#include "app/records/program_records.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

constexpr int kMarginsDialog = 2006;
// Index i here matches fDPMargin[i], so Load and Store walk both arrays together.
const int kMarginEdits[4] = {1144, 1146, 1145, 1143};  // left, top, right, bottom
const int kUnitLabels[4] = {1251, 1252, 1253, 1254};
constexpr int kHelpButton = 9;

// Built on ShowPrintMarginsDialog's stack and handed to RunPageDialog as the dialog's state, which
// is why the cast at Cancel is valid.
struct MarginsRun : OptionsPageState {
  ProfileRecord profileBefore;
};

void Load(HWND dialog) {
  const ProfileRecord* p = PageProfile(dialog);
  CPageLoad load(dialog);
  for (int i = 0; i < 4; ++i) LoadNumber(dialog, kMarginEdits[i], kMarginRange, p->fDPMargin[i]);
  ShowUnitLabels(dialog, kUnitLabels, 4);
}

bool Store(HWND dialog) {
  ProfileRecord* p = PageProfile(dialog);
  float margins[4];
  // All four margins go into locals first: a refusal at the third returns before any margin is
  // written.
  for (int i = 0; i < 4; ++i) {
    margins[i] = p->fDPMargin[i];
    if (!StoreLength(dialog, kMarginEdits[i], kMarginRange, &margins[i])) return false;
  }
  for (int i = 0; i < 4; ++i) p->fDPMargin[i] = margins[i];
  return true;
}

INT_PTR CALLBACK MarginsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(dialog, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      Load(dialog);
      FocusDlgItem(dialog, kMarginEdits[0]);
      // FALSE because the focus was already set above.
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // Clears the error state of a previously refused OK; a refused Store keeps the dialog
          // open.
          ClearFieldError();
          if (Store(dialog)) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL: {
          // Cancel copies back the snapshot, undoing everything stored through this dialog.
          MarginsRun* run = static_cast<MarginsRun*>(GetOptionsPageState(dialog));
          *PageProfile(dialog) = run->profileBefore;
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        }
        case kHelpButton:
          OpenProgramHelp();
          return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

INT_PTR ShowPrintMarginsDialog(HWND page) {
  MarginsRun run;
  // The snapshot must be taken before the dialog runs so Cancel has the profile as it was.
  run.profileBefore = *PageProfile(page);
  return RunPageDialog(page, kMarginsDialog, MarginsDlgProc, &run);
}
