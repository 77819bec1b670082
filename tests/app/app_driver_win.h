#pragma once
// A small Win32 driver for end-to-end tests of Brightwarden.exe: it installs
// the program into a test folder, writes the install record, starts the
// program, finds its windows by class and title, reads its message boxes and
// waits for its exit codes.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/screen_pixels_win.h"
#include "tests/support/unix_command_win.h"

struct AppProcess {
  HANDLE hProcess = nullptr;
  DWORD dwProcessId = 0;
};

// The installed copy: "<out>\prog\Brightwarden.exe" with "Init\a.kzc"
// (read-only) and "Init\sub\b.kzc".
std::string InstallProgram();
std::string ProgramFolder();

// Writes HKLM\Software\Orvalund\Brightwarden with `size` bytes; the custom
// data folder, when given, is used for both folders. size 0 deletes it.
void WriteInstallRecord(size_t size, const std::string& customFolder, bool appendUser);
// A test's fresh start: the program installed (once a process), the running
// test's output folder emptied, and the install record naming
// "<folder>\data" as the data folder (not made). The folder.
std::string PrepareTestFolder();

AppProcess StartApp(const std::string& arguments);
// Any program of the test, started in the folder when one is given.
AppProcess StartProgram(const std::string& exe, const std::string& arguments,
                        const char* folder = nullptr);
// The exit code, -1 on timeout, -2 when an unexpected box appeared (the
// test then fails with the box's text and the process is ended).
int WaitExit(AppProcess* app, DWORD milliseconds, bool boxesAllowed = false);
void KillApp(AppProcess* app);
// Suspends (or resumes) every thread of the process, as a debugger would;
// false when a thread could not be reached.
bool SuspendApp(const AppProcess& app, bool suspend);

// The first visible or hidden top-level window of the class (ignoring
// case) whose process is `processId` (0: any process) and whose title
// matches when given.
HWND FindAppWindow(const char* className, DWORD processId, const char* title = nullptr);
HWND WaitForAppWindow(const char* className, DWORD processId, DWORD milliseconds,
                      const char* title = nullptr);
// The program drops keys and commands while an operation (or a dialog of
// its own) runs, with its busy overlay ("ORVBusy") over the main window:
// input that must act waits until it has gone.
bool ProgramBusy(HWND main);
bool WaitProgramIdle(HWND main, DWORD milliseconds = 15000);

// Waits until the process's main window ("ORVWindow" titled "Brightwarden")
// is visible; `*main` holds the last one found, also on a timeout.
bool WaitMainWindowShown(DWORD processId, HWND* main, DWORD milliseconds = 15000);
// Closes the program as a user does (it saves its settings on the way); the
// only box allowed is the question before a captured image goes, answered
// Yes. `*app` is empty afterwards.
void CloseProgramAcceptingDiscard(HWND main, AppProcess* app);

// What a failed wait for the main window prints: the process's top-level
// windows (shown or hidden, class, title), and its exit code once it ended.
std::string MainWindowMissing(const AppProcess& app);

// A message box (#32770) of the process, its heading and text joined by
// "\n", and pressing its OK button.
HWND FindBox(DWORD processId);
// The framework's message box of the process only (told from the program's
// other dialogs by its heading control).
HWND FindAppBox(DWORD processId);
std::string BoxText(HWND box);
void PressOk(HWND box);

// The visible framework items ("ORVAppUIItem") of a window, top to bottom,
// with their command ids and screen rectangles; the open popup menu of the
// process, or null.
struct AppItem {
  int id;
  RECT rect;
};
std::vector<AppItem> AppItemsOf(HWND window);
HWND FindAppPopup(DWORD processId);
// "x y" of a rectangle's centre, for xdotool.
std::string CentreText(const RECT& rect);
// An xdotool click at the window's centre, its top-level window given the X
// focus first.
bool ClickCentre(HWND window);
// The xdotool keys that type a text (letters, digits and the few signs of
// names and paths), so that no text passes through a command line; each
// key is preceded by a space.
std::string KeysFor(const std::string& text);

// The entries of a popup that show the check mark: a dark tick in the
// column left of the labels (as wide as the entry is high), where other
// entries show only the popup's light strip.
std::vector<int> CheckedEntries(const std::vector<AppItem>& entries);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
void MakeFolders(const std::string& path);
void RemoveTree(const std::string& path);  // files (also read-only) and folders below, and itself
std::vector<std::string> ListFiles(const std::string& folder);  // relative, recursive, sorted

// The names the end-to-end tests have used for a Unix command on the display
// and for xdotool (tests/support/unix_command_win.h): keys sent this way go
// wherever the X focus happens to be; send them with PressKeys or
// RunXdotoolFocused instead.
inline bool RunUnix(const std::string& command) { return RunUnixCommand(command); }
inline bool Xdotool(const std::string& chain) { return RunXdotool(chain); }
