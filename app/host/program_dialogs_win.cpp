/*
 * Connects the program's dialogs to the main window using only the host hooks and a posted
 * message. It covers the owner lookup, the help topic on activation and the Help button.
 * HandleProgramDialogMessage answers these shared messages, so each dialog procedure can call it
 * first and handle everything else itself.
 */
#include "app/host/program_dialogs_win.h"

#include "app/host/main_window_handle_win.h"
#include "app/host/main_window_host.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

constexpr int kHelpButton = 9;

}  // namespace

HWND ProgramMainWindow() {
  return gMainWindowHost.pfnGetMainWindow
             ? static_cast<HWND>(gMainWindowHost.pfnGetMainWindow())
             : nullptr;
}

void NameHelpTopicOnActivate(WPARAM activation, const char* topic) {
  // Only activation names a topic; deactivation leaves the topic as it is.
  if (LOWORD(activation) != WA_INACTIVE && gMainWindowHost.pfnSetHelpTopic)
    gMainWindowHost.pfnSetHelpTopic(topic);
}

void OpenProgramHelp() {
  // Posted, not sent, so the button's handler returns at once; nothing is posted without a main
  // window.
  if (HWND main = ProgramMainWindow()) PostMessageA(main, MSG_OPEN_HELP, 0, 0);
}

bool HandleProgramDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                const char* helpTopic, INT_PTR* result) {
  switch (message) {
    case WM_ACTIVATE:
      NameHelpTopicOnActivate(wParam, helpTopic);
      *result = FALSE;  // the dialog manager still restores the focus
      return true;
    case WM_DPICHANGED:
      FollowDpiChange(dialog, wParam, lParam);
      *result = TRUE;
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) != kHelpButton) return false;
      OpenProgramHelp();
      *result = TRUE;
      return true;
  }
  return false;
}
