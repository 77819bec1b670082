// Scanning as Brightwarden.exe does it, in a Wine prefix of the test's own
// with the test data source beside Wine's camera source: a stored profile
// run by -EXECUTE, File > Scan with real input, the sources' failures read
// from the program's boxes, and the Scan command's state at start-up. Pages
// are checked against the source's pattern on the clipboard here, saved
// files with PIL (scanning_oracle.py).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/records/program_records.h"
#include "app/records/settings_store.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/app/profiles/profile_test_records.h"
#include "tests/app/scanning/source_double_win.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kPageW = 60, kPageH = 40;
constexpr int kFileMenu = 4000, kScanCommand = 3510, kOpenCommand = 3470;
const char kSourceText[] = "The image could not be acquired!\nUnable to access the Twain Data Source.";
const char kMemoryText[] = "The image could not be acquired!\nNot enough memory.";

std::string Title(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

RECT ItemRect(HWND parent, int id) {
  for (const AppItem& item : AppItemsOf(parent))
    if (item.id == id) return item.rect;
  return RECT{};
}

// An enabled entry writes its label in black, a disabled one in grey, both
// on the popup's light ground; a popup not painted yet is all black and
// shows neither.
bool EntryEnabled(HWND popup, int id) {
  const RECT r = ItemRect(popup, id);
  HDC screen = GetDC(nullptr);
  int dark = 0, light = 0, all = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left + 2 * (r.bottom - r.top); x < r.right; ++x) {
      const COLORREF c = GetPixel(screen, x, y);
      dark += GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80;
      light += GetRValue(c) > 160 && GetGValue(c) > 160 && GetBValue(c) > 160;
      ++all;
    }
  ReleaseDC(nullptr, screen);
  return dark >= 10 && light * 2 >= all;
}

// Which page of the source's pattern the clipboard holds (0: none of them).
int ClipboardPage() {
  int page = 0;
  if (!OpenClipboard(nullptr)) return page;
  HANDLE data = GetClipboardData(CF_DIB);
  const auto* h = data ? static_cast<const BITMAPINFOHEADER*>(GlobalLock(data)) : nullptr;
  if (h && h->biWidth == kPageW && h->biHeight == kPageH && h->biBitCount == 8) {
    const RGBQUAD* palette = reinterpret_cast<const RGBQUAD*>(h + 1);
    const BYTE* bits = reinterpret_cast<const BYTE*>(palette + (h->biClrUsed ? h->biClrUsed : 256));
    for (int k = 1; k <= 3 && page == 0; ++k) {
      bool same = true;
      for (int y = 0; y < kPageH; ++y)
        for (int x = 0; x < kPageW; ++x)
          same = same && palette[bits[(kPageH - 1 - y) * ((kPageW + 3) & ~3) + x]].rgbRed ==
                             DoublePattern(k, x, y);
      if (same) page = k;
    }
  }
  if (h) GlobalUnlock(data);
  CloseClipboard();
  return page;
}

