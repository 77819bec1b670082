// Printing through Brightwarden.exe on Wine's PostScript driver: stored
// profiles run by second starts ("-EXECUTE"), and the window's own road (a
// dragged selection, Ctrl+P). Each job the printer writes is kept beside the
// test's other outputs; print_oracle.py renders them with Ghostscript and
// reads them with PIL.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/records/program_records.h"
#include "app/records/settings_store.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/app/profiles/profile_test_records.h"
#include "tests/app/running_app_win.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_printer_win.h"

namespace {

constexpr uint16_t kPrintButton = 3480;
constexpr int kOptionsTree = 1260, kOptionsHeadline = 1236, kEjectButton = 1017;

std::string InputImage(const char* name) { return TestOutputPath("inputs\\" + std::string(name)); }

// A profile that opens an image and prints it on the named printer.
ProfileRecord PrintProfile(const char* name, const char* image, const char* printer) {
  ProfileRecord p = Plain(name);
  OpenFile(&p, InputImage(image));
  p.ulSteps |= MakeStepMask(kStepPrint, -1);
  snprintf(p.szDPPrinter, sizeof p.szDPPrinter, "%s", printer);
  for (float& margin : p.fDPMargin) margin = 0;
  return p;
}

// The top left corner on the screen of the first pixel of that colour.
bool FindOnScreen(uint32_t rgb, POINT* at) {
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const std::vector<uint32_t> pixels = ScreenPixels(screen);
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != rgb) continue;
    *at = POINT{LONG(i % screen.right), LONG(i / screen.right)};
    return true;
  }
  return false;
}

// What a toolbar button shows: its image in colour while its command is
// enabled, greyed while it is not.
std::vector<uint32_t> ButtonPixels(HWND main, int id) {
  for (const AppItem& item : AppItemsOf(main))
    if (item.id == id) return ScreenPixels(item.rect);
  return {};
}

BOOL CALLBACK FindShownEject(HWND window, LPARAM found) {
  if (GetDlgCtrlID(window) != kEjectButton || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

bool Painted(const std::vector<uint32_t>& pixels) {
  return std::any_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != pixels[0]; });
}

class PrintingE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallProgram();
    const std::string printed = LocalPathToHost(Port());
    ASSERT_EQ("", AddTestPrinter("BW-PS", printed, true));
    ASSERT_EQ("", AddTestPrinter("BW-PS2", LocalPathToHost(SecondPort()), false));
    ASSERT_EQ("", AddTestPrinter("BW-Bad", "/nonexistent-folder/bw/print.ps", false));
  }
  static std::string Port() { return TestOutputPath("print.ps"); }
  static std::string SecondPort() { return TestOutputPath("print2.ps"); }

  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = TestOutputPath(name);
    RemoveTree(root_);
    MakeFolders(root_ + "\\ticks");
    data_ = root_ + "\\data";
    WriteInstallRecord(1326, data_, false);
    ASSERT_TRUE(SetDataFolder(data_.c_str()));
    InitProgramRecords();
    DeleteFileA(Port().c_str());
    DeleteFileA(SecondPort().c_str());
  }

  void Store(const std::vector<ProfileRecord>& profiles) {
    for (const ProfileRecord& p : profiles) ASSERT_GE(AppendProfile(&p), 0) << p.szName;
  }

  // Each run of a profile chained to this one leaves a numbered file once
  // the run's print step is over.
  ProfileRecord Tick() {
    ProfileRecord p = Plain("Tick");
    SaveTo(&p, root_ + "\\ticks", "tick_%N");
    return p;
  }
  static void ChainTick(ProfileRecord* p) {
    p->ulSteps |= MakeStepMask(kStepChain, -1);
    snprintf(p->szDXProfile, sizeof p->szDXProfile, "Tick");
  }
  size_t Ticks() { return ListFiles(root_ + "\\ticks").size(); }

  void Start() { ASSERT_TRUE(program_.Start()) << "the main window did not show"; }

  // The printer's file once its job is complete, moved to the test's folder.
  void TakeJob(const char* name, const std::string& port = Port()) {
    ASSERT_TRUE(WaitFor([&] {
      return FileExists(port) && ReadFileText(port).find("%%EOF") != std::string::npos;
    }, 20000)) << name << ": no complete job";
    const std::string kept = root_ + "\\" + name;
    ASSERT_TRUE(WaitFor([&] {
      return MoveFileExA(port.c_str(), kept.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    }, 5000));
  }

  CRunningApp program_;
  std::string root_, data_;
};

