// The about box through Brightwarden.exe, as a user meets it (Ctrl+F1): its
// links, and the configuration's backup, restore, reset and dated archive.
// Input is real (xdotool) where focus, cursor and tooltips matter; buttons
// are pressed with their commands. config_oracle.py (zipfile, unzip -t,
// struct) reads what the program wrote and writes the archive settings it
// starts with. Each test has its own data folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/app_driver_win.h"
#include "tests/support/recording_browser_win.h"
#include "tests/support/test_paths.h"

namespace {

enum : int {
  kHeading = 50108, kRestore = 50111, kBackup = 50112, kReset = 50113, kWebLink = 50116,
  kLine = 50120, kProgramLink = 50132, kDataLink = 50133, kArchive = 50140, kArchiveNow = 50141,
  kAutomatic = 50142, kInterval = 50143, kFolder = 50144, kCopies = 50146, kUpdate = 50147,
  kFileName = 1148,
};
const char kOverwrite[] =
    "Warning: your current configuration will be overwritten!\nDo you want to continue?";
const char kRestart[] =
    "The program must be restarted to apply the changes.\nClick OK to restart the program now.";
const int64_t kDay = 86400;
using Match = std::function<bool(HWND)>;

struct Search {
  DWORD processId;
  const char* className;
  const Match* match;
  HWND found;
};

BOOL CALLBACK SearchShown(HWND window, LPARAM lParam) {
  Search* search = reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char name[32] = {};
  GetClassNameA(window, name, sizeof(name));
  if (process != search->processId || strcmp(name, search->className) != 0 ||
      !IsWindowVisible(window) || !(*search->match)(window))
    return TRUE;
  search->found = window;
  return FALSE;
}

// A shown window of the process and class that `match` accepts, waited for.
HWND WaitShown(DWORD processId, const Match& match, DWORD milliseconds = 10000,
               const char* className = "#32770") {
  Search search = {processId, className, &match, nullptr};
  WaitFor([&] { return !EnumWindows(SearchShown, LPARAM(&search)); }, milliseconds);
  return search.found;
}

bool Has(HWND dialog, int id) { return GetDlgItem(dialog, id) != nullptr; }
// The framework's message box (the about box has a heading too).
bool IsMessageBox(HWND dialog) { return Has(dialog, kHeading) && !Has(dialog, kProgramLink); }

std::string ItemText(HWND dialog, int id) {
  char text[1024] = {};
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}

void Press(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

// The pointer to the window's centre, then the xdotool steps that follow.
void Mouse(HWND window, const std::string& then = "") {
  RECT rect;
  GetWindowRect(window, &rect);
  ASSERT_TRUE(Xdotool("mousemove " + CentreText(rect) + then));
}

std::string Fixture(const char* name) {
  const char* folder = getenv("BW_E2E_FIXTURES");
  return HostPathToLocal(std::string(folder ? folder : "") + "/" + name);
}

// "yyyy.mm.dd" of the local date, as the program names today's copy.
std::string Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  snprintf(text, sizeof(text), "%04d.%02d.%02d", now.wYear, now.wMonth, now.wDay);
  return text;
}

// Every file below the folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : ListFiles(folder))
    files[name] = ReadFileText(folder + "\\" + name);
  return files;
}

size_t Lines(const std::string& path) {
  std::string text = ReadFileText(path);
  return text == "<missing>" ? 0 : size_t(std::count(text.begin(), text.end(), '\n'));
}

// What the X server shows as the cursor (cursor_image.py): handles are each
// Wine process's own, so the pictures are compared.
std::string CursorPicture() {
  const std::string file = TestOutputPath("cursor.txt");
  DeleteFileA(file.c_str());
  RunUnix("/usr/bin/python3 " + UnixArg(TestSourcePath("app/about/cursor_image.py")) + " " +
          UnixArg(file));
  std::string picture = ReadFileText(file);
  return picture == "<missing>" ? "" : picture;
}

