// End-to-end tests of Brightwarden.exe: start-up, first run, single
// instance, the install record, the data folder and its wait, the staged
// restore and the restart. Each test has its own data folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "tests/app/app_driver_win.h"
#include "tests/support/notification_area_win.h"
#include "tests/support/stopwatch.h"
#include "tests/support/test_paths.h"

namespace {

// Passed as the lParam of the control message; the instance acts on that message only when this
// key matches, and a key with one bit flipped must be ignored.
const uint32_t kInstanceKey = 0x81073301;  // CRC-32 of "Brightwarden"
// The box a start shows when the install record is missing or too short; after OK, that start ends
// with code 0.
const char kInitError[] = "Error initializing the application!\nError code 0x0000F016.";

// Each test gets a freshly emptied folder whose install record names root_\data, plus its own
// command log. Every process started through Start is kept in apps_, so TearDown ends it even when
// an assertion stopped the test early. No instance then outlives its test and meets the next
// test's start as the running instance.
class AppE2E : public ::testing::Test {
 protected:
  // Wine's notification area starts on its first icon, which takes seconds
  // once per session; the timed tests are about the program, not that.
  static void SetUpTestSuite() { WarmUpNotificationArea(); }

  // The data folder is named in the install record but not made, so tests can make it, fill it or
  // leave it missing as they need.
  void SetUp() override {
    root_ = PrepareTestFolder();
    data_ = root_ + "\\data";
    log_ = root_ + "\\commands.log";
    // This is set before any Start in the test, so each program started by this test writes its
    // parsed command lines to this test's log.
    SetEnvironmentVariableA("BW_COMMAND_LOG", log_.c_str());  // inherited by every start
  }

  // Runs after passing and failing tests alike, so no process of the test is left running.
  void TearDown() override {
    for (AppProcess& app : apps_) KillApp(&app);
  }

  // apps_ is a deque because push_back on a deque never moves existing elements, so pointers
  // handed out earlier stay valid after later starts.
  AppProcess* Start(const std::string& arguments) {
    apps_.push_back(StartApp(arguments));
    return &apps_.back();
  }

  // Starts the program and waits until it is idle in its loop.
  AppProcess* StartRunning(const std::string& arguments) {
    AppProcess* app = Start(arguments);
    // This is EXPECT, not ASSERT: a missing window is recorded, but the process is still returned
    // so the test and TearDown can deal with it.
    EXPECT_NE(nullptr, WaitForAppWindow("ORVWindow", app->dwProcessId, 10000, "Brightwarden"));
    return app;
  }

  // Closes the program as its window would be closed. The wait disallows boxes, so any box raised
  // during shutdown makes WaitExit return -2 and the test fails with its text.
  int Close(AppProcess* app) {
    HWND main = FindAppWindow("ORVWindow", app->dwProcessId);
    EXPECT_NE(nullptr, main);
    // The message is posted rather than sent so the test is not blocked while the program saves
    // and shuts down.
    if (main) PostMessageA(main, WM_CLOSE, 0, 0);
    return WaitExit(app, 10000);
  }

  std::string Data(const std::string& name) const { return data_ + "\\" + name; }

  // The command lines the instance took, as it parsed them, one per line.
  std::vector<std::string> Commands() const {
    std::vector<std::string> lines;
    std::string text = ReadFileText(log_);
    // A log that was never written counts as no command lines.
    if (text == "<missing>") return lines;
    size_t from = 0;
    // Only lines ended by '\n' are taken, so a line still being written is not counted; "a\nb\nc"
    // gives {"a", "b"}.
    for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
      lines.push_back(text.substr(from, end - from));
    return lines;
  }

  // Waits until the instance has taken `count` command lines in all.
  std::vector<std::string> WaitForCommands(size_t count) const {
    // Polls every 10 ms for up to 3 s and returns whatever is there, possibly fewer than count, so
    // callers check the result themselves. The unsigned tick difference stays right across a
    // GetTickCount wrap.
    DWORD start = GetTickCount();
    while (Commands().size() < count && GetTickCount() - start < 3000) Sleep(10);
    return Commands();
  }

  // Expects a box with the text, presses OK and expects the exit code.
  void ExpectBoxThenExit(AppProcess* app, const std::string& text, int exitCode = 0) {
    HWND box = nullptr;
    DWORD start = GetTickCount();
    // Polls for up to 10 s, since the box appears only after the start has got far enough to raise
    // it.
    while (!box && GetTickCount() - start < 10000) {
      box = FindBox(app->dwProcessId);
      if (!box) Sleep(10);
    }
    // An ASSERT inside this helper returns only from the helper; the calling test goes on.
    ASSERT_NE(nullptr, box) << "no box";
    EXPECT_EQ(text, BoxText(box));
    PressOk(box);
    EXPECT_EQ(exitCode, WaitExit(app, 10000, true));  // the box may linger while it closes
  }