// Collect mode with the cells top left, centre and bottom right: three runs
// fill one page, which is printed after the third. The header is drawn once,
// when the page opens (its running number taken once), and every image
// keeps its band free.
TEST_F(PrintingE2E, CollectedRunsShareOnePage) {
  ProfileRecord collect = PrintProfile("Collect", "quadrants.png", "BW-PS");
  collect.iDPPosMode = 1;
  collect.iDPPrtPos[1] = 1 | 16 | 256;
  collect.iDPHeader = 1;
  snprintf(collect.szDPHeader[0], kHeaderTextChars, "H %%N");
  ChainTick(&collect);
  Store({collect, Tick()});
  Start();
  for (size_t run = 1; run <= 3; ++run) {
    program_.Execute("Collect", [&] { return Ticks() == run; });
    if (run < 3) {
      EXPECT_FALSE(FileExists(Port())) << "the page was printed after run " << run;
    }
  }
  TakeJob("collect.ps");
}

// A collected page waiting for more images is printed as it is when an
// image for another printer comes; that image starts a job of its own.
TEST_F(PrintingE2E, APageOpenForAnotherPrinterIsPrintedFirst) {
  ProfileRecord first = PrintProfile("First", "quadrants.png", "BW-PS");
  first.iDPPosMode = 1;
  first.iDPPrtPos[1] = 1 | 16 | 256;
  ChainTick(&first);
  ProfileRecord other = PrintProfile("Other", "quadrants.png", "BW-PS2");
  other.iDPPosMode = 1;
  other.iDPPrtPos[1] = 1;
  Store({first, other, Tick()});
  Start();
  program_.Execute("First", [&] { return Ticks() == 1; });
  EXPECT_FALSE(FileExists(Port()));
  program_.Execute("Other", [&] { return FileExists(SecondPort()); });
  TakeJob("first.ps");
  TakeJob("other.ps", SecondPort());
}

// Constant mode with margins 0, a header and a footer: the page is printed
// at once, its texts expanded, and the system profile keeps the margins the
// printer raised.
TEST_F(PrintingE2E, HeaderAndFooterAreExpandedAboveAndBelowTheImage) {
  ProfileRecord header = PrintProfile("Header", "portrait.png", "BW-PS");
  header.iDPHeader = header.iDPFooter = 1;
  snprintf(header.szDPHeader[0], kHeaderTextChars, "L %%N");
  snprintf(header.szDPHeader[2], kHeaderTextChars, "R %%F");
  snprintf(header.szDPFooter[1], kHeaderTextChars, "Foot %%f");
  Store({header});
  gOptions.iPrtNumber = 7;
  ASSERT_TRUE(SerializeOptions(1));
  Start();
  program_.Execute("Header", [&] { return FileExists(Port()); });
  TakeJob("header.ps");
}

// The window's road: an image opened by a profile, a selection dragged on
// it, Ctrl+P with the system profile (no printer named: the default). The
// 8-bit palette image prints its colours, the selection's rows in order.
TEST_F(PrintingE2E, DraggedSelectionPrintsThroughTheSystemProfile) {
  ProfileRecord open = Plain("Open");
  OpenFile(&open, InputImage("palette.png"));
  Store({open});
  gOptions.iAutoZoom = 0;  // shown at 100 %: screen pixels are image pixels
  ASSERT_TRUE(SerializeOptions(1));
  Start();
  std::vector<uint32_t> disabled;
  ASSERT_TRUE(WaitFor([&] { return Painted(disabled = ButtonPixels(program_.Main(), kPrintButton)); }, 5000))
      << "no Print button";
  program_.Execute("Open", [&] { return GetWindowTextLengthA(program_.Main()) > int(sizeof("Brightwarden")); });
  // Print needs the image and the printer list (the list's own thread
  // enabling it is shown by PrinterList.PrintTurnsEnabledWhenTheListThreadEnds).
  ASSERT_TRUE(WaitFor([&] { return ButtonPixels(program_.Main(), kPrintButton) != disabled; }, 10000))
      << "Print stayed disabled";
  ASSERT_TRUE(RunXdotoolFocused(program_.Main(), ""));
  POINT origin = {};
  ASSERT_TRUE(WaitFor([&] { return FindOnScreen(0xC81E1E, &origin); }, 5000))
      << "the image is not on the screen";
  // Image pixels (100, 10) to (199, 159): 100 x 150 across the four
  // quarters, off the middle row so that the rows' order shows.
  const std::string from = std::to_string(origin.x + 100) + " " + std::to_string(origin.y + 10);
  const std::string to = std::to_string(origin.x + 199) + " " + std::to_string(origin.y + 159);
  ASSERT_TRUE(RunXdotool("mousemove " + from + " mousedown 1 mousemove " + to + " sleep 0.2 mouseup 1"));
  ASSERT_TRUE(WaitProgramIdle(program_.Main()));
  ASSERT_TRUE(PressKeys(program_.Main(), "ctrl+p"));
  TakeJob("selection.ps");
  program_.Quit();
  ProfileRecord stored;
  ASSERT_TRUE(SerializeProfile(0, kSysProfileSection, -1, &stored));
  for (float margin : stored.fDPMargin) {
    EXPECT_NEAR(0.635, margin, 1e-4) << "raised and stored";
  }
}

