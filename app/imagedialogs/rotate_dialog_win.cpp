// Rotate Image (5008): one angle, kept for the next opening.
#include "app/host/main_window_host.h"
#include "app/host/program_dialogs_win.h"
#include "app/imagedialogs/image_pages_win.h"
#include "app/imagedialogs/operation_dialogs_win.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

constexpr int kRotateDialog = 5008;
constexpr int kAngleEdit = 1115;
constexpr int kNumberErrorText = 10000;
constexpr char kHelpTopic[] = "Image_Manipulation.htm";

float gfRotateAngle = 0.0f;

bool AngleFieldEmpty(HWND dialog) { return GetWindowTextLengthA(GetDlgItem(dialog, kAngleEdit)) == 0; }

// An empty angle is a Cancel; one that is no number keeps the dialog open.
void OnOk(HWND dialog) {
  if (AngleFieldEmpty(dialog)) {
    EndDialog(dialog, IDCANCEL);
    return;
  }
  const double angle = GetDlgItemDouble(dialog, kAngleEdit, -360, 360, true);
  if (ShowFieldError(kNumberErrorText, dialog, kAngleEdit)) return;
  gfRotateAngle = float(angle);
  EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK RotateProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleProgramDialogMessage(dialog, message, wParam, lParam, kHelpTopic, &result))
    return result;
  switch (message) {
    case WM_INITDIALOG:
      PrepareDialog(dialog);
      SetDlgItemDouble(dialog, kAngleEdit, gfRotateAngle);
      FocusDlgItem(dialog, kAngleEdit);
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: OnOk(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

INT_PTR RotateImageDialog(float* angle) {
  HWND owner = gMainWindowHost.pfnGetMainWindow
                   ? static_cast<HWND>(gMainWindowHost.pfnGetMainWindow())
                   : GetActiveWindow();
  const INT_PTR result = gApp.RunModalDialog(owner, kRotateDialog, RotateProc, 0);
  if (result == IDOK) *angle = gfRotateAngle;
  return result;
}