  std::deque<AppProcess> apps_;
  std::string root_;
  std::string data_;
  std::string log_;

};

// An existing data file is not overwritten by the copy from Init, a missing one is copied with its
// subfolder, and closing writes a 297-byte state file.
TEST_F(AppE2E, FirstStartCopiesInitWithoutOverwritingAndSavesTheState) {
  MakeFolders(data_);
  WriteFileText(Data("a.kzc"), "kept");
  AppProcess* app = StartRunning("");
  EXPECT_EQ("kept", ReadFileText(Data("a.kzc")));
  EXPECT_EQ("first-run b", ReadFileText(Data("sub\\b.kzc")));
  ASSERT_EQ(0, Close(app));
  std::string state = ReadFileText(Data("(ORV)App.kzc"));
  EXPECT_EQ(297u, state.size());
  // The main window leaves its placement and its four bars' records; the
  // program saved its settings sections and its three default profiles.
  EXPECT_EQ((std::vector<std::string>{"(ORV)App.kzc", "(ORV)Bar5000.kzc", "(ORV)Bar5010.kzc",
                                      "(ORV)Bar5020.kzc", "(ORV)Bar5030.kzc", "(ORV)Win0.kzc",
                                      "CurrentProfile.kzc", "Options.kzc", "Profile0.kzc",
                                      "Profile1.kzc", "Profile2.kzc", "StiEvents.kzc",
                                      "SysProf.kzc", "a.kzc", "sub\\b.kzc"}),
            ListFiles(data_));
  std::string placement = ReadFileText(Data("(ORV)Win0.kzc"));
  ASSERT_EQ(16u, placement.size());
  // Reads a 16-bit little-endian value from bytes 8 and 9 of the saved placement.
  EXPECT_EQ(9219u, uint8_t(placement[8]) | uint8_t(placement[9]) << 8);
  // Leaves a copy of the saved state in the test output folder.
  CopyFileA(Data("(ORV)App.kzc").c_str(), TestOutputPath("first-start-state.kzc").c_str(), FALSE);
}

// The Init copy of a.kzc is read-only, but the data folder's copy must have its read-only
// attribute cleared.
TEST_F(AppE2E, ReadOnlyInitFileArrivesWritable) {
  AppProcess* app = StartRunning("");
  DWORD attributes = GetFileAttributesA(Data("a.kzc").c_str());
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
  EXPECT_EQ(0u, attributes & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ("first-run a", ReadFileText(Data("a.kzc")));
  EXPECT_EQ(0, Close(app));
}

// The log shows each option in brackets followed by its arguments in angle brackets. A word before
// any option goes under "[]", and a quoted argument stays one argument: first -REMARKS "a b" c is
// logged as []<first>[-REMARKS]<a b><c>.
TEST_F(AppE2E, SecondStartHandsItsCommandLineOverAndQuitEndsTheFirst) {
  AppProcess* first = StartRunning("-REMARKS own");
  // The instance acts on its own command line from memory, without the file.
  EXPECT_EQ((std::vector<std::string>{"[-REMARKS]<own>"}), WaitForCommands(1));
  // The first instance's own command line never passes through the hand-off file.
  EXPECT_FALSE(FileExists(Data("(ORV)Cmd.kzc")));
  DWORD start = GetTickCount();
  AppProcess* second = Start("first -REMARKS \"a b\" c");
  EXPECT_EQ(0, WaitExit(second, 2000));
  // Handing over must take less than 2 s from start to exit.
  EXPECT_LT(GetTickCount() - start, 2000u);
  EXPECT_EQ((std::vector<std::string>{"[-REMARKS]<own>", "[]<first>[-REMARKS]<a b><c>"}),
            WaitForCommands(2));
  EXPECT_FALSE(FileExists(Data("(ORV)Cmd.kzc")));  // taken by the first instance
  EXPECT_FALSE(FileExists(Data("(ORV)App.kzc")));  // the second start saved nothing
  // The first instance keeps running, with its window titled Brightwarden.
  EXPECT_NE(nullptr, FindAppWindow("ORVPhantom", first->dwProcessId, "Brightwarden"));

  // The lowercase -quit shows that the option is matched regardless of case.
  AppProcess* quit = Start("-quit");
  EXPECT_EQ(0, WaitExit(quit, 5000));
  EXPECT_EQ(0, WaitExit(first, 5000));
  // Quitting through a second start still saves the 297-byte state.
  EXPECT_EQ(297u, ReadFileText(Data("(ORV)App.kzc")).size());
  EXPECT_EQ(2u, Commands().size());  // -QUIT is no command line to act on
}

// Four second starts race each other; each command line must be logged exactly once.
TEST_F(AppE2E, QuickSuccessionOfSecondStartsLosesNoCommand) {
  AppProcess* first = StartRunning("");
  std::vector<AppProcess*> starts;
  // The first instance, started with no arguments, logs an empty line.
  std::vector<std::string> sent = {""};
  for (int i = 0; i < 4; ++i) {
    starts.push_back(Start("-REMARKS p" + std::to_string(i)));
    sent.push_back("[-REMARKS]<p" + std::to_string(i) + ">");
  }
  for (AppProcess* start : starts) EXPECT_EQ(0, WaitExit(start, 15000));
  std::vector<std::string> taken = WaitForCommands(sent.size());
  // The arrival order is not fixed, so both lists are compared sorted; sent is already in sorted
  // order because "" sorts first and p0 to p3 follow.
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(sent, taken);
  EXPECT_FALSE(FileExists(Data("(ORV)Cmd.kzc")));
  EXPECT_EQ(0, Close(first));
}

// While the instance does not answer, second starts take turns: each waits
// five seconds for it and then withdraws its command line and fails. Once it
// answers again, the starts still waiting get through. Every command line
// arrives exactly once or its start reports failure and leaves nothing.
TEST_F(AppE2E, SecondStartsWhileTheInstanceHangsArriveOnceOrFail) {
  AppProcess* first = StartRunning("");
  ASSERT_EQ(1u, WaitForCommands(1).size());
  // Every thread of the instance is frozen, so it cannot take any hand-off.
  ASSERT_TRUE(SuspendApp(*first, true));
  std::vector<AppProcess*> starts;
  for (int i = 0; i < 3; ++i) starts.push_back(Start("-REMARKS job" + std::to_string(i)));
  // The first start to hold the hand-off gives up after 5 s; then the
  // instance answers again, while the others still wait their turn.
  std::vector<int> codes(3, -1);
  DWORD start = GetTickCount();
  // Polls each start for 20 ms in turn until at least one has ended (fewer than three still at -1)
  // or 20 s have passed. Only then is the instance resumed, so at least one start has already
  // given up.
  while (std::count(codes.begin(), codes.end(), -1) == 3 && GetTickCount() - start < 20000)
    for (int i = 0; i < 3; ++i)
      if (codes[i] == -1) codes[i] = WaitExit(starts[i], 20);
  ASSERT_TRUE(SuspendApp(*first, false));
  for (int i = 0; i < 3; ++i)
    if (codes[i] == -1) codes[i] = WaitExit(starts[i], 20000);
  std::vector<std::string> taken = WaitForCommands(1 + 3);
  int failed = 0;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    std::string line = "[-REMARKS]<job" + std::to_string(i) + ">";
    int arrived = int(std::count(taken.begin(), taken.end(), line));
    // Code 0 means the command line was delivered; 4 means the start withdrew it and failed.
    ASSERT_TRUE(codes[i] == 0 || codes[i] == 4) << codes[i];
    // A successful start's line arrived exactly once; a failed start's line never arrived.
    EXPECT_EQ(codes[i] == 0 ? 1 : 0, arrived);
    failed += codes[i] == 4;
  }
  // At least the first start to give up fails, and at most two fail. With three starts, at least
  // one must get through after the resume.
  EXPECT_GE(failed, 1);
  EXPECT_LE(failed, 2);
  // The instance's own empty line plus one line for each start that succeeded.
  EXPECT_EQ(size_t(1 + 3 - failed), taken.size());
  EXPECT_FALSE(FileExists(Data("(ORV)Cmd.kzc")));
  AppProcess* later = Start("-REMARKS later");
  EXPECT_EQ(0, WaitExit(later, 5000));
  // The hand-off still works after the hang, and its line is the last one logged.
  EXPECT_EQ("[-REMARKS]<later>", WaitForCommands(1 + 3 - failed + 1).back());
  EXPECT_EQ(0, Close(first));
}

// The longest command line the program keeps arrives whole; a longer one is
// refused with a box and an exit code rather than cut.
TEST_F(AppE2E, CommandLineIsCarriedWholeOrRefused) {
  AppProcess* first = StartRunning("");
  ASSERT_EQ(1u, WaitForCommands(1).size());
  // Five words of 200 characters and one that makes 1,039 characters in all
  // (a word over 259 characters would be dropped by the parser).
  std::vector<std::string> words;
  for (char letter = 'a'; letter < 'f'; ++letter) words.push_back(std::string(200, letter));
  // "-REMARKS" is 8 characters and each 200-letter word with its space adds 201. That leaves 1039
  // - 8 - 1005 - 1 = 25 letters for the last word after its space, so the whole line is 1039
  // characters.
  words.push_back(std::string(1039 - 8 - 5 * 201 - 1, 'z'));
  std::string arguments = "-REMARKS";
  std::string expected = "[-REMARKS]";
  for (const std::string& word : words) {
    arguments += " " + word;
    expected += "<" + word + ">";
  }
  ASSERT_EQ(1039u, arguments.size());
  EXPECT_EQ(0, WaitExit(Start(arguments), 5000));
  EXPECT_EQ(expected, WaitForCommands(2).back());

  // One more character, 1040 in all, is refused: the start shows the box and ends with code 5.
  AppProcess* tooLong = Start(arguments + "x");
  ExpectBoxThenExit(tooLong, "Error initializing the application!\nError code 0x0000F01A.", 5);
  // Gives any late delivery time to show up before the log is counted.
  Sleep(200);
  // The refused line did not reach the instance.
  EXPECT_EQ(2u, Commands().size());
  EXPECT_EQ(0, Close(first));
}

// With no instance running, -QUIT must neither create files nor touch the existing state file.
TEST_F(AppE2E, QuitWithoutRunningInstanceWritesNothing) {
  MakeFolders(data_);
  WriteFileText(Data("(ORV)App.kzc"), std::string(297, 'x'));
  std::vector<std::string> before = ListFiles(data_);
  AppProcess* quit = Start("-QUIT");
  EXPECT_EQ(0, WaitExit(quit, 5000));
  EXPECT_EQ(before, ListFiles(data_));
  EXPECT_EQ(std::string(297, 'x'), ReadFileText(Data("(ORV)App.kzc")));
}

// The control message's id is registered by name, so this process and the program get the same id
// for it.
TEST_F(AppE2E, ControlMessageNeedsTheInstanceKeyAndRestartStartsANewInstance) {
  AppProcess* first = StartRunning("-MINIMIZE");
  UINT control = RegisterWindowMessageA("ORVMSG_ORVCONTROL");
  // Two broadcasts the instance must ignore: the restart value with a wrong key, and another value
  // with an arbitrary lParam.
  PostMessageA(HWND_BROADCAST, control, 33798, LPARAM(kInstanceKey ^ 1));
  PostMessageA(HWND_BROADCAST, control, 33797, 12345);
  // After 700 ms the first instance is still running (-1 means timeout).
  EXPECT_EQ(-1, WaitExit(first, 700));
  HWND oldPhantom = FindAppWindow("ORVPhantom", first->dwProcessId, "Brightwarden");
  ASSERT_NE(nullptr, oldPhantom);

  // With the right key, the instance exits with code 0 and a new instance starts.
  PostMessageA(HWND_BROADCAST, control, 33798, LPARAM(kInstanceKey));
  EXPECT_EQ(0, WaitExit(first, 5000));
  HWND phantom = nullptr;
  DWORD owner = 0;
  DWORD start = GetTickCount();
  // Polls for up to 10 s for a window titled Brightwarden owned by a different process, since the
  // old one may still be listed briefly.
  while (GetTickCount() - start < 10000) {
    phantom = FindAppWindow("ORVPhantom", 0, "Brightwarden");
    if (phantom) {
      GetWindowThreadProcessId(phantom, &owner);
      if (owner != first->dwProcessId) break;
    }
    Sleep(20);
  }
  ASSERT_NE(nullptr, phantom);
  EXPECT_NE(first->dwProcessId, owner);
  EXPECT_NE(oldPhantom, phantom);
  AppProcess* quit = Start("-QUIT");
  EXPECT_EQ(0, WaitExit(quit, 5000));
  // The restarted instance may already have ended after -QUIT, in which case OpenProcess fails and
  // the wait is skipped.
  HANDLE restarted = OpenProcess(SYNCHRONIZE, FALSE, owner);
  if (restarted) {
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(restarted, 5000));
    CloseHandle(restarted);
  }
}

