#pragma once
// What the program's own dialogs share with its main window: their owner,
// the help topic while one of them is active, and their Help button.
#include <windows.h>

// The main window, or null while there is none.
HWND ProgramMainWindow();
// WM_ACTIVATE: a dialog that becomes active names its topic for the help
// command (the topic must outlive the dialog: callers pass a literal).
void NameHelpTopicOnActivate(WPARAM activation, const char* topic);
// The Help button: the main window opens the help at the named topic.
void OpenProgramHelp();