class ScanningE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool installed = false;
    if (!installed) {
      InstallProgram();
      CopyFileA("C:\\windows\\twain_64\\gphoto2.ds", TestOutputPath("gphoto2.ds").c_str(), FALSE);
    }
    installed = true;
    // Both sources in place, and the records as a new user has them.
    CopyFileA(TestOutputPath("gphoto2.ds").c_str(), "C:\\windows\\twain_64\\gphoto2.ds", FALSE);
    ASSERT_TRUE(InstallSourceDouble()) << "no sane.ds to install";
    InitProgramRecords();
    root_ = TestOutputPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
    RemoveTree(root_);
    MakeFolders(root_ + "\\data");
    WriteInstallRecord(1326, root_ + "\\data", false);
    ASSERT_TRUE(SetDataFolder((root_ + "\\data").c_str()));
  }
  void TearDown() override {
    if (app_.hProcess) PostMessageA(main_, WM_CLOSE, 0, 0);
    for (int i = 0; i < 50 && app_.hProcess; ++i) {
      if (HWND box = FindBox(app_.dwProcessId)) PostMessageA(box, WM_COMMAND, IDYES, 0);
      if (WaitForSingleObject(app_.hProcess, 100) == WAIT_OBJECT_0) break;
    }
    KillApp(&app_);
  }

  // A stored profile that scans the named source without its dialog.
  static ProfileRecord ScanProfile(const char* name, const char* source) {
    ProfileRecord p = Plain(name);
    p.ulSteps |= MakeStepMask(kStepScan, -1);
    snprintf(p.szSTSource, sizeof p.szSTSource, "%s", source);
    p.iSTODialog = 0;
    return p;
  }

  void Start(const std::string& arguments) {
    app_ = StartApp(arguments);
    ASSERT_TRUE(WaitFor([&] {
      main_ = FindAppWindow("ORVWindow", app_.dwProcessId);
      return main_ && IsWindowVisible(main_);
    }, 15000)) << MainWindowMissing(app_);
  }

  // Closes the program; nothing may ask or report on the way.
  void Close() {
    PostMessageA(main_, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, WaitExit(&app_, 10000));
    app_ = AppProcess();
  }

  static bool SourceClosed() {
    return WaitFor([] { return !DoubleLogLines("MSG_CLOSEDS").empty(); }, 30000);
  }

  std::string AcceptBox() {
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = FindBox(app_.dwProcessId)) != nullptr; }, 30000)) return "";
    const std::string text = BoxText(box);
    PressOk(box);
    EXPECT_TRUE(WaitFor([&] { return FindBox(app_.dwProcessId) == nullptr; }, 5000));
    return text;
  }

  // Copies the current state with Ctrl+C (the main window takes the X
  // focus first) and waits for the page expected on the clipboard. The
  // clipboard is opened here only once the program has changed it: held open
  // by this process while the program copies, the copy would fail.
  int CopiedPage(int expected) {
    const DWORD before = GetClipboardSequenceNumber();
    Keys("ctrl+c");
    int page = 0;
    WaitFor([&] {
      return GetClipboardSequenceNumber() != before && (page = ClipboardPage()) == expected;
    }, 5000);
    return page;
  }

  void Keys(const std::string& keys) {
    ASSERT_TRUE(WaitProgramIdle(main_)) << "still busy before " << keys;
    // A closed box leaves Wine's foreground with whichever window of the
    // program it activates then, maybe not the main window; the keys would
    // go there.
    ASSERT_TRUE(BringToFront(main_)) << "the main window did not come to the front before " << keys;
    ASSERT_TRUE(PressKeys(main_, keys));
  }

  // The File popup, opened by a click on the menu bar, with the pointer
  // then resting off it so that no entry is hot.
  HWND OpenFileMenu() {
    HWND popup = nullptr;
    for (int attempt = 0; attempt < 2 && !popup; ++attempt) {
      EXPECT_TRUE(Xdotool("mousemove " + CentreText(ItemRect(main_, kFileMenu)) + " click 1"));
      WaitFor([&] { return (popup = FindAppPopup(app_.dwProcessId)) != nullptr; }, 3000);
    }
    // Its entries read once it has painted (Open is always enabled).
    EXPECT_TRUE(popup && WaitFor([&] { return EntryEnabled(popup, kOpenCommand); }, 5000));
    RECT window;
    GetWindowRect(main_, &window);
    EXPECT_TRUE(Xdotool("mousemove " + std::to_string(window.right - 20) + " " +
                        std::to_string(window.bottom - 20)));
    return popup;
  }

  AppProcess app_;
  HWND main_ = nullptr;
  std::string root_;
};

