// The program's field-error state: what the last read of a number field
// found, kept for the dialog that decides whether it may close.
#include "app/imagedialogs/image_pages_win.h"
#include "app/startup/program_texts.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

constexpr int32_t kFieldEmpty = 31;
constexpr int32_t kFieldNotNumber = 17;

int32_t giFieldError = 0;

}  // namespace

void UpdateFieldError() {
  if (gLastStatus == 0) giFieldError = 0;
  else if (gLastStatus == kStatusFieldEmpty) giFieldError = kFieldEmpty;
  else if (gLastStatus == kStatusFieldNotNumber) giFieldError = kFieldNotNumber;
}

bool HasFieldError() { return giFieldError != 0; }

void ClearFieldError() { giFieldError = 0; }

bool ShowFieldError(int textId, HWND dialog, int control) {
  if (giFieldError == 0) return false;
  // The box gives the focus back to the field with its whole text selected.
  gApp.ShowMessageText(dialog, gStringTable.GetText(kProductNameText, 0), uint16_t(textId), 0,
                       kBoxError, control);
  return true;
}

int32_t ReadIntegerField(HWND dialog, int control, int32_t minimum, int32_t maximum, bool strict) {
  const int32_t value = GetDlgItemInteger(dialog, control, minimum, maximum, strict);
  UpdateFieldError();
  return value;
}

double ReadDoubleField(HWND dialog, int control, double minimum, double maximum, bool strict) {
  const double value = GetDlgItemDouble(dialog, control, minimum, maximum, strict);
  UpdateFieldError();
  return value;
}