LRESULT CALLBACK HandProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

// A window of the test's own with the system's hand as its cursor, on a
// thread that answers the mouse.
class CHandWindow {
 public:
  CHandWindow() {
    thread_ = std::thread([this] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = HandProc;
      wc.hCursor = LoadCursorA(nullptr, IDC_HAND);
      wc.lpszClassName = "AboutTestHand";
      RegisterClassA(&wc);
      window_ = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "hand", WS_POPUP | WS_VISIBLE, 0,
                                0, 80, 60, nullptr, nullptr, nullptr, nullptr);
      MSG message;
      while (window_.load() && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
      if (HWND window = window_.load()) DestroyWindow(window);
    });
    WaitFor([&] { return window_.load() != nullptr; }, 5000);
  }
  ~CHandWindow() {
    if (HWND window = window_.load()) PostMessageA(window, WM_CLOSE, 0, 0);
    thread_.join();
  }
  HWND Get() const { return window_; }

 private:
  std::thread thread_;
  std::atomic<HWND> window_{nullptr};
};

class AboutE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool installed = false;
    if (!installed) InstallProgram();
    installed = true;
    root_ = TestOutputPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
    data_ = root_ + "\\data";
    archive_ = root_ + "\\archive";
    RemoveTree(root_);
    MakeFolders(data_);
    WriteInstallRecord(1326, data_, false);
  }
  void TearDown() override {
    for (AppProcess& app : apps_) KillApp(&app);
  }

  std::string Data(const std::string& name) const { return data_ + "\\" + name; }
  std::string TodaysCopy() const { return archive_ + "\\Brightwarden-" + Today() + ".OrvalundConfig"; }
  DWORD Pid() const { return apps_.back().dwProcessId; }

  // Waits for the main window of `processId` (0: of any process but
  // `other`); that program is the one the test drives from then on.
  void WaitForMain(DWORD processId, DWORD other = 0) {
    HWND main = nullptr;
    DWORD owner = 0;
    ASSERT_TRUE(WaitFor([&] {
      main = FindAppWindow("ORVWindow", processId, "Brightwarden");
      GetWindowThreadProcessId(main, &owner);
      return main && owner != other && IsWindowVisible(main);
    }, 20000)) << "no main window";
    if (owner != Pid()) apps_.push_back({OpenProcess(PROCESS_ALL_ACCESS, FALSE, owner), owner});
  }
  void Start() {
    apps_.push_back(StartApp(""));
    WaitForMain(Pid());
  }
  // The restart ends the program and starts it again.
  void ExpectRestart() {
    const DWORD before = Pid();
    EXPECT_EQ(0, WaitExit(&apps_.back(), 15000, true));
    WaitForMain(0, before);
  }
  void Quit() {
    AppProcess quit = StartApp("-QUIT");
    EXPECT_EQ(0, WaitExit(&quit, 10000));
    EXPECT_EQ(0, WaitExit(&apps_.back(), 15000));
  }

  // Ctrl+F1 on the main window. A box that just closed leaves the program
  // modal for a moment longer, and the key is refused: it is pressed again.
  HWND OpenAbout() {
    HWND about = nullptr;
    for (int attempt = 0; attempt < 3 && !about; ++attempt) {
      HWND main = FindAppWindow("ORVWindow", Pid(), "Brightwarden");
      EXPECT_TRUE(WaitProgramIdle(main));
      EXPECT_TRUE(PressKeys(main, "ctrl+F1"));
      about = WaitShown(Pid(), [](HWND d) { return Has(d, kProgramLink); }, 3000);
    }
    EXPECT_NE(nullptr, about) << "Ctrl+F1 showed no about box";
    return about;
  }

  // The message box's text, answered with `button` and gone.
  std::string TakeBox(int button = IDOK) {
    HWND box = WaitShown(Pid(), IsMessageBox);
    if (!box) return "<no box>";
    std::string text = BoxText(box);
    PostMessageA(box, WM_COMMAND, button, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(box); }, 5000));
    return text;
  }

  // The path into the common file dialog's name field and OK; with
  // `replace`, the dialog's question about an existing file is answered Yes.
  void AnswerFileDialog(const std::string& path, bool replace = false) {
    HWND dialog = WaitShown(Pid(), [](HWND d) { return Has(d, kFileName); });
    ASSERT_NE(nullptr, dialog) << "no file dialog";
    SetDlgItemTextA(dialog, kFileName, path.c_str());
    PressOk(dialog);
    if (replace) {
      HWND question = WaitShown(Pid(), [&](HWND d) { return d != dialog && Has(d, IDYES); });
      ASSERT_NE(nullptr, question) << "the file dialog did not ask before replacing";
      PostMessageA(question, WM_COMMAND, IDYES, 0);
    }
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000)) << "the file dialog stayed";
  }

  // config_oracle.py; false, with its reasons in the test's output, when it
  // found a fault.
  bool Oracle(const std::string& arguments) {
    const std::string report = root_ + "\\oracle.txt";
    bool ok = RunUnix("/usr/bin/python3 " + Host(TestSourcePath("app/about/config_oracle.py")) +
                      " --report=" + Host(report) + " " + arguments);
    if (!ok) ADD_FAILURE() << arguments << ":\n" << ReadFileText(report);
    return ok;
  }
  // A path as one argument of a Unix command line (quoted: it may hold blanks).
  static std::string Host(const std::string& path) { return UnixArg(path); }

  std::deque<AppProcess> apps_;
  std::string root_, data_, archive_;
};

