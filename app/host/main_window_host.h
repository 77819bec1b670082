#pragma once
// The main window as the folders below it reach it: they stand beneath it
// and cannot call it, so the main window fills these when the program starts
// (tests fill them with stand-ins of their own). A null entry means there is
// no main window, and each caller then does what the program does without
// one (noted per entry).

struct MainWindowHost {
  // Shows (1) or hides (0) the main window with its satellite windows; null:
  // the error box shows and raises its owner itself.
  int (*pfnShowMainWindow)(int show);
  // The main window (an HWND) that owns the error boxes; null: the
  // framework window with id 0.
  void* (*pfnGetMainWindow)();
  // Sets the main window's title; null: there is no main window to title.
  void (*pfnSetMainWindowTitle)(const char* title);
  // Refreshes command states and status panes (partial: the panes only);
  // null: there is no status bar.
  void (*pfnUpdateStatusBar)(int partial);
  // The status bar's busy display while an image operation runs: start it
  // with the operation's text, show a position of range, end it; null: there
  // is no status bar, the operation runs without a display.
  void (*pfnBeginBusy)(const char* text);
  void (*pfnShowProgress)(int position, int range);
  void (*pfnEndBusy)();
  // Chooses a drawing tool (0 the selection) after an image came in; null:
  // there are no drawing tools, the selection is the only one.
  void (*pfnSelectDrawTool)(int tool);
  // Names the help topic that the help command opens while a dialog is
  // active; null: there is no main window to open the help from.
  void (*pfnSetHelpTopic)(const char* topic);
  // Registers every configured hotkey (1) or unregisters them all (0);
  // report: show a box for each key that cannot be had. Null: there are no
  // hotkeys to take away while a dialog edits them.
  void (*pfnRegisterHotkeys)(int registerThem, int report);
};
extern MainWindowHost gMainWindowHost;