// Each failure names its cause, and the next print works. A page collected
// for a printer whose port cannot be written is lost when an image for a
// working printer comes: the loss is told as it happens, and that image
// prints. A failing page ejected from Print's own options is told there.
TEST_F(PrintingE2E, ErrorsNameTheirCauseAndTheNextPrintWorks) {
  const std::string refused = "The image could not be printed!\nUnable to access the printer.";
  ProfileRecord collect = PrintProfile("Bad Collect", "quadrants.png", "BW-Bad");
  collect.iDPPosMode = 1;
  collect.iDPPrtPos[1] = 1 | 16 | 256;
  ChainTick(&collect);
  Store({PrintProfile("Unknown", "quadrants.png", "No Such Printer"),
         PrintProfile("Bad", "quadrants.png", "BW-Bad"), collect,
         PrintProfile("Good", "quadrants.png", "BW-PS"), Tick()});
  // Print's options offer Eject Page while they show Collect mode.
  ProfileRecord settings = gProfileTemplate;
  settings.iDPPosMode = 1;
  ASSERT_TRUE(SerializeProfile(1, kSysProfileSection, -1, &settings));
  Start();
  program_.Execute("Unknown", [&] { return program_.HasBox(); });
  EXPECT_EQ("The image could not be printed!\nNo printer selected.", program_.TakeBox());
  EXPECT_FALSE(FileExists(Port()));
  program_.Execute("Bad", [&] { return program_.HasBox(); });
  EXPECT_EQ(refused, program_.TakeBox());

  // The page waits for two more images, without a word.
  program_.Execute("Bad Collect", [&] { return Ticks() == 1; });
  program_.Execute("Good", [&] { return program_.HasBox(); });
  EXPECT_EQ(refused, program_.TakeBox()) << "the collected page's loss";
  TakeJob("good.ps");
  EXPECT_FALSE(program_.HasBox());

  program_.Execute("Bad Collect", [&] { return Ticks() == 2; });
  const DWORD process = program_.Process().dwProcessId;
  RECT print = {};
  for (const AppItem& item : AppItemsOf(program_.Main()))
    if (item.id == kPrintButton) print = item.rect;
  ASSERT_TRUE(WaitProgramIdle(program_.Main()));
  // A right click on Print opens its options first.
  ASSERT_TRUE(RunXdotoolFocused(program_.Main(), "mousemove " + CentreText(print) + " click 3"));
  HWND dialog = WaitForAppWindow("#32770", process, 10000, "Print Options");
  ASSERT_NE(nullptr, dialog) << "no print options";
  HWND tree = GetDlgItem(dialog, kOptionsTree);
  RECT rows;
  GetWindowRect(tree, &rows);
  const int rowHeight = int(SendMessageA(tree, TVM_GETITEMHEIGHT, 0, 0));
  ASSERT_TRUE(RunXdotoolFocused(dialog, "mousemove " + std::to_string(rows.left + 40) + " " +
                                            std::to_string(rows.top + 2 + rowHeight / 2) +
                                            " click 1 key Down"));
  char headline[64] = {};
  ASSERT_TRUE(WaitFor([&] {
    GetDlgItemTextA(dialog, kOptionsHeadline, headline, sizeof headline);
    return std::string(headline) == "Print options";
  }, 5000)) << headline;
  // The button on the page shown, a child of the dialog's child.
  HWND eject = nullptr;
  EnumChildWindows(dialog, FindShownEject, LPARAM(&eject));
  ASSERT_TRUE(eject && IsWindowEnabled(eject)) << "Eject Page is not offered";
  ASSERT_TRUE(ClickCentre(eject));
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = FindAppBox(process)) != nullptr; }, 10000));
  EXPECT_EQ(refused, BoxText(box)) << "the ejected page's loss";
  PressOk(box);
  ASSERT_TRUE(WaitFor([&] { return FindAppBox(process) == nullptr; }, 5000));
  ASSERT_TRUE(ClickCentre(GetDlgItem(dialog, IDCANCEL)));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000));
  EXPECT_FALSE(program_.HasBox());
}

}  // namespace
