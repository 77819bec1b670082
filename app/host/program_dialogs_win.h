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

// What a plain dialog of the program answers alike: its activation names
// helpTopic, a DPI change sets its fonts and moves it, its Help button (9)
// opens the help. True when the message was one of them, with the dialog
// procedure's result.
bool HandleProgramDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                const char* helpTopic, INT_PTR* result);