TEST_F(AboutE2E, BackupRestoreAndResetThroughTheAboutBox) {
  MakeFolders(data_ + "\\sub");
  WriteFileText(Data("sub\\x.kzc"), "as backed up");
  WriteFileText(Data("x.kzc_tmp"), "half a write");
  WriteFileText(Data("notes.txt"), "the user's own file");
  Start();
  HWND about = OpenAbout();
  ASSERT_NE(nullptr, about);
  const std::string backup = root_ + "\\saved.OrvalundConfig";
  // 70 MB of data files: more than a restore takes, so no backup is written
  // and the box says how much the configuration holds.
  WriteFileText(Data("big.kzc"), std::string(size_t(70) << 20, 'b'));
  Press(about, kBackup);
  AnswerFileDialog(backup);
  const std::string tooLarge = TakeBox();
  EXPECT_EQ(0u, tooLarge.find("The configuration is too large to be backed up!")) << tooLarge;
  EXPECT_NE(std::string::npos, tooLarge.find(" hold 70.0 MB; a backup holds at most 9999 files "
                                             "and 64.0 MB.")) << tooLarge;
  EXPECT_FALSE(FileExists(backup));
  EXPECT_FALSE(FileExists(backup + "_tmp"));
  ASSERT_TRUE(DeleteFileA(Data("big.kzc").c_str()));

  Press(about, kBackup);
  AnswerFileDialog(backup);
  EXPECT_EQ("Data backed up successfully!", TakeBox());
  EXPECT_TRUE(Oracle("backup " + Host(backup) + " " + Host(data_)));
  // Not where the next start would take it for a restore.
  Press(about, kBackup);
  AnswerFileDialog(Data("Brightwarden.OrvalundConfig"));
  EXPECT_EQ("Configuration file error!", TakeBox());
  EXPECT_FALSE(FileExists(Data("Brightwarden.OrvalundConfig")));

  WriteFileText(Data("sub\\x.kzc"), "changed since");
  WriteFileText(Data("new.kzc"), "new since");
  // Another product's archive, a damaged one, one whose names climb out of
  // the data folder with "..." and one that names a file twice are refused
  // before anything is staged: not a file of the test's folder changes, in
  // the data folder or beside it, and the program runs on.
  const std::pair<const char*, const char*> refused[] = {
      {"restore_otherprod.OrvalundConfig", "Wrong product!"},
      {"restore_flipped.OrvalundConfig", "Configuration file error!"},
      {"restore_dots.OrvalundConfig", "Configuration file error!"},
      {"restore_duplicate.OrvalundConfig", "Configuration file error!"}};
  const std::map<std::string, std::string> before = Snapshot(root_);
  for (const auto& archive : refused) {
    Press(about, kRestore);
    AnswerFileDialog(Fixture(archive.first));
    EXPECT_EQ(archive.second, TakeBox()) << archive.first;
    EXPECT_TRUE(before == Snapshot(root_)) << archive.first << " changed a file";
  }
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(apps_.back().hProcess, 0));

  Press(about, kRestore);
  AnswerFileDialog(backup);
  EXPECT_EQ(kOverwrite, TakeBox(IDYES));
  EXPECT_EQ(std::string("Data restored successfully!\n") + kRestart, TakeBox(IDOK));
  ExpectRestart();
  EXPECT_EQ("as backed up", ReadFileText(Data("sub\\x.kzc")));
  EXPECT_FALSE(FileExists(Data("new.kzc")));

  about = OpenAbout();
  ASSERT_NE(nullptr, about);
  Press(about, kReset);
  EXPECT_EQ(kOverwrite, TakeBox(IDYES));
  EXPECT_EQ(std::string("Data reset successfully!\n") + kRestart, TakeBox(IDOK));
  ExpectRestart();
  Quit();
  // Not one data file of the old runs: the first-run files and the user's
  // are gone, the profiles are the three a first start makes.
  for (const char* old : {"sub\\x.kzc", "a.kzc", "sub\\b.kzc", "Profile3.kzc"})
    EXPECT_FALSE(FileExists(Data(old))) << old;
  for (const char* fresh : {"Profile0.kzc", "Profile1.kzc", "Profile2.kzc"})
    EXPECT_TRUE(FileExists(Data(fresh))) << fresh;
  EXPECT_EQ("the user's own file", ReadFileText(Data("notes.txt")));
}

