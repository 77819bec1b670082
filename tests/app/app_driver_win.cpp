/*
 * Installs the program for end-to-end tests and drives it from outside. The executable is copied
 * into the test output's "prog" folder with its first-run files, and a binary install record is
 * written to the registry. Processes are started, waited for and killed, and the program's windows
 * are found by enumerating top-level windows, each callback filling a small search struct. Boxes
 * are recognised by item 50108 and read as that item plus item 50109; menu items and popups are
 * recognised by class name. InstallProgram must run before StartApp, which launches the copy in
 * ProgramFolder.
 */
#include "tests/app/app_driver_win.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tests/support/test_paths.h"

std::string ProgramFolder() { return TestOutputPath("prog"); }

// Returns the path of the copied executable. When BW_APP_EXE is unset the expectation fails, but
// the first-run files are still written.
std::string InstallProgram() {
  std::string folder = ProgramFolder();
  std::string exe = folder + "\\Brightwarden.exe";
  MakeFolders(folder + "\\Init\\sub");
  const char* source = getenv("BW_APP_EXE");
  EXPECT_NE(nullptr, source);
  if (source) CopyFileA(HostPathToLocal(source).c_str(), exe.c_str(), FALSE);
  std::string readOnly = folder + "\\Init\\a.kzc";
  // An earlier install leaves this file read-only, so the attribute is cleared first; otherwise
  // WriteFileText could not open it and its assertion would fail. It is made read-only again
  // afterwards, so the program always meets a read-only first-run file.
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
  WriteFileText(readOnly, "first-run a");
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
  WriteFileText(folder + "\\Init\\sub\\b.kzc", "first-run b");
  return exe;
}

// The record is `size` zero bytes with fields at fixed offsets. The program folder goes at 20 when
// size >= 280. A custom-folder flag at 16, an append-user flag at 18 and the folder at 280 are set
// when size >= 540. Size 0 deletes the value instead. Paths are cut to 259 bytes, so each stays
// zero-terminated: 20 + 259 = 279 < 280, and 280 + 259 = 539 < 540. Example: 1326 with a folder
// sets every field; 300 sets only the program folder.
void WriteInstallRecord(size_t size, const std::string& customFolder, bool appendUser) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvalund", 0, nullptr,
                                           0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  if (size == 0) {
    RegDeleteValueA(key, "Brightwarden");
  } else {
    std::vector<BYTE> record(size, 0);
    std::string program = ProgramFolder();
    if (size >= 280) memcpy(&record[20], program.c_str(), std::min<size_t>(program.size(), 259));
    if (!customFolder.empty() && size >= 540) {
      record[16] = 1;
      record[18] = appendUser ? 1 : 0;
      memcpy(&record[280], customFolder.c_str(), std::min<size_t>(customFolder.size(), 259));
    }
    RegSetValueExA(key, "Brightwarden", 0, REG_BINARY, record.data(), DWORD(size));
  }
  RegCloseKey(key);
}

// Gives the running test a fresh folder named after it. The record points at root\data, which is
// not created here.
std::string PrepareTestFolder() {
  static bool installed = false;
  if (!installed) InstallProgram();
  installed = true;
  const std::string root =
      TestOutputPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
  RemoveTree(root);
  MakeFolders(root);
  WriteInstallRecord(1326, root + "\\data", false);
  return root;
}

AppProcess StartApp(const std::string& arguments) {
  return StartProgram(ProgramFolder() + "\\Brightwarden.exe", arguments,
                      ProgramFolder().c_str());
}

// CreateProcessA may write into its command line, so it gets a writable, terminated copy. The
// quotes keep an executable path with blanks as one argument. After three failed attempts the
// AppProcess is returned as default-constructed.
AppProcess StartProgram(const std::string& exe, const std::string& arguments,
                        const char* folder) {
  AppProcess app;
  std::string line = "\"" + exe + "\" " + arguments;
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // Under a heavy load Wine has been seen to fail a start at once with an
  // internal error (1359) and succeed a moment later: the test is about the
  // program, not about the start, so a failed start is tried again.
  DWORD error = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (CreateProcessA(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder,
                       &startup, &info)) {
      error = 0;
      break;
    }
    error = GetLastError();
    fprintf(stderr, "could not start %s (%lu), trying again\n", exe.c_str(), error);
    Sleep(500);
  }
  if (error != 0) {
    ADD_FAILURE() << "could not start " << exe << ": " << error;
    return app;
  }
  // The thread handle is not needed. The process handle now belongs to the AppProcess and is
  // closed by WaitExit or KillApp.
  CloseHandle(info.hThread);
  app.hProcess = info.hProcess;
  app.dwProcessId = info.dwProcessId;
  return app;
}