// Every page runs through the profile's steps in turn and is saved under the
// next number; the source gets the profile's parameters and frame. The run
// starts with the program, while the start-up's source list is still being
// made (the source answers slowly). The pages are colour, of an odd width:
// their rows are padded and their bytes blue first. A folder that cannot be
// written does not stop the scan: its save error is told once, when the
// source has closed.
TEST_F(ScanningE2E, ScanToFolderRunsEachPageThroughTheStepsIntoNumberedFiles) {
  const struct {
    const char* profile;
    const char* folder;
    bool writable;
  } rows[] = {{"ScanToFolder", "pages", true}, {"ScanToLocked", "locked", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.profile);
    ConfigureDouble("size 61 37\npages 3\nidentitydelay 1000\n");
    const std::string folder = root_ + "\\" + row.folder;
    ProfileRecord p = ScanProfile(row.profile, "Fake Scanner B");
    p.ulSteps |= MakeStepMask(kStepGeometry, -1);
    p.iIGFlipH = 1;
    p.iSTOUsePar = 1;
    p.iSTODpi = 300;
    p.iSTOColor = 2;
    p.fSTOWidth = 21.0f;
    p.fSTOHeight = 29.7f;
    SaveTo(&p, folder, "page_%N3");
    // A file where the folder should be: nothing can be written there.
    if (row.writable) MakeFolders(folder);
    else WriteFileText(folder, "");
    ASSERT_GE(AppendProfile(&p), 0);

    Start("-EXECUTE " + std::string(row.profile));
    if (!row.writable) {
      HWND box = nullptr;
      ASSERT_TRUE(WaitFor([&] { return (box = FindAppBox(app_.dwProcessId)) != nullptr; }, 30000));
      EXPECT_EQ(3u, DoubleLogLines("DAT_IMAGENATIVEXFER").size()) << "told before the scan ended";
      EXPECT_FALSE(DoubleLogLines("MSG_CLOSEDS").empty()) << "told before the scan ended";
      EXPECT_EQ("The image could not be saved!\nThe function failed.", BoxText(box));
      PressOk(box);
      ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }, 5000));
      // No page was delivered: the only box left is the question at the close.
      CloseProgramAcceptingDiscard(main_, &app_);
      continue;
    }
    ASSERT_TRUE(SourceClosed());
    EXPECT_EQ(3u, ListFiles(folder).size());
    // The parameters as the profile gives them, then again after the count
    // and the native transfer, in a fixed order, then the frame.
    EXPECT_EQ((std::vector<std::string>{
                  "MSG_SET CAP 0x0102 TWON 5 TWTY 4 0",   "MSG_SET CAP 0x1118 TWON 5 TWTY 7 300",
                  "MSG_SET CAP 0x1119 TWON 5 TWTY 7 300", "MSG_SET CAP 0x0101 TWON 5 TWTY 4 2",
                  "MSG_SET CAP 0x0001 TWON 5 TWTY 1 -1",  "MSG_SET CAP 0x0103 TWON 5 TWTY 4 0",
                  "MSG_SET CAP 0x0101 TWON 5 TWTY 4 2",   "MSG_SET CAP 0x0102 TWON 5 TWTY 4 0",
                  "MSG_SET CAP 0x1118 TWON 5 TWTY 7 300", "MSG_SET CAP 0x1119 TWON 5 TWTY 7 300",
                  "MSG_SET DAT_IMAGELAYOUT 0:0 0:0 8:17498 11:45351"}),
              DoubleLogLines("MSG_SET"));
    EXPECT_EQ(std::vector<std::string>{"MSG_ENABLEDS ShowUI 0"}, DoubleLogLines("MSG_ENABLEDS"));
    Close();
  }
}

