// Scanning as Brightwarden.exe does it, in a Wine prefix of the test's own
// with the test data source beside Wine's camera source: a stored profile
// run by -EXECUTE, File > Scan with real input, the sources' failures read
// from the program's boxes, and the Scan command's state at start-up. The
// pages are checked against the source's pattern here (clipboard) and with
// PIL (saved files, scanning_oracle.py).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/profiles/program_records.h"
#include "app/profiles/settings_store.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/app/profiles/profile_test_records.h"
#include "tests/app/scanning/source_double_win.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kPageW = 60, kPageH = 40;
constexpr int kFileMenu = 4000, kScanCommand = 3510, kOpenCommand = 3470;
const char kDiscardText[] = "The current image will be discarded!\nDo you want to continue?";
const char kNoSourceText[] = "The image could not be acquired!\nUnable to access the Twain Data Source.";
const char kNoMemoryText[] = "The image could not be acquired!\nNot enough memory.";

std::string At(const RECT& r) {
  return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

std::string Title(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

struct Entry {
  int id;
  RECT rect;
};

BOOL CALLBACK CollectItem(HWND window, LPARAM out) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof(name));
  if (lstrcmpiA(name, "ORVAppUIItem") == 0 && IsWindowVisible(window)) {
    Entry entry = {GetDlgCtrlID(window), {}};
    GetWindowRect(window, &entry.rect);
    reinterpret_cast<std::vector<Entry>*>(out)->push_back(entry);
  }
  return TRUE;
}

RECT EntryRect(HWND parent, int id) {
  std::vector<Entry> items;
  EnumChildWindows(parent, CollectItem, LPARAM(&items));
  for (const Entry& e : items)
    if (e.id == id) return e.rect;
  return RECT{};
}

struct PopupSearch {
  DWORD processId;
  HWND popup;
};

BOOL CALLBACK FindPopup(HWND window, LPARAM out) {
  PopupSearch* search = reinterpret_cast<PopupSearch*>(out);
  char name[64] = {};
  GetClassNameA(window, name, sizeof(name));
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window) &&
      lstrcmpiA(name, "ORVAppMenuPopup") == 0) {
    search->popup = window;
    return FALSE;
  }
  return TRUE;
}

// Dark pixels of an entry's label (right of its icon column): an enabled
// entry writes its label in black, a disabled one in grey.
int LabelDarkPixels(const RECT& r) {
  const int left = r.left + (r.bottom - r.top) * 2, w = r.right - left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return 0;
  HDC screen = GetDC(nullptr);
  int dark = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = GetPixel(screen, left + x, r.top + y);
      dark += GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80;
    }
  ReleaseDC(nullptr, screen);
  return dark;
}