// Returns the exit code once the process ends, and -1 when there is no process or time runs out.
// Returns -2 when a box appears while boxesAllowed is false; the program is then killed. Polling
// every 20 ms lets a box be noticed soon after it shows.
int WaitExit(AppProcess* app, DWORD milliseconds, bool boxesAllowed) {
  if (!app->hProcess) return -1;
  DWORD start = GetTickCount();
  for (;;) {
    if (WaitForSingleObject(app->hProcess, 20) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(app->hProcess, &code);
      CloseHandle(app->hProcess);
      app->hProcess = nullptr;
      return int(code);
    }
    if (!boxesAllowed) {
      HWND box = FindBox(app->dwProcessId);
      if (box) {
        ADD_FAILURE() << "unexpected box: " << BoxText(box);
        KillApp(app);
        return -2;
      }
    }
    // The unsigned subtraction stays correct across a wrap of the tick counter.
    if (GetTickCount() - start >= milliseconds) return -1;
  }
}

// Exit code 99 marks a killed run. The wait lets termination finish before the handle closes.
// Clearing hProcess makes a second call, such as one from TearDown, do nothing.
void KillApp(AppProcess* app) {
  if (!app->hProcess) return;
  TerminateProcess(app->hProcess, 99);
  WaitForSingleObject(app->hProcess, 5000);
  CloseHandle(app->hProcess);
  app->hProcess = nullptr;
}

// Suspends or resumes each thread of the process in a toolhelp snapshot. Threads found to have
// ended are not counted. Returns true only when at least one live thread was found and no call
// returned (DWORD)-1, the failure value of SuspendThread and ResumeThread.
bool SuspendApp(const AppProcess& app, bool suspend) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  bool all = true;
  int threads = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != app.dwProcessId) continue;
    // A short-lived thread of the program (a start-up list, a check) may
    // end between the snapshot and here: it has nothing left to suspend.
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_QUERY_INFORMATION, FALSE,
                               entry.th32ThreadID);
    if (!thread) continue;
    DWORD count = suspend ? SuspendThread(thread) : ResumeThread(thread);
    DWORD exitCode = 0;
    const bool ended = GetExitCodeThread(thread, &exitCode) && exitCode != STILL_ACTIVE;
    CloseHandle(thread);
    if (ended) continue;
    all = all && count != DWORD(-1);
    ++threads;
  }
  CloseHandle(snapshot);
  return all && threads > 0;
}

namespace {

// A processId of 0 matches any process, a null title matches any title, and the class is compared
// without regard to case.
struct WindowSearch {
  const char* className;
  DWORD processId;
  const char* title;
  HWND found;
};

BOOL CALLBACK SearchProc(HWND window, LPARAM lParam) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(lParam);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (search->processId && processId != search->processId) return TRUE;
  char className[64] = {};
  GetClassNameA(window, className, sizeof(className));
  if (lstrcmpiA(className, search->className) != 0) return TRUE;
  if (search->title) {
    char title[260] = {};
    GetWindowTextA(window, title, sizeof(title));
    if (strcmp(title, search->title) != 0) return TRUE;
  }
  search->found = window;
  return FALSE;
}

struct WindowListing {
  DWORD processId;
  std::string text;
};

BOOL CALLBACK ListingProc(HWND window, LPARAM lParam) {
  WindowListing* listing = reinterpret_cast<WindowListing*>(lParam);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != listing->processId) return TRUE;
  char className[64] = {}, title[128] = {};
  GetClassNameA(window, className, sizeof(className));
  GetWindowTextA(window, title, sizeof(title));
  listing->text += std::string(IsWindowVisible(window) ? " shown " : " hidden ") + className +
                   " \"" + title + "\";";
  return TRUE;
}

}  // namespace

// Builds a failure message with one entry per top-level window of the process, such as ` shown
// ORVWindow "Brightwarden";`. The exit code is added only when the process has already ended.
std::string MainWindowMissing(const AppProcess& app) {
  WindowListing listing = {app.dwProcessId, "the main window did not show:"};
  EnumWindows(ListingProc, reinterpret_cast<LPARAM>(&listing));
  DWORD exitCode = STILL_ACTIVE;
  if (app.hProcess && GetExitCodeProcess(app.hProcess, &exitCode) && exitCode != STILL_ACTIVE)
    listing.text += " ended with " + std::to_string(exitCode);
  return listing.text;
}