// The data folder stays where it is; the backup goes to the small drive Q:
// (a tmpfs that run_e2e.sh maps), which is full when the second one is made.
TEST_F(AboutE2E, FailedBackupKeepsTheEarlierFile) {
  std::string state = ReadFileText(TestOutputPath("diskfull.txt"));
  if (state.rfind("skip=", 0) == 0) GTEST_SKIP() << state.substr(5);
  ASSERT_EQ("drive=Q:\n", state);
  const std::string target = "Q:\\saved.OrvalundConfig";
  DeleteFileA("Q:\\filler");
  DeleteFileA(target.c_str());
  Start();
  HWND about = OpenAbout();
  ASSERT_NE(nullptr, about);
  Press(about, kBackup);
  AnswerFileDialog(target);
  ASSERT_EQ("Data backed up successfully!", TakeBox());
  const std::string earlier = ReadFileText(target);
  ULARGE_INTEGER free;
  ASSERT_TRUE(GetDiskFreeSpaceExA("Q:\\", &free, nullptr, nullptr));
  WriteFileText("Q:\\filler", std::string(size_t(free.QuadPart), '\0'));
  ASSERT_TRUE(GetDiskFreeSpaceExA("Q:\\", &free, nullptr, nullptr));
  ASSERT_LT(free.QuadPart, earlier.size());

  Press(about, kBackup);
  AnswerFileDialog(target, true);
  EXPECT_EQ("Configuration file error!", TakeBox());
  EXPECT_TRUE(earlier == ReadFileText(target)) << "the earlier backup changed";
  EXPECT_FALSE(FileExists(target + "_tmp"));
  DeleteFileA("Q:\\filler");
  DeleteFileA(target.c_str());
}