// Nothing is saved while the program runs normally, but WM_ENDSESSION saves at once.
TEST_F(AppE2E, EndSessionSavesTheStateAtOnce) {
  AppProcess* app = StartRunning("");
  EXPECT_FALSE(FileExists(Data("(ORV)App.kzc")));
  HWND phantom = FindAppWindow("ORVPhantom", app->dwProcessId);
  ASSERT_NE(nullptr, phantom);
  // SendMessage returns only after the window has handled the message, so the state file must
  // exist as soon as it returns.
  SendMessageA(phantom, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(297u, ReadFileText(Data("(ORV)App.kzc")).size());
  EXPECT_EQ(0, Close(app));
}

TEST_F(AppE2E, MissingOrShortInstallRecordIsReported) {
  // Size 0 deletes the record, and 1000 bytes is too short; both end in the init-error box.
  WriteInstallRecord(0, "", false);
  ExpectBoxThenExit(Start(""), kInitError);
  WriteInstallRecord(1000, data_, false);
  ExpectBoxThenExit(Start(""), kInitError);
  // A refused start does not make the data folder.
  EXPECT_FALSE(FolderExists(data_));
}

// A 1400-byte record works like the default one. A 1326-byte record with the user name appended
// puts the data in a per-user subfolder of the custom folder.
TEST_F(AppE2E, LongerInstallRecordAndAppendedUserName) {
  WriteInstallRecord(1400, data_, false);
  AppProcess* app = StartRunning("");
  EXPECT_TRUE(FolderExists(data_));
  EXPECT_EQ(0, Close(app));

  std::string custom = root_ + "\\custom";
  WriteInstallRecord(1326, custom, true);
  // GetUserNameA counts the buffer in characters, 257 here; if it fails, user stays empty.
  char user[257] = {};
  DWORD length = sizeof(user);
  GetUserNameA(user, &length);
  app = StartRunning("");
  EXPECT_TRUE(FolderExists(custom + "\\" + user));
  EXPECT_TRUE(FileExists(custom + "\\" + user + "\\a.kzc"));
  EXPECT_EQ(0, Close(app));
}

// A file named blocker takes the place of the data folder's parent, so the folder cannot be made.
TEST_F(AppE2E, UnreachableDataFolderShowsThePathAfterOneSecond) {
  WriteFileText(root_ + "\\blocker", "a file where a folder should be");
  std::string folder = root_ + "\\blocker\\data";
  WriteInstallRecord(1326, folder, false);
  AppProcess* app = Start("");
  HWND waiting = WaitForAppWindow("ORVWaitForDataPath", app->dwProcessId, 5000);
  ASSERT_NE(nullptr, waiting);
  // Timing starts when the wait window is found, so the box must appear about one second later;
  // 850 to 1600 ms leaves room for timer and scheduling slack.
  Stopwatch shown;
  HWND box = nullptr;
  while (!box && shown.Ms() < 5000) {
    box = FindBox(app->dwProcessId);
    if (!box) Sleep(10);
  }
  ASSERT_NE(nullptr, box);
  const unsigned long elapsed = shown.Ms();
  EXPECT_GE(elapsed, 850u);
  EXPECT_LE(elapsed, 1600u);
  EXPECT_EQ("Could not access the data path!\n" + folder +
                "\nPlease make sure that this path is accessible or choose a different data "
                "path during setup.",
            BoxText(box));
  PressOk(box);
  EXPECT_EQ(0, WaitExit(app, 5000));
}

// When the system cannot say where the user's application data lives, the
// start stops with the data-path box instead of using a folder at the root
// of the drive.
TEST_F(AppE2E, UnknownApplicationDataFolderIsReported) {
  // Points the user's AppData shell folder at a drive that does not exist, then puts the old value
  // back afterwards.
  const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0,
                                         KEY_QUERY_VALUE | KEY_SET_VALUE, &key));
  char old[MAX_PATH] = {};
  DWORD size = sizeof(old);
  DWORD type = REG_EXPAND_SZ;
  bool had = RegQueryValueExA(key, "AppData", nullptr, &type, reinterpret_cast<BYTE*>(old),
                              &size) == ERROR_SUCCESS;
  const char missing[] = "R:\\no such drive";
  RegSetValueExA(key, "AppData", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(missing),
                 sizeof(missing));
  // With no custom folder in the record, the program uses its default under APPDATA, and the box
  // shows that path unexpanded.
  WriteInstallRecord(1326, "", false);
  ExpectBoxThenExit(Start(""), "Could not access the data path!\n%APPDATA%\\Orvalund\\Brightwarden\n"
                               "Please make sure that this path is accessible or choose a "
                               "different data path during setup.");
  // This runs even when the helper above failed, because an ASSERT inside the helper returns only
  // from the helper.
  if (had)
    RegSetValueExA(key, "AppData", 0, type, reinterpret_cast<const BYTE*>(old), size);
  else
    RegDeleteValueA(key, "AppData");
  RegCloseKey(key);
  // The first two characters of the program folder are its drive, as in "C:", so this checks that
  // nothing was made at that drive's root.
  EXPECT_FALSE(FolderExists(ProgramFolder().substr(0, 2) + "\\Orvalund"));  // its drive's root
}

