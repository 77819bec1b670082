/*
 * Shared plumbing for the operation host dialogs. OpenHost replaces a placeholder control with the
 * image page at WM_INITDIALOG. HandleHostCommon answers activation, DPI and Help messages ahead of
 * the host's own procedure, and RunHost runs the dialog modally around a byte copy of the profile
 * record. The page handle that OpenHost returns is what the caller hands back to HandleHostCommon
 * so that DPI changes reach the page.
 */
#include "app/imagedialogs/operation_host_win.h"

#include <cstring>

#include "app/host/program_dialogs_win.h"
#include "app/imagedialogs/image_pages_win.h"
#include "app/records/program_records.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

constexpr int kHelpButton = 9;

}  // namespace

HWND OpenHost(HWND dialog, const HostSpec& spec, ProfileRecord* profile) {
  PrepareDialog(dialog);
  POINT at = {0, 0};
  // Without a placeholder the page opens at the dialog's client origin (0, 0).
  if (HWND placeholder = GetDlgItem(dialog, spec.placeholder)) {
    RECT r;
    GetWindowRect(placeholder, &r);
    // The rectangle's two corners are mapped from screen coordinates into the dialog's client
    // area, the frame the page is created in.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    at = POINT{r.left, r.top};
    DestroyWindow(placeholder);
  }
  HWND page = CreateImagePage(spec.page, profile, dialog, at);
  if (page) {
    // The page's controls come first in the tab order, before the buttons.
    SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(page, SW_SHOW);
  }
  return page;
}

bool HandleHostCommon(HWND dialog, const HostSpec& spec, HWND page, UINT message, WPARAM wParam,
                      LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      NameHelpTopicOnActivate(wParam, spec.helpTopic);
      return false;
    case WM_DPICHANGED: {
      SetDialogFont(dialog, HIWORD(wParam));
      if (page) SendMessageA(page, WM_DPICHANGED, wParam, lParam);
      MoveToSuggestedRect(dialog, lParam);
      return true;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kHelpButton) {
        OpenProgramHelp();
        return true;
      }
      return false;
  }
  return false;
}

INT_PTR RunHost(const HostSpec& spec, DLGPROC procedure, ProfileRecord* profile, LPARAM parameter) {
  ProfileRecord copy;
  // Any result other than IDOK writes this copy back, which undoes the edits a page made to the
  // record while open.
  memcpy(&copy, profile, sizeof(copy));
  // A command posted to a main window that is not active still opens its
  // dialog over the main window.
  HWND owner = GetActiveWindow();
  if (!owner) owner = ProgramMainWindow();
  const INT_PTR result = gApp.RunModalDialog(owner, spec.dialog, procedure, parameter);
  if (result != IDOK) memcpy(profile, &copy, sizeof(copy));
  return result;
}
