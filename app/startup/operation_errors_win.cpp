// The error box of an operation result.
#include <windows.h>

#include "app/startup/operation_errors.h"
#include "app/startup/program_hooks.h"
#include "app/startup/program_texts.h"
#include "framework/app/app_win.h"

namespace {

constexpr unsigned kErrorBoxStyle = 273;  // error icon, OK, bold first line
constexpr uint16_t kMainWindowId = 0;

int ScriptLine() { return gProgramHooks.pfnGetScriptLine ? gProgramHooks.pfnGetScriptLine() : 0; }

// The hook's window comes first; without that hook it is the framework window with id 0, or null
// when no such window exists.
HWND MainWindow() {
  if (gProgramHooks.pfnGetMainWindow) return static_cast<HWND>(gProgramHooks.pfnGetMainWindow());
  CAppWindow* window = gApp.FindAppWindowById(kMainWindowId);
  return window ? window->hwnd : nullptr;
}

}  // namespace

const char* GetOperationErrorText(uint32_t value) {
  // A single static buffer, so each call overwrites the text that the previous call returned.
  static char text[kOperationTextChars];
  FormatOperationErrorText(gStringTable, value, ScriptLine(), text);
  return text;
}

int ReportOperationError(OperationError code) {
  // Success and cancellation show no box and return 1.
  if (code == 0 || code == ErrCancelled) return 1;
  char text[kOperationReportChars];
  FormatOperationReport(gStringTable, code, ScriptLine(), text);
  // With the hook set, the main window and its satellites are shown before the box appears.
  if (gProgramHooks.pfnShowMainWindow) gProgramHooks.pfnShowMainWindow(1);
  // The box shows its owner and brings it to the foreground.
  return gApp.ShowMessage(MainWindow(), gStringTable.GetText(kProductNameText, 0), "%s",
                          kErrorBoxStyle, 0, text);
}

// Like ReportOperationError, but the caller's window owns the box, and the main window is not
// shown first.
int ReportOperationErrorOver(void* owner, OperationError code) {
  if (code == 0 || code == ErrCancelled) return 1;
  char text[kOperationReportChars];
  FormatOperationReport(gStringTable, code, ScriptLine(), text);
  return gApp.ShowMessage(static_cast<HWND>(owner), gStringTable.GetText(kProductNameText, 0), "%s",
                          kErrorBoxStyle, 0, text);
}
