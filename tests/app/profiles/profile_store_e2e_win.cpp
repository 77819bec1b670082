// Profiles as Brightwarden.exe stores, lists and runs them. The program runs
// in its own process with a fresh data folder; this test reads and writes
// that folder with the program's own store code while the program is
// stopped (as the profile dialogs and the Hot-Keys page will), and drives
// the program's Profile popup and hotkeys with real input (xdotool). The
// check mark is read from the screen; the saved files are named here from
// the clock and checked again with PIL by profile_execution_oracle.py.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/document/image.h"
#include "app/profiles/profile_list.h"
#include "app/records/program_records.h"
#include "app/records/settings_store.h"
#include "framework/settings/data_files.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/app/profiles/block_pattern_win.h"
#include "tests/app/profiles/profile_test_records.h"
#include "tests/support/test_paths.h"

namespace {

// The block pattern, in a corner away from the main window and its popups.
constexpr int kShotLeft = 1800, kShotTop = 980, kShotW = 64, kShotH = 48;
// The holder window, where the pointer rests and hotkeys go in.
constexpr int kHolderLeft = 1600, kHolderTop = 700, kHolderSize = 120;
constexpr int kProfileMenu = 4030;
constexpr uint16_t kCtrlShiftF9 = uint16_t((MOD_CONTROL | MOD_SHIFT) << 8 | VK_F9);
const char kDiscardText[] = "The current image will be discarded!\nDo you want to continue?";


std::string At(const RECT& r) {
  return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

std::string HolderAt() {
  return At(RECT{kHolderLeft, kHolderTop, kHolderLeft + kHolderSize, kHolderTop + kHolderSize});
}

using Entry = AppItem;

std::vector<Entry> ItemsOf(HWND window) { return AppItemsOf(window); }

BOOL CALLBACK NotePainting(HWND child, LPARAM out) {
  if (GetUpdateRect(child, nullptr, FALSE)) *reinterpret_cast<bool*>(out) = false;
  return TRUE;
}

// True when neither the window nor any of its items waits to be painted.
bool Painted(HWND window) {
  bool clean = !GetUpdateRect(window, nullptr, FALSE);
  EnumChildWindows(window, NotePainting, LPARAM(&clean));
  return clean;
}

std::vector<int> Ids(const std::vector<Entry>& entries) {
  std::vector<int> ids;
  for (const Entry& e : entries) ids.push_back(e.id);
  return ids;
}

// The date as the file-name template writes it: the short date, with the
// characters a file name cannot hold as hyphens.
std::string FileNameDate() {
  char date[64] = {};
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof(date));
  std::string text = date;
  std::replace(text.begin(), text.end(), '/', '-');
  return text;
}

std::string ShotName(int number, const std::string& date) {
  char name[128];
  snprintf(name, sizeof(name), "shot_%03d_%s.png", number, date.c_str());
  return name;
}

class ProfileStoreE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = PrepareTestFolder();
    MakeFolders(root_ + "\\shots");
    data_ = root_ + "\\data";
    ASSERT_TRUE(SetDataFolder(data_.c_str()));
  }
  void TearDown() override {
    if (app_.hProcess) Stop();
    KillApp(&app_);
  }

  void Start() {
    app_ = StartApp("");
    main_ = nullptr;
    ASSERT_TRUE(WaitMainWindowShown(app_.dwProcessId, &main_)) << MainWindowMissing(app_);
    ASSERT_TRUE(WaitProgramIdle(main_)) << "the start did not settle";
  }

  // Closes the program as a user does (it saves its settings on the way);
  // the only box allowed is the question before a changed image goes.
  void Stop() {
    PostMessageA(main_, WM_CLOSE, 0, 0);
    for (int i = 0; i < 100; ++i) {
      if (HWND box = FindBox(app_.dwProcessId)) {
        const std::string text = BoxText(box);
        EXPECT_EQ(kDiscardText, text);
        PostMessageA(box, WM_COMMAND, text == kDiscardText ? IDYES : IDOK, 0);
      }
      if (WaitForSingleObject(app_.hProcess, 100) == WAIT_OBJECT_0) break;
    }
    EXPECT_EQ(0, WaitExit(&app_, 5000, true));
    app_ = AppProcess();
  }

  // Opens the Profile popup by a click on the menu bar's entry and gives its
  // profile entries; the pointer then rests off the program's windows, so
  // that no entry is highlighted.
  std::vector<Entry> OpenProfileMenu() {
    RECT bar = {};
    for (const Entry& e : ItemsOf(main_))
      if (e.id == kProfileMenu) bar = e.rect;
    EXPECT_LT(bar.left, bar.right) << "no Profile entry on the menu bar";
    for (int attempt = 0; attempt < 2 && !popup_; ++attempt) {
      EXPECT_TRUE(RunXdotool("mousemove " + At(bar) + " click 1"));
      WaitFor([&] { return (popup_ = Popup()) != nullptr; }, 2000);
    }
    EXPECT_NE(nullptr, popup_) << "the Profile popup did not open";
    // The pointer away from the menu bar, so that its tooltip goes; the
    // check marks are read from the screen once the popup has painted.
    EXPECT_TRUE(RunXdotool("mousemove " + HolderAt()));
    EXPECT_TRUE(WaitFor([&] { return popup_ && Painted(popup_) && !Tooltip(); }, 5000));
    std::vector<Entry> profiles;
    if (popup_)
      for (const Entry& e : ItemsOf(popup_))
        if (e.id < kMaxProfiles) profiles.push_back(e);
    return profiles;
  }

  HWND Popup() { return FindAppPopup(app_.dwProcessId); }

  // A click (button 1 or 3) on an entry of the open popup; a click the
  // popup took as its activation is repeated.
  void ClickEntry(const std::vector<Entry>& entries, int id, int button) {
    for (const Entry& e : entries) {
      if (e.id != id) continue;
      for (int attempt = 0; attempt < 2 && Popup(); ++attempt) {
        ASSERT_TRUE(RunXdotool("mousemove " + At(e.rect) + " click " + std::to_string(button)));
        WaitFor([&] { return Popup() == nullptr; }, 1500);
      }
      EXPECT_EQ(nullptr, Popup()) << "the popup stayed open";
      popup_ = nullptr;
      return;
    }
    ADD_FAILURE() << "no entry " << id;
  }

  // Hotkeys go in through the holder window, which takes the X focus first.
  void Keys(const std::string& keys) {
    HWND holder = FindWindowA("BlockPatternWindow", "holder");
    ASSERT_TRUE(RunXdotoolFocused(holder, "mousemove " + HolderAt() + " key " + keys));
  }

  // The program's tooltip, when it shows.
  bool Tooltip() {
    HWND tip = FindAppWindow(TOOLTIPS_CLASSA, app_.dwProcessId);
    return tip && IsWindowVisible(tip);
  }

  std::vector<std::string> Shots() { return ListFiles(root_ + "\\shots"); }

  // Runs `action` and expects exactly one new file, shot_<number>_<date>.
  template <class Action>
  void ExpectOneShot(const char* how, int number, Action action) {
    const std::vector<std::string> before = Shots();
    const std::string dateBefore = FileNameDate();
    action();
    EXPECT_TRUE(WaitFor([&] { return Shots().size() > before.size(); }, 10000))
        << how << ": no file";
    Sleep(1500);
    std::vector<std::string> added;
    for (const std::string& name : Shots())
      if (std::find(before.begin(), before.end(), name) == before.end()) added.push_back(name);
    const std::string dateAfter = FileNameDate();
    ASSERT_EQ(1u, added.size()) << how;
    EXPECT_TRUE(added[0] == ShotName(number, dateBefore) || added[0] == ShotName(number, dateAfter))
        << how << ": " << added[0] << ", want " << ShotName(number, dateAfter);
    EXPECT_EQ(nullptr, FindBox(app_.dwProcessId)) << how << ": a box";
  }

  // "Pattern Shot": the pattern's area, grey, halved (nearest), saved as
  // PNG under a numbered and dated name.
  ProfileRecord PatternShot() {
    ProfileRecord p = Plain("Pattern Shot");
    CaptureArea(&p, kShotLeft, kShotTop, kShotLeft + kShotW - 1, kShotTop + kShotH - 1);
    p.ulSteps |= MakeStepMask(kStepColorFormat, kStepGeometry, -1);
    p.iICMode = kColorClassGray;
    p.iIGResize = 1;
    p.iIGUnit = 2;
    p.fIGNewW = p.fIGNewH = 50;
    p.fIGAspect = 0;
    p.iIGDpi = 0;
    p.iIGAntiAlias = 0;
    SaveTo(&p, root_ + "\\shots", "shot_%N3_%D");
    return p;
  }

  // The names of the stored profiles, in list order, read by the program's
  // own code.
  std::vector<std::string> StoredNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; ProfileFileExists(i); ++i) {
      ProfileRecord p;
      EXPECT_EQ(0u, LoadProfileByIndex(i, &p)) << i;
      names.push_back(p.szName);
    }
    return names;
  }

  AppProcess app_;
  HWND main_ = nullptr;
  HWND popup_ = nullptr;
  std::string root_, data_;
};

