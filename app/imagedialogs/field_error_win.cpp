// The program's field-error state is the number readers' own status, so
// that a page that reads a field and a host that asks afterwards agree.
#include "app/imagedialogs/image_pages_win.h"
#include "app/texts/program_texts.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

bool HasFieldError() { return gLastStatus != 0; }

void ClearFieldError() { gLastStatus = 0; }

bool ShowFieldError(int textId, HWND dialog, int control) {
  if (!HasFieldError()) return false;
  // The box gives the focus back to the field with its whole text selected.
  gApp.ShowMessageText(dialog, gStringTable.GetText(kProductNameText, 0), uint16_t(textId), 0,
                       kBoxError, control);
  return true;
}
