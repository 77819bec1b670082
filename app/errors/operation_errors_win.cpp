// The error box of an operation result.
#include <windows.h>

#include "app/errors/operation_errors.h"
#include "app/host/main_window_host.h"
#include "app/texts/program_texts.h"
#include "framework/app/app_win.h"

namespace {

constexpr unsigned kErrorBoxStyle = 273;  // error icon, OK, bold first line
constexpr uint16_t kMainWindowId = 0;

// 0 while no script runner has filled the hook.
int ScriptLine() {
  return gScriptLineSource.pfnGetScriptLine ? gScriptLineSource.pfnGetScriptLine() : 0;
}

// Prefers the host's window, then the framework window with id 0, else null.
HWND MainWindow() {
  if (gMainWindowHost.pfnGetMainWindow)
    return static_cast<HWND>(gMainWindowHost.pfnGetMainWindow());
  CAppWindow* window = gApp.FindAppWindowById(kMainWindowId);
  return window ? window->hwnd : nullptr;
}

}  // namespace

ScriptLineSource gScriptLineSource = {};

const char* GetOperationErrorText(uint32_t value) {
  static char text[kOperationTextChars];
  FormatOperationErrorText(gStringTable, value, ScriptLine(), text);
  return text;
}

int ReportOperationError(OperationError code) {
  // The whole code is compared with 26, so a 26 paired with an operation number is still reported.
  if (code == 0 || code == ErrCancelled) return 1;
  char text[kOperationReportChars];
  FormatOperationReport(gStringTable, code, ScriptLine(), text);
  // Shows the main window first so the box has an owner on screen.
  if (gMainWindowHost.pfnShowMainWindow) gMainWindowHost.pfnShowMainWindow(1);
  // The box shows its owner and brings it to the foreground.
  return gApp.ShowMessage(MainWindow(), gStringTable.GetText(kProductNameText, 0), "%s",
                          kErrorBoxStyle, 0, text);
}

// Unlike ReportOperationError, this does not show the main window, so the owner dialog stays as it
// is.
int ReportOperationErrorOver(void* owner, OperationError code) {
  if (code == 0 || code == ErrCancelled) return 1;
  char text[kOperationReportChars];
  FormatOperationReport(gStringTable, code, ScriptLine(), text);
  return gApp.ShowMessage(static_cast<HWND>(owner), gStringTable.GetText(kProductNameText, 0), "%s",
                          kErrorBoxStyle, 0, text);
}