TEST_F(ProfileStoreE2E, FirstStartStoresTheDefaultsAndChecksTheFirst) {
  Start();
  EXPECT_EQ((std::vector<std::string>{"Rectangle", "Screen", "Window"}), StoredNames());
  const std::vector<Entry> entries = OpenProfileMenu();
  EXPECT_EQ((std::vector<int>{0, 1, 2}), Ids(entries));
  EXPECT_EQ(std::vector<int>{0}, CheckedEntries(entries)) << "Rectangle carries the check mark";
  ClickEntry(entries, 0, 1);
  Stop();
  EXPECT_EQ((std::vector<std::string>{"Rectangle", "Screen", "Window"}), StoredNames())
      << "an ordinary end keeps the profiles";
}

// A profile made with the program stopped is listed after a restart and
// runs from its entry (right click), as the current profile (Print Screen,
// after a left click made it current) and by its own hotkey; each run
// writes one file with the next number. A restart keeps it current and the
// number where it was.
TEST_F(ProfileStoreE2E, AddedProfileRunsFromTheMenuAndBothHotkeysAndStaysCurrent) {
  CBlockPatternWindows windows(RECT{kShotLeft, kShotTop, kShotLeft + kShotW, kShotTop + kShotH},
                               RECT{kHolderLeft, kHolderTop, kHolderLeft + kHolderSize,
                                    kHolderTop + kHolderSize});
  Start();
  Stop();

  InitProgramRecords();
  ASSERT_TRUE(SerializeOptions(0)) << "the first start saved no options";
  gOptions.hkHotkey[2].hotkey = kCtrlShiftF9;
  snprintf(gOptions.hkHotkey[2].profile, sizeof gOptions.hkHotkey[2].profile, "Pattern Shot");
  gOptions.iPrtNumber = 7;
  ASSERT_TRUE(SerializeOptions(1));
  const ProfileRecord shot = PatternShot();
  ASSERT_EQ(3, AppendProfile(&shot));

  Start();
  std::vector<Entry> entries = OpenProfileMenu();
  ASSERT_EQ((std::vector<int>{0, 1, 2, 3}), Ids(entries));
  EXPECT_EQ(std::vector<int>{0}, CheckedEntries(entries));
  ClickEntry(entries, 3, 1);
  entries = OpenProfileMenu();
  EXPECT_EQ(std::vector<int>{3}, CheckedEntries(entries)) << "a left click makes the profile current";
  ExpectOneShot("right click on its entry", 7, [&] { ClickEntry(entries, 3, 3); });
  ExpectOneShot("Print Screen", 8, [&] { Keys("Print"); });
  ExpectOneShot("Ctrl+Shift+F9", 9, [&] { Keys("ctrl+shift+F9"); });
  Stop();

  InitProgramRecords();
  ASSERT_TRUE(SerializeOptions(0));
  EXPECT_EQ(10, gOptions.iPrtNumber) << "the next number is stored";
  Start();
  entries = OpenProfileMenu();
  EXPECT_EQ(std::vector<int>{3}, CheckedEntries(entries)) << "the current profile after a restart";
  ClickEntry(entries, 3, 1);
  ExpectOneShot("Print Screen after a restart", 10, [&] { Keys("Print"); });
  Stop();
}

