/*
 * Asks the user for a short comment in a modal box and writes it into the caller's buffer.
 * AskUserComment clears the buffer and passes its address as the dialog's parameter; the dialog
 * procedure keeps that address in the window's user data at WM_INITDIALOG, then fills it on OK or
 * clears it on Cancel.
 */
#include "app/templates/user_comment_win.h"

#include <cstring>

#include "app/host/program_dialogs_win.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

constexpr int kUserCommentDialog = 2016;
constexpr int kCommentEdit = 1123;
constexpr char kHelpTopic[] = "User_Comment.htm";

}  // namespace

INT_PTR AskUserComment(char* comment) {
  // Cleared before the box runs, so the buffer holds "" unless OK writes into it.
  comment[0] = '\0';
  return gApp.RunModalDialog(ProgramMainWindow(), kUserCommentDialog, UserCommentDlgProc,
                             reinterpret_cast<LPARAM>(comment));
}

INT_PTR CALLBACK UserCommentDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (HandleProgramDialogMessage(dialog, message, wParam, lParam, kHelpTopic, &result))
    return result;
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      PrepareDialog(dialog);
      // The edit's limit matches the buffer: 64 characters and a terminator.
      SendDlgItemMessageA(dialog, kCommentEdit, EM_LIMITTEXT, kUserCommentChars, 0);
      FocusDlgItem(dialog, kCommentEdit);
      // FALSE, because returning TRUE would let the system move focus to the default control.
      return FALSE;  // the focus is set
    case WM_COMMAND: {
      char* comment = reinterpret_cast<char*>(GetWindowLongPtrA(dialog, DWLP_USER));
      switch (LOWORD(wParam)) {
        case IDOK:
          GetDlgItemTextA(dialog, kCommentEdit, comment, kUserCommentChars + 1);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          comment[0] = '\0';
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      break;
    }
  }
  return FALSE;
}