// Returns the first match in enumeration order, hidden windows included, or nullptr when none
// matches.
HWND FindAppWindow(const char* className, DWORD processId, const char* title) {
  WindowSearch search = {className, processId, title, nullptr};
  EnumWindows(SearchProc, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Polls every 10 ms; on timeout, returns the last result, nullptr.
HWND WaitForAppWindow(const char* className, DWORD processId, DWORD milliseconds,
                      const char* title) {
  DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindAppWindow(className, processId, title);
    if (window || GetTickCount() - start >= milliseconds) return window;
    Sleep(10);
  }
}

// The busy state is shown as a visible child window of class ORVBusy.
bool ProgramBusy(HWND main) {
  HWND busy = FindWindowExA(main, nullptr, "ORVBusy", nullptr);
  return busy && IsWindowVisible(busy);
}

bool WaitProgramIdle(HWND main, DWORD milliseconds) {
  // A round trip first: the program takes a sent message only where it pumps
  // messages, so an operation that input already started (a dialog's OK) has
  // raised its busy state by the time this returns. Once the overlay has
  // gone, a round trip again: a profile run goes on for a moment after its
  // last operation (still busy, without the overlay) and pumps nothing
  // until it has ended.
  const DWORD start = GetTickCount();
  const auto left = [&] {
    const DWORD spent = GetTickCount() - start;
    return spent < milliseconds ? milliseconds - spent : 0;
  };
  for (;;) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, left(), &result);
    if (!ProgramBusy(main)) return true;
    // Fails when the overlay outlasts the deadline; after it goes, the loop makes the second round
    // trip described above.
    if (!WaitFor([&] { return !ProgramBusy(main); }, left())) return false;
  }
}

bool WaitMainWindowShown(DWORD processId, HWND* main, DWORD milliseconds) {
  return WaitFor(
      [&] {
        *main = FindAppWindow("ORVWindow", processId, "Brightwarden");
        return *main && IsWindowVisible(*main);
      },
      milliseconds);
}

// Posts WM_CLOSE and answers Yes to each discard box, for up to 100 rounds of about 100 ms each
// plus the box waits. It then expects exit code 0 and resets *app, so a later KillApp finds no
// handle.
void CloseProgramAcceptingDiscard(HWND main, AppProcess* app) {
  static const char kDiscardText[] =
      "The current image will be discarded!\nDo you want to continue?";
  PostMessageA(main, WM_CLOSE, 0, 0);
  for (int i = 0; i < 100; ++i) {
    if (HWND box = FindAppBox(app->dwProcessId)) {
      EXPECT_EQ(kDiscardText, BoxText(box));
      PostMessageA(box, WM_COMMAND, IDYES, 0);
      WaitFor([&] { return !IsWindow(box); }, 2000);
    }
    if (WaitForSingleObject(app->hProcess, 100) == WAIT_OBJECT_0) break;
  }
  EXPECT_EQ(0, WaitExit(app, 5000, true));
  *app = AppProcess();
}

// Checks only the first dialog-class window that enumeration finds, and returns it only if it is
// shown.
HWND FindBox(DWORD processId) {
  HWND box = FindAppWindow("#32770", processId);
  return box && IsWindowVisible(box) ? box : nullptr;
}

namespace {

struct BoxSearch {
  DWORD processId;
  HWND found;
};

// Matches any shown top-level window of the process that has item 50108, whatever its class. An
// open about box carries that item too, so it also matches.
BOOL CALLBACK FindBoxProc(HWND window, LPARAM lParam) {
  BoxSearch* search = reinterpret_cast<BoxSearch*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->processId && IsWindowVisible(window) && GetDlgItem(window, 50108)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND FindAppBox(DWORD processId) {
  BoxSearch search = {processId, nullptr};
  EnumWindows(FindBoxProc, LPARAM(&search));
  return search.found;
}

// Example: heading "Data restored successfully!" and body text give "Data restored
// successfully!\n" followed by the body. With an empty body, only the heading is returned. Text
// past the buffer sizes is cut.
std::string BoxText(HWND box) {
  char heading[1024] = {};
  char text[4096] = {};
  GetDlgItemTextA(box, 50108, heading, sizeof(heading));
  GetDlgItemTextA(box, 50109, text, sizeof(text));
  std::string all = heading;
  if (text[0]) all += std::string("\n") + text;
  return all;
}

// Posted, so this returns before the box has reacted.
void PressOk(HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); }

namespace {

// EnumChildWindows visits every descendant, so nested visible ORVAppUIItem windows are collected
// too, each with its id and screen rectangle.
BOOL CALLBACK CollectItem(HWND window, LPARAM out) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof(name));
  if (lstrcmpiA(name, "ORVAppUIItem") == 0 && IsWindowVisible(window)) {
    AppItem item = {GetDlgCtrlID(window), {}};
    GetWindowRect(window, &item.rect);
    reinterpret_cast<std::vector<AppItem>*>(out)->push_back(item);
  }
  return TRUE;
}

struct PopupSearch {
  DWORD processId;
  HWND popup;
};