// File > Scan with the program's own profile, which names no source: the
// first one listed. Scan turns enabled when the start-up's list is done,
// with the File popup open and nothing else happening; the three pages are
// three states that Undo walks back, and nothing is written.
TEST_F(ScanningE2E, FileScanAddsEveryPageToTheHistoryOnceTheSourcesAreListed) {
  ConfigureDouble("size 60 40\npages 3\nidentitydelay 1500\n");
  Start("");
  HWND popup = OpenFileMenu();
  ASSERT_NE(nullptr, popup);
  EXPECT_TRUE(EntryEnabled(popup, kOpenCommand));
  EXPECT_FALSE(EntryEnabled(popup, kScanCommand)) << "before the list is done";
  ASSERT_TRUE(WaitFor([&] { return EntryEnabled(popup, kScanCommand); }, 20000));
  ASSERT_TRUE(Xdotool("mousemove " + CentreText(ItemRect(popup, kScanCommand)) + " click 1"));
  ASSERT_TRUE(SourceClosed());
  EXPECT_EQ(std::vector<std::string>{"MSG_OPENDS Fake Scanner A"}, DoubleLogLines("MSG_OPENDS"));
  for (int page = 3; page >= 1; --page) {
    EXPECT_EQ(page, CopiedPage(page));
    Keys("ctrl+z");
  }
  Close();
  for (const std::string& file : ListFiles(root_)) EXPECT_EQ(0u, file.rfind("data\\", 0)) << file;
}

// Cancel in the source's dialog: a successful scan of nothing. The window
// hides after it as the options ask; no box, no state, and the image's
// modified flag as it was (closing asks nothing).
TEST_F(ScanningE2E, CancelInTheSourceAddsNothingAndShowsNothing) {
  gOptions.iHideOnAction = 1;
  ASSERT_TRUE(SerializeOptions(1));
  ConfigureDouble("closereq\n");
  Start("");
  HWND popup = OpenFileMenu();
  ASSERT_TRUE(WaitFor([&] { return popup && EntryEnabled(popup, kScanCommand); }, 20000));
  ASSERT_TRUE(Xdotool("mousemove " + CentreText(ItemRect(popup, kScanCommand)) + " click 1"));
  ASSERT_TRUE(SourceClosed());
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main_); }, 10000)) << "no success";
  EXPECT_EQ(nullptr, FindBox(app_.dwProcessId));
  EXPECT_EQ("Brightwarden", Title(main_));
  Close();
}

// The sources' failures, one start each, read from the box; what came
// before a failure stays.
TEST_F(ScanningE2E, SourceFailuresAreReportedAndKeepTheEarlierPages) {
  struct Row {
    const char* config;
    const char* source;
    const char* box;
    int page;  // the page kept, 0: none
  };
  const Row rows[] = {
      {"", "No Such Scanner", kSourceText, 0},
      {"fail 1 4\n", "Fake Scanner B", kSourceText, 0},
      {"truncated 2\n", "Fake Scanner B", kMemoryText, 1},
      {"huge 2\n", "Fake Scanner B", kMemoryText, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.config);
    ConfigureDouble(std::string("size 60 40\npages 3\n") + row.config);
    const std::string name = "Scan" + std::to_string(&row - rows);
    const ProfileRecord p = ScanProfile(name.c_str(), row.source);
    ASSERT_GE(AppendProfile(&p), 0);
    Start("-EXECUTE " + name);
    EXPECT_EQ(row.box, AcceptBox());
    EXPECT_EQ(row.page ? "Brightwarden - (Unnamed)" : "Brightwarden", Title(main_));
    if (row.page) {
      EXPECT_EQ(row.page, CopiedPage(row.page));
    }
    Close();
  }
}

// With neither Wine's camera source nor the test source a scan finds no
// source, and Scan stays disabled once the list is done (it takes the
// client after the scan, or before it).
TEST_F(ScanningE2E, WithoutSourcesScanStaysDisabled) {
  RemoveSourceFile("gphoto2.ds");
  RemoveSourceFile("sane.ds");
  const ProfileRecord p = ScanProfile("Scan", "Fake Scanner B");
  ASSERT_GE(AppendProfile(&p), 0);
  Start("-EXECUTE Scan");
  EXPECT_EQ(kSourceText, AcceptBox());
  HWND popup = OpenFileMenu();
  ASSERT_NE(nullptr, popup);
  EXPECT_TRUE(EntryEnabled(popup, kOpenCommand));
  EXPECT_FALSE(WaitFor([&] { return EntryEnabled(popup, kScanCommand); }, 3000));
  Keys("Escape");
}

}  // namespace