// The page of the source's pattern the clipboard holds (1..), 0 for
// another picture, -1 without one.
int ClipboardPage() {
  if (!OpenClipboard(nullptr)) return -1;
  int page = -1;
  HANDLE data = GetClipboardData(CF_DIB);
  const BITMAPINFOHEADER* h = data ? static_cast<const BITMAPINFOHEADER*>(GlobalLock(data)) : nullptr;
  if (h && h->biWidth == kPageW && std::abs(h->biHeight) == kPageH &&
      (h->biBitCount == 8 || h->biBitCount == 24)) {
    const RGBQUAD* palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(h) + h->biSize);
    const int colours = h->biBitCount == 8 ? (h->biClrUsed ? int(h->biClrUsed) : 256) : 0;
    const BYTE* bits = reinterpret_cast<const BYTE*>(palette + colours);
    const int stride = (kPageW * h->biBitCount / 8 + 3) & ~3;
    page = 0;
    for (int k = 1; k <= 3 && page == 0; ++k) {
      bool same = true;
      for (int y = 0; y < kPageH && same; ++y) {
        const BYTE* row = bits + size_t(stride) * (h->biHeight > 0 ? kPageH - 1 - y : y);
        for (int x = 0; x < kPageW && same; ++x) {
          const int grey = h->biBitCount == 8 ? palette[row[x]].rgbRed : row[3 * x + 2];
          same = grey == DoublePattern(k, x, y);
        }
      }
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
      ASSERT_TRUE(InstallSourceDouble()) << "no sane.ds to install";
      CopyFileA("C:\\windows\\twain_64\\gphoto2.ds", TestOutputPath("gphoto2.ds").c_str(), FALSE);
    }
    installed = true;
    InitProgramRecords();
    // Each test starts with both sources in place.
    CopyFileA(TestOutputPath("gphoto2.ds").c_str(), "C:\\windows\\twain_64\\gphoto2.ds", FALSE);
    InstallSourceDouble();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = TestOutputPath(name);
    RemoveTree(root_);
    MakeFolders(root_ + "\\data");
    WriteInstallRecord(1326, root_ + "\\data", false);
    ASSERT_TRUE(SetDataFolder((root_ + "\\data").c_str()));
  }
  void TearDown() override {
    if (app_.hProcess) Stop();
    KillApp(&app_);
  }

  void StoreProfile(const ProfileRecord& profile) { ASSERT_GE(AppendProfile(&profile), 0); }

  // A profile that scans the named source without its dialog.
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
      main_ = FindAppWindow("ORVWindow", app_.dwProcessId, nullptr);
      return main_ && IsWindowVisible(main_);
    }, 15000)) << "the main window did not show";
  }

  // Closes the program as a user does; the only box allowed on the way is
  // the question before a changed image goes.
  void Stop() {
    PostMessageA(main_, WM_CLOSE, 0, 0);
    for (int i = 0; i < 100; ++i) {
      if (HWND box = FindBox(app_.dwProcessId)) {
        EXPECT_EQ(kDiscardText, BoxText(box));
        PostMessageA(box, WM_COMMAND, IDYES, 0);
      }
      if (WaitForSingleObject(app_.hProcess, 100) == WAIT_OBJECT_0) break;
    }
    EXPECT_EQ(0, WaitExit(&app_, 5000, true));
    app_ = AppProcess();
  }

  bool ScanEnded() {
    return WaitFor([] {
      const std::vector<std::string> closed = DoubleLogLines("MSG_CLOSEDS");
      return !closed.empty();
    }, 30000);
  }

  HWND WaitForBox() {
    HWND box = nullptr;
    WaitFor([&] { return (box = FindBox(app_.dwProcessId)) != nullptr; }, 30000);
    return box;
  }

  // Keys to the main window, which takes the X focus first.
  void Keys(const std::string& keys) {
    ASSERT_TRUE(Xdotool("search --onlyvisible --name ^Brightwarden windowfocus --sync key " + keys));
  }

  // Copies the current state and gives the page it shows.
  int CopiedPage(int expected) {
    EmptyClipboardNow();
    Keys("ctrl+c");
    int page = -1;
    WaitFor([&] { return (page = ClipboardPage()) == expected; }, 5000);
    return page;
  }

  static void EmptyClipboardNow() {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }

  HWND OpenFileMenu() {
    const RECT file = EntryRect(main_, kFileMenu);
    EXPECT_LT(file.left, file.right) << "no File entry on the menu bar";
    HWND popup = nullptr;
    for (int attempt = 0; attempt < 2 && !popup; ++attempt) {
      EXPECT_TRUE(Xdotool("mousemove " + At(file) + " click 1"));
      WaitFor([&] {
        PopupSearch search = {app_.dwProcessId, nullptr};
        EnumWindows(FindPopup, LPARAM(&search));
        return (popup = search.popup) != nullptr;
      }, 3000);
    }
    EXPECT_NE(nullptr, popup) << "the File popup did not open";
    // The pointer below the popup, so that no entry is hot.
    RECT below = {};
    GetWindowRect(main_, &below);
    EXPECT_TRUE(Xdotool("mousemove " + std::to_string(below.right - 20) + " " +
                        std::to_string(below.bottom - 20)));
    return popup;
  }

  bool ScanEnabled(HWND popup) {
    return LabelDarkPixels(EntryRect(popup, kScanCommand)) >= 10;
  }

  AppProcess app_;
  HWND main_ = nullptr;
  std::string root_;
};