// With -WAITFORDATAPATH the program keeps waiting instead of raising the box: after 3 s it still
// has no window of the running instance.
TEST_F(AppE2E, WaitForDataPathGoesOnWhenTheFolderAppears) {
  std::string blocker = root_ + "\\blocker";
  WriteFileText(blocker, "x");
  WriteInstallRecord(1326, blocker + "\\data", false);
  AppProcess* app = Start("-WAITFORDATAPATH");
  ASSERT_NE(nullptr, WaitForAppWindow("ORVWaitForDataPath", app->dwProcessId, 5000));
  Sleep(3000);
  EXPECT_EQ(nullptr, FindAppWindow("ORVPhantom", app->dwProcessId));
  // Removing the blocker lets the data folder be made, and the start must go on within 1.5 s.
  DeleteFileA(blocker.c_str());
  DWORD removed = GetTickCount();
  ASSERT_NE(nullptr, WaitForAppWindow("ORVWindow", app->dwProcessId, 5000, "Brightwarden"));
  EXPECT_LT(GetTickCount() - removed, 1500u);
  EXPECT_EQ(nullptr, FindAppWindow("ORVWaitForDataPath", app->dwProcessId));
  EXPECT_EQ(0, Close(app));
}

TEST_F(AppE2E, WaitForDataPathCancelledFromTheTrayMenu) {
  WriteFileText(root_ + "\\blocker", "x");
  WriteInstallRecord(1326, root_ + "\\blocker\\data", false);
  AppProcess* app = Start("-WAITFORDATAPATH");
  HWND waiting = WaitForAppWindow("ORVWaitForDataPath", app->dwProcessId, 5000);
  ASSERT_NE(nullptr, waiting);
  // With WM_RBUTTONDOWN as lParam, this opens a popup menu (#32768 is the system class of menus)
  // in the process. Down then Return picks its entry, and the start must end with code 0.
  PostMessageA(waiting, 33777, 1, WM_RBUTTONDOWN);
  ASSERT_NE(nullptr, WaitForAppWindow("#32768", app->dwProcessId, 5000));
  PostMessageA(waiting, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageA(waiting, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(0, WaitExit(app, 5000));
}

// The default data folder's parent, root_, exists, so the folder is simply made.
TEST_F(AppE2E, MissingFolderWithExistingParentIsCreatedWithoutWaiting) {
  AppProcess* app = Start("");
  bool sawWaitWindow = false;
  DWORD start = GetTickCount();
  // Polls every 2 ms so that even a brief wait window is seen.
  while (!FindAppWindow("ORVWindow", app->dwProcessId) && GetTickCount() - start < 10000) {
    if (FindAppWindow("ORVWaitForDataPath", app->dwProcessId)) sawWaitWindow = true;
    Sleep(2);
  }
  EXPECT_FALSE(sawWaitWindow);
  EXPECT_TRUE(FolderExists(data_));
  EXPECT_EQ(0, Close(app));
}

// --- The staged restore. The archives come from Python's zipfile. ---

std::string Fixture(const char* name) {
  // If BW_E2E_FIXTURES is unset, the prefix is empty and the path becomes "/name".
  const char* folder = getenv("BW_E2E_FIXTURES");
  return HostPathToLocal(std::string(folder ? folder : "") + "/" + name);
}

// Each restore test starts with a 297-byte state, three data files and one file of the user's own
// that no restore may touch.
class RestoreE2E : public AppE2E {
 protected:
  void SetUp() override {
    AppE2E::SetUp();
    WriteOldFiles();
  }

  void WriteOldFiles() {
    MakeFolders(data_ + "\\sub");
    WriteFileText(Data("(ORV)App.kzc"), std::string(297, '\0'));
    WriteFileText(Data("Extra.kzc"), "old extra");
    WriteFileText(Data("old.kzc"), "old file");
    WriteFileText(Data("sub\\old2.kzc"), "old sub file");
    WriteFileText(Data("notes.txt"), "the user's own file");
  }

  void Stage(const char* fixture) {
    // FALSE lets the copy replace an archive staged earlier in the same test.
    ASSERT_TRUE(CopyFileA(Fixture(fixture).c_str(), Data("Brightwarden.OrvalundConfig").c_str(),
                          FALSE))
        << Fixture(fixture);
  }

  void RunOnce() {
    AppProcess* app = StartRunning("");
    EXPECT_EQ(0, Close(app));
  }

  // Every file of the data folder with its bytes, but the application state
  // and the window and bar records, which each run writes anew, and the
  // program's sections and default profiles that a run saves when they are
  // missing.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    // rfind(prefix, 0) == 0 is a starts-with test. Whatever a restore adds or leaves behind
    // appears as an extra entry in the map.
    for (const std::string& name : ListFiles(data_))
      if (name != "(ORV)App.kzc" && name != "(ORV)Win0.kzc" && name.rfind("(ORV)Bar", 0) != 0 &&
          name.rfind("Profile", 0) != 0 && name != "Brightwarden.OrvalundConfig" &&
          name != "Options.kzc" && name != "SysProf.kzc" && name != "CurrentProfile.kzc" &&
          name != "StiEvents.kzc")
        files[name] = ReadFileText(Data(name));
    return files;
  }

  // A restore that fails is told once at start; the program then runs on
  // with the old configuration.
  void RunOnceToldOfFailedRestore(const char* told = "Error restoring data!\nThe configuration "
                                                     "could not be restored; the old "
                                                     "configuration was kept.") {
    AppProcess* app = Start("");
    HWND box = nullptr;
    // The lambda stores the box it finds, so box is set once WaitFor returns true.
    ASSERT_TRUE(WaitFor([&] { return (box = FindBox(app->dwProcessId)) != nullptr; }, 10000))
        << "no box";
    EXPECT_EQ(told, BoxText(box));
    PressOk(box);
    // After OK the program goes on to its main window with the old configuration.
    EXPECT_NE(nullptr, WaitForAppWindow("ORVWindow", app->dwProcessId, 10000, "Brightwarden"));
    EXPECT_EQ(0, Close(app));
  }

  // Nothing restored, nothing left over: the old files byte for byte.
  void ExpectOldFilesKept() {
    const std::map<std::string, std::string> old = {
        {"Extra.kzc", "old extra"}, {"old.kzc", "old file"},
        {"sub\\old2.kzc", "old sub file"}, {"notes.txt", "the user's own file"}};
    EXPECT_EQ(old, Snapshot());
  }
};

// Files the archive names are replaced, other data files are removed along with the archive, and
// the non-data notes.txt stays.
TEST_F(RestoreE2E, ArchiveReplacesTheDataFiles) {
  Stage("restore_ok.OrvalundConfig");
  RunOnce();
  EXPECT_EQ("new extra", ReadFileText(Data("Extra.kzc")));
  EXPECT_EQ("new sub file", ReadFileText(Data("sub\\x.kzc")));
  EXPECT_FALSE(FileExists(Data("old.kzc")));
  EXPECT_FALSE(FileExists(Data("sub\\old2.kzc")));
  EXPECT_FALSE(FileExists(Data("Brightwarden.OrvalundConfig")));
  EXPECT_EQ("the user's own file", ReadFileText(Data("notes.txt")));
}

TEST_F(RestoreE2E, ReadOnlyArchiveIsAppliedOnce) {
  Stage("restore_ok.OrvalundConfig");
  // The archive is still removed even when it is read-only, so the second run does not apply it
  // again and keeps the change made since.
  SetFileAttributesA(Data("Brightwarden.OrvalundConfig").c_str(), FILE_ATTRIBUTE_READONLY);
  RunOnce();
  EXPECT_EQ("new extra", ReadFileText(Data("Extra.kzc")));
  EXPECT_FALSE(FileExists(Data("Brightwarden.OrvalundConfig")));
  WriteFileText(Data("Extra.kzc"), "changed since");
  RunOnce();
  EXPECT_EQ("changed since", ReadFileText(Data("Extra.kzc")));
  EXPECT_EQ((std::vector<std::string>{"(ORV)App.kzc", "(ORV)Bar5000.kzc", "(ORV)Bar5010.kzc",
                                      "(ORV)Bar5020.kzc", "(ORV)Bar5030.kzc", "(ORV)Win0.kzc",
                                      "CurrentProfile.kzc", "Extra.kzc", "Options.kzc",
                                      "Profile0.kzc", "Profile1.kzc", "Profile2.kzc",
                                      "StiEvents.kzc", "SysProf.kzc", "notes.txt", "sub\\x.kzc"}),
            ListFiles(data_));
}

TEST_F(RestoreE2E, LockedArchiveWaitsForALaterStart) {
  Stage("restore_ok.OrvalundConfig");
  // Without FILE_SHARE_DELETE, the program can neither delete nor rename the archive. The restore
  // waits with no box: a box would make Close fail.
  HANDLE lock = CreateFileA(Data("Brightwarden.OrvalundConfig").c_str(), GENERIC_READ,
                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, lock);
  RunOnce();
  CloseHandle(lock);
  ExpectOldFilesKept();
  EXPECT_TRUE(FileExists(Data("Brightwarden.OrvalundConfig")));
  RunOnce();
  EXPECT_EQ("new extra", ReadFileText(Data("Extra.kzc")));
  EXPECT_FALSE(FileExists(Data("Brightwarden.OrvalundConfig")));
}

// A data file another program holds open cannot be replaced: the restore
// is undone whole and the archive is used up.
TEST_F(RestoreE2E, LockedDataFileKeepsTheOldConfiguration) {
  Stage("restore_ok.OrvalundConfig");
  // The same kind of lock on an old data file that the restore must remove.
  HANDLE lock = CreateFileA(Data("sub\\old2.kzc").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, lock);
  RunOnceToldOfFailedRestore();
  CloseHandle(lock);
  ExpectOldFilesKept();
}

// The data folder on a small drive (Q:, a tmpfs that run_e2e.sh maps) with
// 32 KiB left: the restored files do not fit, and the old configuration
// stays whole.
TEST_F(RestoreE2E, FullDiskKeepsTheOldConfiguration) {
  // The runner states in diskfull.txt either "skip=" with a reason or the drive it prepared.
  std::string state = ReadFileText(TestOutputPath("diskfull.txt"));
  if (state.rfind("skip=", 0) == 0) GTEST_SKIP() << state.substr(5);
  ASSERT_EQ("drive=Q:\n", state);
  DeleteFileA("Q:\\filler");
  // data_ is redirected so that Data() and the old files point to the small drive.
  data_ = "Q:\\data";
  RemoveTree(data_);
  WriteOldFiles();
  WriteInstallRecord(1326, data_, false);
  Stage("restore_big.OrvalundConfig");
  ULARGE_INTEGER free;
  ASSERT_TRUE(GetDiskFreeSpaceExA("Q:\\", &free, nullptr, nullptr));
  ASSERT_GT(free.QuadPart, 64u * 1024);
  // Fills the drive to leave 32 KiB: with 1 MiB free, the filler is 1,048,576 - 32,768 = 1,015,808
  // bytes.
  WriteFileText("Q:\\filler", std::string(size_t(free.QuadPart - 32 * 1024), '\0'));
  RunOnceToldOfFailedRestore();
  ExpectOldFilesKept();
  EXPECT_FALSE(FileExists(Data("Brightwarden.OrvalundConfig")));
  DeleteFileA("Q:\\filler");
  RemoveTree(data_);
}

// An archive staged while the program runs is applied by the start that the restart message
// causes.
TEST_F(RestoreE2E, RestartAppliesARestoreStagedWhileRunning) {
  AppProcess* first = StartRunning("");
  Stage("restore_ok.OrvalundConfig");
  HWND phantom = FindAppWindow("ORVPhantom", first->dwProcessId);
  ASSERT_NE(nullptr, phantom);
  PostMessageA(phantom, RegisterWindowMessageA("ORVMSG_ORVCONTROL"), 33798, LPARAM(kInstanceKey));
  EXPECT_EQ(0, WaitExit(first, 5000));
  DWORD start = GetTickCount();
  // Waits up to 10 s for the restarted instance to use up the archive.
  while (FileExists(Data("Brightwarden.OrvalundConfig")) && GetTickCount() - start < 10000)
    Sleep(20);
  HWND restarted = WaitForAppWindow("ORVPhantom", 0, 10000, "Brightwarden");
  ASSERT_NE(nullptr, restarted);
  EXPECT_EQ("new extra", ReadFileText(Data("Extra.kzc")));
  EXPECT_FALSE(FileExists(Data("old.kzc")));
  AppProcess* quit = Start("-QUIT");
  EXPECT_EQ(0, WaitExit(quit, 5000));
  DWORD owner = 0;
  GetWindowThreadProcessId(restarted, &owner);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, owner);
  if (process) {
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 5000));
    CloseHandle(process);
  }
}