BOOL CALLBACK FindShownPopup(HWND window, LPARAM out) {
  PopupSearch* search = reinterpret_cast<PopupSearch*>(out);
  char name[64] = {};
  GetClassNameA(window, name, sizeof(name));
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  RECT rect = {};
  GetWindowRect(window, &rect);
  // Besides the open popup the program may keep shown ones of no size.
  if (owner != search->processId || !IsWindowVisible(window) ||
      lstrcmpiA(name, "ORVAppMenuPopup") != 0 || rect.right <= rect.left)
    return TRUE;
  search->popup = window;
  return FALSE;
}

}  // namespace

// Items are ordered from top to bottom. std::sort is not stable, so items with the same top come
// in no fixed order.
std::vector<AppItem> AppItemsOf(HWND window) {
  std::vector<AppItem> items;
  EnumChildWindows(window, CollectItem, LPARAM(&items));
  std::sort(items.begin(), items.end(),
            [](const AppItem& a, const AppItem& b) { return a.rect.top < b.rect.top; });
  return items;
}

HWND FindAppPopup(DWORD processId) {
  // A closed popup may keep its hidden window: only a shown one counts.
  PopupSearch search = {processId, nullptr};
  EnumWindows(FindShownPopup, LPARAM(&search));
  return search.popup;
}

// The integer midpoint, as "x y" for xdotool mousemove. Example: left 10, right 31 gives x = 20.
std::string CentreText(const RECT& r) {
  return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

bool ClickCentre(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  // Through the window's focused chain: a dialog counts as shown a moment
  // before the program has mapped its X window, and a click sent then
  // reaches the disabled owner beneath it and is lost.
  return RunXdotoolFocused(window, "mousemove " + CentreText(r) + " click 1");
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Returns "<missing>" when the file cannot be opened, and callers compare against that text. A
// file whose content is exactly that text cannot be told apart from a missing one.
std::string ReadFileText(const std::string& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return "<missing>";
  std::string text;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, count);
  fclose(file);
  return text;
}

// The assertion returns from this function only; the calling test goes on.
void WriteFileText(const std::string& path, const std::string& text) {
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, file) << path;
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
}

// Starts at index 3 to skip a drive root such as "C:\". Each prefix that ends before a backslash
// is created, then the whole path. Example: "C:\a\b" creates "C:\a", then "C:\a\b". Folders that
// already exist make CreateDirectoryA fail without harm.
void MakeFolders(const std::string& path) {
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  }
}

namespace {

// Recurses into subfolders. Names are relative, such as "sub\x.kzc", and the order is the find
// order.
void ListInto(const std::string& folder, const std::string& prefix,
              std::vector<std::string>* names) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      ListInto(folder + "\\" + name, prefix + name + "\\", names);
    else
      names->push_back(prefix + name);
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

}  // namespace

// Read-only files, such as the first-run a.kzc, are made normal so they can be deleted. The final
// DeleteFileA removes `path` itself when it is a file, not a folder.
void RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((path + "\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = data.cFileName;
      if (name == "." || name == "..") continue;
      std::string child = path + "\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  RemoveDirectoryA(path.c_str());
  DeleteFileA(path.c_str());
}

// The sort makes two listings comparable whatever order the file system returns.
std::vector<std::string> ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  ListInto(folder, "", &names);
  std::sort(names.begin(), names.end());
  return names;
}

// Builds xdotool key names, each preceded by a space. Characters without a case here pass through
// as their own name. Example: "a.b" gives " a period b".
std::string KeysFor(const std::string& text) {
  std::string keys;
  for (char c : text) {
    std::string key(1, c);
    switch (c) {
      case ' ': key = "space"; break;
      case '%': key = "percent"; break;
      case '_': key = "underscore"; break;
      case '.': key = "period"; break;
      case '\\': key = "backslash"; break;
      case ':': key = "colon"; break;
      case '-': key = "minus"; break;
      case '(': key = "parenleft"; break;
      case ')': key = "parenright"; break;
    }
    keys += " " + key;
  }
  return keys;
}

// For each entry, samples a square at its left edge as wide as the entry is tall; a 20-pixel-tall
// entry gives 20x20. Pixels with red, green and blue all below 80 count as dark, read as
// 0x..RRGGBB. Five or more dark pixels mark the entry as checked.
std::vector<int> CheckedEntries(const std::vector<AppItem>& entries) {
  std::vector<int> checked;
  for (const AppItem& e : entries) {
    const RECT column = {e.rect.left, e.rect.top, e.rect.left + (e.rect.bottom - e.rect.top),
                         e.rect.bottom};
    int dark = 0;
    for (uint32_t p : ScreenPixels(column))
      dark += ((p >> 16) & 255) < 80 && ((p >> 8) & 255) < 80 && (p & 255) < 80;
    if (dark >= 5) checked.push_back(e.id);
  }
  return checked;
}