// Every page the source delivers runs through the profile's steps in turn
// and is saved under the next number; the source gets the profile's
// parameters and frame. The run starts with the program, while the
// start-up's source list is still being made (the source answers slowly).
TEST_F(ScanningE2E, ScanToFolderRunsEachPageThroughTheStepsIntoNumberedFiles) {
  ConfigureDouble("size 60 40\npages 3\nidentitydelay 1000\n");
  const std::string pages = root_ + "\\pages";
  MakeFolders(pages);
  ProfileRecord p = ScanProfile("ScanToFolder", "Fake Scanner B");
  p.ulSteps |= MakeStepMask(kStepGeometry, -1);
  p.iIGFlipH = 1;
  p.iSTOUsePar = 1;
  p.iSTODpi = 300;
  p.iSTOColor = 1;
  p.iSTOArea = 0;
  p.fSTOWidth = 21.0f;
  p.fSTOHeight = 29.7f;
  SaveTo(&p, pages, "page_%N3");
  StoreProfile(p);

  Start("-EXECUTE ScanToFolder");
  ASSERT_TRUE(ScanEnded()) << "the source was never closed";
  ASSERT_TRUE(WaitFor([&] { return ListFiles(pages).size() == 3; }, 10000))
      << ListFiles(pages).size() << " files";
  EXPECT_EQ(nullptr, FindBox(app_.dwProcessId));
  // Each parameter as the profile gives it, then again with the count and
  // the native transfer before the pages, in a fixed order, then the frame.
  EXPECT_EQ((std::vector<std::string>{
                "MSG_SET CAP 0x0102 TWON 5 TWTY 4 0",    "MSG_SET CAP 0x1118 TWON 5 TWTY 7 300",
                "MSG_SET CAP 0x1119 TWON 5 TWTY 7 300",  "MSG_SET CAP 0x0101 TWON 5 TWTY 4 1",
                "MSG_SET CAP 0x0001 TWON 5 TWTY 1 -1",   "MSG_SET CAP 0x0103 TWON 5 TWTY 4 0",
                "MSG_SET CAP 0x0101 TWON 5 TWTY 4 1",    "MSG_SET CAP 0x0102 TWON 5 TWTY 4 0",
                "MSG_SET CAP 0x1118 TWON 5 TWTY 7 300",  "MSG_SET CAP 0x1119 TWON 5 TWTY 7 300",
                "MSG_SET DAT_IMAGELAYOUT 0:0 0:0 8:17498 11:45351"}),
            DoubleLogLines("MSG_SET"));
  EXPECT_EQ(std::vector<std::string>{"MSG_ENABLEDS ShowUI 0"}, DoubleLogLines("MSG_ENABLEDS"));
  Stop();
}

// File > Scan with the program's own profile and no source named: the first
// listed source. Scan is enabled once the start-up's list is done, with the
// File popup open and nothing else happening; its three pages become three
// states that Undo walks back, and nothing is written.
TEST_F(ScanningE2E, FileScanAfterTheSourceListAddsEveryPageToTheHistory) {
  ConfigureDouble("size 60 40\npages 3\nidentitydelay 1500\n");
  Start("");
  HWND popup = OpenFileMenu();
  ASSERT_NE(nullptr, popup);
  EXPECT_GE(LabelDarkPixels(EntryRect(popup, kOpenCommand)), 10) << "Open is enabled";
  EXPECT_FALSE(ScanEnabled(popup)) << "Scan before the list is done";
  ASSERT_TRUE(WaitFor([&] { return ScanEnabled(popup); }, 20000)) << "Scan stayed disabled";

  ASSERT_TRUE(Xdotool("mousemove " + At(EntryRect(popup, kScanCommand)) + " click 1"));
  ASSERT_TRUE(ScanEnded());
  ASSERT_TRUE(WaitFor([&] { return Title(main_) == "Brightwarden - (Unnamed)"; }, 10000));
  EXPECT_EQ(std::vector<std::string>{"MSG_OPENDS Fake Scanner A"}, DoubleLogLines("MSG_OPENDS"));
  EXPECT_EQ(3, CopiedPage(3));
  Keys("ctrl+z");
  EXPECT_EQ(2, CopiedPage(2));
  Keys("ctrl+z");
  EXPECT_EQ(1, CopiedPage(1));
  Stop();
  for (const std::string& file : ListFiles(root_))
    EXPECT_EQ(0u, file.rfind("data\\", 0)) << file << " was written";
}