TEST_F(RestoreE2E, KeepListSparesTheFilesItNames) {
  // This fixture names old.kzc to keep, so it stays while the unnamed old2.kzc goes.
  Stage("restore_keep.OrvalundConfig");
  RunOnce();
  EXPECT_EQ("old file", ReadFileText(Data("old.kzc")));
  EXPECT_EQ("new extra", ReadFileText(Data("Extra.kzc")));
  EXPECT_FALSE(FileExists(Data("sub\\old2.kzc")));
}

TEST_F(RestoreE2E, DamagedArchivesLeaveTheOldFiles) {
  // Each fixture is reported and used up, and the old files are still whole, so the next fixture
  // starts from the same state.
  for (const char* fixture : {"restore_truncated.OrvalundConfig", "restore_flipped.OrvalundConfig",
                              "restore_noproduct.OrvalundConfig"}) {
    SCOPED_TRACE(fixture);
    Stage(fixture);
    RunOnceToldOfFailedRestore();
    ExpectOldFilesKept();
    EXPECT_FALSE(FileExists(Data("Brightwarden.OrvalundConfig")));
  }
}

TEST_F(RestoreE2E, EntryNamesCannotLeaveTheDataFolder) {
  Stage("restore_evil.OrvalundConfig");
  RunOnceToldOfFailedRestore();
  Stage("restore_dots.OrvalundConfig");
  RunOnceToldOfFailedRestore();
  ExpectOldFilesKept();
  // Entries that aim outside the data folder must not appear beside it or in the output folder.
  for (const char* evil : {"\\evil3.kzc", "\\evil4.kzc", "\\evil5.kzc"})
    EXPECT_FALSE(FileExists(root_ + evil)) << evil;
  EXPECT_FALSE(FileExists(root_ + "\\evil.kzc"));
  EXPECT_FALSE(FileExists(TestOutputDir() + "\\evil.kzc"));
  EXPECT_FALSE(FileExists(Data("Brightwarden.OrvalundConfig")));
}