TEST_F(AboutE2E, DatedCopiesFollowTheInterval) {
  ASSERT_TRUE(Oracle("seed-copies " + Host(archive_) + " " + Today()));
  const std::string record = Data("(ORV)Archive.kzc");
  auto writeRecord = [&](int64_t secondsAgo) {
    return Oracle("record " + Host(record) + " " + Host(archive_) + " 1 " +
                  std::to_string(secondsAgo) + " 14 30");
  };
  // A minute short of the interval: the start and the exit leave all as it
  // was (an archive would have been waited for at exit). The daily checks
  // run after the first paint; the start's trace, written once its last
  // idle step is done, shows that they ran before the program is quit.
  ASSERT_TRUE(writeRecord(14 * kDay - 60));
  const std::string stored = ReadFileText(record);
  const std::vector<std::string> seeded = ListFiles(archive_);
  const std::string trace = root_ + "\\start-trace.txt";
  SetEnvironmentVariableA("BW_START_TRACE", trace.c_str());
  Start();
  SetEnvironmentVariableA("BW_START_TRACE", nullptr);
  const auto dailyChecksRan = [&] {
    return ReadFileText(trace).find("\ndaily-jobs ") != std::string::npos;
  };
  EXPECT_TRUE(WaitFor(dailyChecksRan, 20000)) << "the daily checks did not run: "
                                              << ReadFileText(trace);
  Quit();
  EXPECT_EQ(seeded, ListFiles(archive_));
  EXPECT_EQ(stored, ReadFileText(record));

  // A second past it: today's copy, and the two oldest of 31 copies go.
  ASSERT_TRUE(writeRecord(14 * kDay + 1));
  Start();
  EXPECT_TRUE(WaitFor([&] {
    return FileExists(TodaysCopy()) && ListFiles(archive_).size() == seeded.size() - 1;
  }, 20000)) << ListFiles(archive_).size() << " files";
  EXPECT_TRUE(Oracle("check-copies " + Host(archive_) + " " + Today()));
  EXPECT_TRUE(Oracle("check-record " + Host(record) + " enabled=1 interval=14 copies=30 last=today"
                     " folder=" + Host(archive_)));
}

TEST_F(AboutE2E, ArchiveDialogKeepsItsLimitsAndArchivesNow) {
  MakeFolders(archive_);
  Start();
  HWND about = OpenAbout();
  ASSERT_NE(nullptr, about);
  const std::string record = Host(Data("(ORV)Archive.kzc"));
  const Match isArchiveDialog = [](HWND d) { return Has(d, kArchiveNow); };
  Press(about, kArchive);
  HWND dialog = WaitShown(Pid(), isArchiveDialog);
  ASSERT_NE(nullptr, dialog);
  SetDlgItemTextA(dialog, kInterval, "20000");
  SetDlgItemTextA(dialog, kCopies, "0");
  SetDlgItemTextA(dialog, kFolder, archive_.c_str());
  Press(dialog, IDOK);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000));
  EXPECT_TRUE(Oracle("check-record " + record + " enabled=0 interval=9999 copies=1 last=0 folder=" +
                     Host(archive_)));

  Press(about, kArchive);
  dialog = WaitShown(Pid(), isArchiveDialog);
  ASSERT_NE(nullptr, dialog);
  PostMessageA(GetDlgItem(dialog, kAutomatic), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(dialog, kInterval)) != FALSE; },
                      5000));
  SetDlgItemTextA(dialog, kInterval, "");
  SetDlgItemTextA(dialog, kFolder, "");
  Press(dialog, IDOK);
  EXPECT_EQ("Please enter a valid path!", TakeBox());
  EXPECT_TRUE(IsWindowVisible(dialog));
  SetDlgItemTextA(dialog, kFolder, archive_.c_str());
  Press(dialog, kArchiveNow);
  EXPECT_EQ("Archiving finished successfully!", TakeBox());
  EXPECT_TRUE(FileExists(TodaysCopy()));
  Press(dialog, IDOK);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000));
  EXPECT_TRUE(Oracle("check-record " + record + " enabled=1 interval=1 copies=1 last=today folder=" +
                     Host(archive_)));
}