// The source's failures through the program, one start each, read from the
// box; what came before a failure stays.
TEST_F(ScanningE2E, SourceFailuresAreReportedOnceAndKeepWhatCameBefore) {
  struct Row {
    const char* config;
    const char* source;
    const char* box;
    const char* title;
    int page;         // the page copied afterwards, 0: none
  };
  const Row rows[] = {
      {"", "No Such Scanner", kNoSourceText, "Brightwarden", 0},
      {"pages 3\nfail 1 4\n", "Fake Scanner B", kNoSourceText, "Brightwarden", 0},
      {"pages 3\ntruncated 2\n", "Fake Scanner B", kNoMemoryText, "Brightwarden - (Unnamed)", 1},
      {"pages 3\nhuge 2\n", "Fake Scanner B", kNoMemoryText, "Brightwarden - (Unnamed)", 1},
  };
  int run = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.config);
    ConfigureDouble(std::string("size 60 40\n") + row.config);
    ProfileRecord p = ScanProfile(("Scan" + std::to_string(++run)).c_str(), row.source);
    StoreProfile(p);
    Start("-EXECUTE " + std::string(p.szName));
    HWND box = WaitForBox();
    ASSERT_NE(nullptr, box) << "no box";
    EXPECT_EQ(row.box, BoxText(box));
    PressOk(box);
    ASSERT_TRUE(WaitFor([&] { return FindBox(app_.dwProcessId) == nullptr; }, 5000));
    EXPECT_EQ(row.title, Title(main_));
    if (row.page) {
      EXPECT_EQ(row.page, CopiedPage(row.page));
    }
    Stop();
  }
}

// Cancel in the source's dialog: Scan succeeds with nothing, so the window
// hides as the options ask after a successful scan; no box, no state, and
// the image's modified flag as it was (closing asks nothing).
TEST_F(ScanningE2E, CancelInTheSourceAddsNothingAndShowsNothing) {
  gOptions.iHideOnAction = 1;
  ASSERT_TRUE(SerializeOptions(1));
  ConfigureDouble("closereq\n");
  Start("");
  HWND popup = OpenFileMenu();
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(WaitFor([&] { return ScanEnabled(popup); }, 20000)) << "Scan stayed disabled";
  ASSERT_TRUE(Xdotool("mousemove " + At(EntryRect(popup, kScanCommand)) + " click 1"));
  ASSERT_TRUE(ScanEnded());
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main_); }, 10000))
      << "the scan did not end as a success";
  EXPECT_EQ(nullptr, FindBox(app_.dwProcessId));
  EXPECT_EQ("Brightwarden", Title(main_));
  PostMessageA(main_, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, WaitExit(&app_, 10000));
  app_ = AppProcess();
}

// With neither Wine's camera source nor the test source installed, a scan
// cannot find its source and Scan stays disabled.
TEST_F(ScanningE2E, WithoutSourcesScanStaysDisabled) {
  RemoveSourceFile("gphoto2.ds");
  RemoveSourceFile("sane.ds");
  StoreProfile(ScanProfile("Scan", "Fake Scanner B"));
  Start("-EXECUTE Scan");
  HWND box = WaitForBox();
  ASSERT_NE(nullptr, box);
  EXPECT_EQ(kNoSourceText, BoxText(box));
  PressOk(box);
  ASSERT_TRUE(WaitFor([&] { return FindBox(app_.dwProcessId) == nullptr; }, 5000));
  HWND popup = OpenFileMenu();
  ASSERT_NE(nullptr, popup);
  EXPECT_GE(LabelDarkPixels(EntryRect(popup, kOpenCommand)), 10) << "Open is enabled";
  EXPECT_FALSE(WaitFor([&] { return ScanEnabled(popup); }, 3000));
  Keys("Escape");
}

}  // namespace
