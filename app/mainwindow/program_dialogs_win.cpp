/*
 * Gives the program's dialogs their owner, help topic and Help button through gProgramHooks; each
 * helper does nothing, or returns null, while its hook is unset.
 */
#include "app/mainwindow/program_dialogs_win.h"

#include "app/mainwindow/main_window_win.h"
#include "app/startup/program_hooks.h"

HWND ProgramMainWindow() {
  return gProgramHooks.pfnGetMainWindow ? static_cast<HWND>(gProgramHooks.pfnGetMainWindow())
                                        : nullptr;
}

void NameHelpTopicOnActivate(WPARAM activation, const char* topic) {
  if (LOWORD(activation) != WA_INACTIVE && gProgramHooks.pfnSetHelpTopic)
    gProgramHooks.pfnSetHelpTopic(topic);
}

void OpenProgramHelp() {
  if (HWND main = ProgramMainWindow()) PostMessageA(main, MSG_OPEN_HELP, 0, 0);
}