TEST_F(AboutE2E, AboutBoxShowsTheFoldersAsLinks) {
  const std::string log = TestOutputPath("browser.log");
  DeleteFileA(log.c_str());
  CRecordingBrowser browser;
  ASSERT_TRUE(browser.Ready());
  Start();
  HWND about = OpenAbout();
  ASSERT_NE(nullptr, about);
  char title[64] = {};
  GetWindowTextA(about, title, sizeof(title));
  EXPECT_STREQ("Brightwarden", title);
  EXPECT_EQ("Brightwarden v1.0.0", ItemText(about, kHeading));
  EXPECT_EQ(ProgramFolder(), ItemText(about, kProgramLink));
  EXPECT_EQ(data_, ItemText(about, kDataLink));

  // Space opens only the focused link: not before the click, once after it.
  HWND web = GetDlgItem(about, kWebLink);
  PostMessageA(web, WM_KEYDOWN, VK_SPACE, 0);
  Mouse(web, " click 1");
  EXPECT_TRUE(WaitFor([&] { return Lines(log) == 1; }, 20000)) << ReadFileText(log);
  // The browser that the click started may have taken the X focus.
  EXPECT_TRUE(RunXdotoolFocused(about, "key space"));
  EXPECT_TRUE(WaitFor([&] { return Lines(log) == 2; }, 20000)) << ReadFileText(log);
  EXPECT_EQ("https://brightwarden.example.org/\nhttps://brightwarden.example.org/\n",
            ReadFileText(log));

  // Over the link the X server shows the hand that a window of the test's
  // own shows, not the arrow of the box around it; after a moment, the tip.
  CHandWindow hand;
  ASSERT_NE(nullptr, hand.Get());
  std::string handPicture;
  Mouse(hand.Get());
  ASSERT_TRUE(WaitFor([&] { return !(handPicture = CursorPicture()).empty(); }, 5000));
  Mouse(GetDlgItem(about, kLine));
  ASSERT_TRUE(WaitFor([&] { return CursorPicture() != handPicture; }, 5000)) << "no arrow";
  Mouse(web);
  EXPECT_TRUE(WaitFor([&] { return CursorPicture() == handPicture; }, 5000))
      << "no hand over the link";
  EXPECT_NE(nullptr, WaitShown(Pid(), [](HWND) { return true; }, 5000, "tooltips_class32"))
      << "no tooltip over the link";

  // The data folder opens in Wine's file manager.
  Mouse(GetDlgItem(about, kDataLink), " click 1");
  HWND files = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (files = FindWindowA("ExplorerWClass", "data")) != nullptr; },
                      20000));
  if (files) PostMessageA(files, WM_CLOSE, 0, 0);

  Press(about, kUpdate);
  HWND update = WaitShown(Pid(), [](HWND d) { return Has(d, 50135); });
  ASSERT_NE(nullptr, update) << "no update dialog";
  Press(update, IDCANCEL);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(update); }, 5000));
  EXPECT_EQ(2u, Lines(log));

  // Thirty boxes later the links still work and the program answers.
  for (int i = 0; i < 30; ++i) {
    Press(about, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(about); }, 5000)) << i;
    about = OpenAbout();
    ASSERT_NE(nullptr, about) << i;
  }
  Mouse(GetDlgItem(about, kWebLink), " click 1");
  EXPECT_TRUE(WaitFor([&] { return Lines(log) == 3; }, 20000)) << ReadFileText(log);
  DWORD_PTR answer = 0;
  EXPECT_NE(0, SendMessageTimeoutA(about, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
  Press(about, IDOK);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(about); }, 5000));
}

}  // namespace