// A start killed just after the first old file went aside (as a power loss
// would cut it): the next start puts the old configuration back and says
// so, once, and nothing of the restore is left.
TEST_F(RestoreE2E, InterruptedRestoreEndsInTheOldConfiguration) {
  Stage("restore_ok.OrvalundConfig");
  // Set only around this Start, so only this process inherits it; it must die with code 9.
  SetEnvironmentVariableA("BW_KILL_RESTORE", "1");
  AppProcess* killed = Start("");
  SetEnvironmentVariableA("BW_KILL_RESTORE", nullptr);
  ASSERT_EQ(9, WaitExit(killed, 10000));
  const auto leftOver = [&] {
    std::vector<std::string> left;
    for (const std::string& name : ListFiles(data_))
      for (const char* suffix : {"_old", "_tmp", ".applied", ".journal"})
        if (name.size() > strlen(suffix) &&
            name.compare(name.size() - strlen(suffix), std::string::npos, suffix) == 0)
          left.push_back(name);
    return left;
  };
  const std::vector<std::string> cut = leftOver();
  ASSERT_EQ(1, std::count_if(cut.begin(), cut.end(), [](const std::string& name) {
              // Every name in cut is longer than its suffix, and every suffix is at least 4
              // characters, so size() - 4 cannot underflow.
              return name.compare(name.size() - 4, 4, "_old") == 0;
            })) << "the start did not stop with one file aside";

  RunOnceToldOfFailedRestore(
      "Error restoring data!\nThe last restore of the configuration did not end; the old "
      "configuration was put back.");
  ExpectOldFilesKept();
  EXPECT_EQ(std::vector<std::string>(), leftOver());
  EXPECT_FALSE(FileExists(Data("Brightwarden.OrvalundConfig")));
  // The put-back is reported once: a later start shows no box.
  AppProcess* again = StartRunning("");
  EXPECT_EQ(nullptr, FindBox(again->dwProcessId));
  EXPECT_EQ(0, Close(again));
}

TEST_F(RestoreE2E, ResetRemovesTheDataFilesOnly) {
  // A reset archive removes the data files but leaves notes.txt.
  Stage("reset.OrvalundConfig");
  RunOnce();
  EXPECT_FALSE(FileExists(Data("Extra.kzc")));
  EXPECT_FALSE(FileExists(Data("old.kzc")));
  EXPECT_FALSE(FileExists(Data("sub\\old2.kzc")));
  EXPECT_EQ("the user's own file", ReadFileText(Data("notes.txt")));
}

TEST_F(RestoreE2E, SecondStartWhileRunningLeavesTheArchiveForLater) {
  AppProcess* first = StartRunning("");
  Stage("restore_ok.OrvalundConfig");
  // A second start only hands over its command line; the archive waits for a later start.
  AppProcess* second = Start("-REMARKS x");
  EXPECT_EQ(0, WaitExit(second, 5000));
  ExpectOldFilesKept();
  EXPECT_TRUE(FileExists(Data("Brightwarden.OrvalundConfig")));
  EXPECT_EQ(0, Close(first));
}

}  // namespace