// Settings that cannot be read or written are never dropped untold. An
// Options section cut short is named once at start and set aside, so that a
// changed option (the draw bar hidden through its command) and the running
// number survive a restart; a read-only one is named in a box at exit.
TEST_F(ProfileStoreE2E, UnreadableOrUnwritableSettingsAreToldAndSetAside) {
  CBlockPatternWindows windows(RECT{kShotLeft, kShotTop, kShotLeft + kShotW, kShotTop + kShotH},
                               RECT{kHolderLeft, kHolderTop, kHolderLeft + kHolderSize,
                                    kHolderTop + kHolderSize});
  Start();
  Stop();
  const ProfileRecord shot = PatternShot();
  const int32_t current = AppendProfile(&shot);
  ASSERT_EQ(4, WriteDataFile("CurrentProfile", -1, &current, 4, 0));
  const std::string options = data_ + "\\Options.kzc";
  const std::string whole = ReadFileText(options);
  ASSERT_GT(whole.size(), 100u);
  const std::string cut = whole.substr(0, whole.size() / 2);
  WriteFileText(options, cut);

  app_ = StartApp("");
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = FindBox(app_.dwProcessId)) != nullptr; }, 15000))
      << "no box at start";
  EXPECT_EQ("Some settings could not be read at start:\n" + options + " is damaged. It was set "
            "aside as " + options + ".damaged, and its settings start from the defaults.",
            BoxText(box));
  PressOk(box);
  ASSERT_TRUE(WaitFor([&] {
    main_ = FindAppWindow("ORVWindow", app_.dwProcessId, "Brightwarden");
    return main_ && IsWindowVisible(main_) && !FindBox(app_.dwProcessId);
  }, 15000));
  EXPECT_EQ(cut, ReadFileText(options + ".damaged"));
  ExpectOneShot("Print Screen after the defaults", 0, [&] { Keys("Print"); });
  constexpr UINT kItemNotify = 33773;
  constexpr WPARAM kToggleDrawBar = 3725;
  PostMessageA(main_, kItemNotify, kToggleDrawBar, 0);
  Stop();

  Start();
  ExpectOneShot("Print Screen after a restart", 1, [&] { Keys("Print"); });
  Stop();
  InitProgramRecords();
  const uint8_t drawBarAtFirst = gOptions.iShowDrawBar;
  ASSERT_TRUE(SerializeOptions(0));
  EXPECT_EQ(2, gOptions.iPrtNumber);
  EXPECT_NE(drawBarAtFirst, gOptions.iShowDrawBar) << "the hidden draw bar was forgotten";

  ASSERT_TRUE(SetFileAttributesA(options.c_str(), FILE_ATTRIBUTE_READONLY));
  Start();
  PostMessageA(main_, WM_CLOSE, 0, 0);
  box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = FindBox(app_.dwProcessId)) != nullptr; }, 15000))
      << "no box at exit";
  EXPECT_EQ("Some settings could not be saved:\n" + options + ": the file is read-only.",
            BoxText(box));
  PressOk(box);
  EXPECT_EQ(0, WaitExit(&app_, 10000, true));
  app_ = AppProcess();
  SetFileAttributesA(options.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
