// The options dialog through Brightwarden.exe, as a user meets it: New
// Profile walks the wizard, the profile it makes is listed after a restart
// and runs from the command line; Edit Profile steps its tree, follows the
// source choice at once, refuses a delay that is no number on every way off
// the page, writes nothing on Cancel and stores a delay in milliseconds.
// Input is real (xdotool on the display); options_oracle.py then reads the
// saved sections with unzip -P and the captured picture with PIL.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/profiles/profile_list.h"
#include "app/profiles/program_records.h"
#include "app/profiles/settings_store.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/app/profiles/block_pattern_win.h"
#include "tests/support/test_paths.h"

namespace {

// The block pattern in a corner away from the dialogs; the holder keeps the
// pointer over a Wine window between the steps.
constexpr int kShotLeft = 1800, kShotTop = 980, kShotW = 64, kShotH = 48;
constexpr RECT kHolder = {1600, 700, 1720, 820};
constexpr int kProfileMenu = 4030, kEditProfile = 3570, kNewProfile = 3580;
constexpr int kNext = 1025, kBack = 1003, kTree = 1260, kHeadline = 1236;
const char kDiscardText[] = "The current image will be discarded!\nDo you want to continue?";
const char kNumberError[] =
    "The number you have entered is not valid.\nPlease enter a valid number.";

std::string Text(HWND window) {
  char text[512] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof(text), LPARAM(text), SMTO_ABORTIFHUNG, 2000,
                      &copied);
  return text;
}

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK FindShownControl(HWND window, LPARAM lParam) {
  ControlSearch* search = reinterpret_cast<ControlSearch*>(lParam);
  if (GetDlgCtrlID(window) == search->id && IsWindowVisible(window) &&
      IsWindowVisible(GetParent(window))) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A control of the dialog or of its shown page.
HWND Control(HWND dialog, int id) {
  ControlSearch search = {id, nullptr};
  EnumChildWindows(dialog, FindShownControl, LPARAM(&search));
  return search.found;
}

class OptionsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool installed = false;
    if (!installed) InstallProgram();
    installed = true;
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = TestOutputPath(name);
    RemoveTree(root_);
    MakeFolders(root_ + "\\shots");
    data_ = root_ + "\\data";
    WriteInstallRecord(1326, data_, false);
    ASSERT_TRUE(SetDataFolder(data_.c_str()));
  }
  void TearDown() override {
    if (app_.hProcess) Stop();
    KillApp(&app_);
  }

  void Start() {
    app_ = StartApp("");
    ASSERT_TRUE(WaitFor(
        [&] {
          main_ = FindAppWindow("ORVWindow", app_.dwProcessId, "Brightwarden");
          return main_ && IsWindowVisible(main_);
        },
        15000))
        << "the main window did not show";
  }

  // Closes the program as a user does (it saves its settings on the way);
  // the only box allowed is the question before a captured image goes.
  void Stop() {
    PostMessageA(main_, WM_CLOSE, 0, 0);
    for (int i = 0; i < 100; ++i) {
      if (HWND box = FindAppBox(app_.dwProcessId)) {
        EXPECT_EQ(kDiscardText, BoxText(box));
        PostMessageA(box, WM_COMMAND, IDYES, 0);
        WaitFor([&] { return !IsWindow(box); }, 2000);
      }
      if (WaitForSingleObject(app_.hProcess, 100) == WAIT_OBJECT_0) break;
    }
    EXPECT_EQ(0, WaitExit(&app_, 5000, true));
    app_ = AppProcess();
  }

  void Click(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    ASSERT_TRUE(Xdotool("mousemove " + CentreText(r) + " click 1"));
  }

  // Opens a Profile menu entry from the menu bar.
  void ChooseFromProfileMenu(int id) {
    RECT bar = {};
    for (const AppItem& item : AppItemsOf(main_))
      if (item.id == kProfileMenu) bar = item.rect;
    ASSERT_LT(bar.left, bar.right) << "no Profile entry on the menu bar";
    HWND popup = nullptr;
    for (int attempt = 0; attempt < 2 && !popup; ++attempt) {
      ASSERT_TRUE(Xdotool("mousemove " + CentreText(bar) + " click 1"));
      WaitFor([&] { return (popup = FindAppPopup(app_.dwProcessId)) != nullptr; }, 2000);
    }
    ASSERT_NE(nullptr, popup) << "the Profile popup did not open";
    entries_.clear();
    for (const AppItem& item : AppItemsOf(popup)) entries_.push_back(item.id);
    for (const AppItem& item : AppItemsOf(popup)) {
      if (item.id != id) continue;
      ASSERT_TRUE(Xdotool("mousemove " + CentreText(item.rect) + " click 1"));
    }
  }

  // The options dialog, with the X focus, so that keys reach it.
  HWND OpenDialog(int command) {
    ChooseFromProfileMenu(command);
    HWND dialog = WaitForAppWindow("#32770", app_.dwProcessId, 10000, "Profile Options");
    EXPECT_NE(nullptr, dialog) << "no options dialog";
    // The X window takes the dialog's title a moment after Windows does.
    if (dialog) {
      EXPECT_TRUE(WaitFor(
          [&] { return Xdotool("search --onlyvisible --name ^Profile.Options$ windowfocus"); },
          10000))
          << "the dialog took no X focus";
    }
    return dialog;
  }

  std::string Headline(HWND dialog) { return Text(GetDlgItem(dialog, kHeadline)); }

  void TypeInto(HWND dialog, int id, const std::string& text) {
    HWND field = Control(dialog, id);
    ASSERT_NE(nullptr, field) << "no field " << id;
    Click(field);
    ASSERT_TRUE(Xdotool("key End shift+Home BackSpace" + KeysFor(text)));
    EXPECT_TRUE(WaitFor([&] { return Text(field) == text; }, 3000)) << id << ": " << Text(field);
  }

  // Presses a control and waits for the headline to become `want`.
  void PressAndSee(HWND dialog, HWND control, const std::string& want) {
    Click(control);
    EXPECT_TRUE(WaitFor([&] { return Headline(dialog) == want || FindBox(); }, 5000))
        << "wanted " << want << ", still " << Headline(dialog);
  }

  void KeyAndSee(HWND dialog, const char* key, const std::string& want) {
    ASSERT_TRUE(Xdotool(std::string("key ") + key));
    EXPECT_TRUE(WaitFor([&] { return Headline(dialog) == want; }, 5000))
        << key << ": wanted " << want << ", got " << Headline(dialog);
  }

  // The program's box after a press: its text, then OK.
  std::string AnswerBox() {
    HWND box = nullptr;
    WaitFor([&] { return (box = FindBox()) != nullptr; }, 5000);
    if (!box) return "<no box>";
    const std::string text = BoxText(box);
    PressOk(box);
    WaitFor([&] { return !IsWindow(box); }, 5000);
    return text;
  }

  HWND FindBox() { return FindAppBox(app_.dwProcessId); }

  // The tree's row as a point on the screen (rows of equal height).
  void ClickTreeRow(HWND dialog, int row) {
    HWND tree = GetDlgItem(dialog, kTree);
    RECT r;
    GetWindowRect(tree, &r);
    const int height = int(SendMessageA(tree, TVM_GETITEMHEIGHT, 0, 0));
    const int y = r.top + 2 + row * height + height / 2;
    ASSERT_TRUE(
        Xdotool("mousemove " + std::to_string(r.left + 40) + " " + std::to_string(y) + " click 1"));
  }

  // Lines for options_oracle.py.
  void ExpectInSection(const std::string& section, const std::string& key,
                       const std::string& value) {
    FILE* out = fopen((root_ + "\\checks.txt").c_str(), "ab");
    ASSERT_NE(nullptr, out);
    fprintf(out, "%s\t%s\t%s\n", LocalPathToHost(data_ + "\\" + section + ".kzc").c_str(),
            key.c_str(), value.c_str());
    fclose(out);
  }

  AppProcess app_;
  HWND main_ = nullptr;
  std::vector<int> entries_;
  std::string root_, data_;
};

const std::vector<std::string> kWizardPages = {
    "Image Source",      "Capture Area", "Capture Options", "Image Manipulation",
    "Image Destination", "Save Options", "General Options"};

TEST_F(OptionsE2E, WizardMakesAProfileThatIsListedAndRunsAfterARestart) {
  CBlockPatternWindows windows(RECT{kShotLeft, kShotTop, kShotLeft + kShotW, kShotTop + kShotH},
                               kHolder);
  Start();
  HWND wizard = OpenDialog(kNewProfile);
  ASSERT_NE(nullptr, wizard);
  const std::string shots = root_ + "\\shots";
  std::vector<std::string> seen;
  for (int guard = 0; guard < 12; ++guard) {
    const std::string headline = Headline(wizard);
    seen.push_back(headline);
    if (headline == "Capture Area") {
      Click(Control(wizard, 1178));  // "Screen ar&ea:"
      TypeInto(wizard, 1117, std::to_string(kShotLeft));
      TypeInto(wizard, 1119, std::to_string(kShotTop));
      TypeInto(wizard, 1118, std::to_string(kShotLeft + kShotW - 1));
      TypeInto(wizard, 1116, std::to_string(kShotTop + kShotH - 1));
    } else if (headline == "Image Destination") {
      Click(Control(wizard, 1185));  // "E&xecute default action(s):"
      Click(Control(wizard, 1081));  // "&Save"
    } else if (headline == "Save Options") {
      TypeInto(wizard, 1158, "wiz_%N3.png");
      TypeInto(wizard, 1159, shots);
    } else if (headline == "General Options") {
      TypeInto(wizard, 1147, "Wizard Shot");
    }
    HWND next = GetDlgItem(wizard, kNext);
    if (Text(next) == "OK") {
      Click(next);
      break;
    }
    EXPECT_EQ("Next>", Text(next));
    Click(next);
    ASSERT_TRUE(WaitFor([&] { return Headline(wizard) != headline || FindBox(); }, 5000))
        << "Next stayed at " << headline;
    ASSERT_EQ(nullptr, FindBox()) << headline << ": " << AnswerBox();
  }
  EXPECT_EQ(kWizardPages, seen);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(wizard); }, 5000)) << "OK did not end the wizard";
  Stop();

  ExpectInSection("Profile3", "szName", "Wizard Shot");
  ExpectInSection("Profile3", "iSCMode", "4");
  ExpectInSection("Profile3", "iSCArea[0]", std::to_string(kShotLeft));
  ExpectInSection("Profile3", "iSCArea[1]", std::to_string(kShotTop));
  ExpectInSection("Profile3", "iSCArea[2]", std::to_string(kShotLeft + kShotW - 1));
  ExpectInSection("Profile3", "iSCArea[3]", std::to_string(kShotTop + kShotH - 1));
  ExpectInSection("Profile3", "ulSteps", "0x00102887");  // the template's pages and Save
  ExpectInSection("Profile3", "szDSFile", "wiz_%N3.png");
  ExpectInSection("Profile3", "szDSPath", shots);

  // After a restart the menu lists it (a click on it keeps it current), and
  // a second start runs it by name.
  Start();
  ChooseFromProfileMenu(3);
  EXPECT_TRUE(WaitFor([&] { return FindAppPopup(app_.dwProcessId) == nullptr; }, 2000));
  EXPECT_EQ(
      (std::vector<int>{0, 1, 2, 3}),
      std::vector<int>(entries_.begin(), entries_.begin() + std::min<size_t>(4, entries_.size())));
  ProfileRecord listed;
  ASSERT_EQ(0u, LoadProfileByIndex(3, &listed));
  EXPECT_STREQ("Wizard Shot", listed.szName);
  AppProcess second = StartApp("-EXECUTE \"Wizard Shot\"");
  EXPECT_EQ(0, WaitExit(&second, 10000));
  const std::string picture = shots + "\\wiz_000.png";
  EXPECT_TRUE(WaitFor([&] { return FileExists(picture); }, 10000)) << "no " << picture;
  Stop();
  WriteFileText(root_ + "\\pictures.txt", LocalPathToHost(picture) + "\n");
}

// "Wizard Shot" as the wizard makes it, stored while the program is
// stopped and made current.
void StoreWizardShot(const std::string& shots) {
  InitProgramRecords();
  LoadSettings();
  ProfileRecord p;
  InitNewProfile(&p);
  snprintf(p.szName, sizeof p.szName, "Wizard Shot");
  p.iSCMode = 4;
  const int16_t area[4] = {kShotLeft, kShotTop, kShotLeft + kShotW - 1, kShotTop + kShotH - 1};
  memcpy(p.iSCArea, area, sizeof area);
  p.ulSteps |= 1u << 13;
  snprintf(p.szDSFile, sizeof p.szDSFile, "wiz_%%N3.png");
  snprintf(p.szDSPath, sizeof p.szDSPath, "%s", shots.c_str());
  giCurrentProfile = AppendProfile(&p);
  ASSERT_EQ(3, giCurrentProfile);
  ASSERT_EQ(0, SaveSettings());
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* in = fopen(path.c_str(), "rb");
  if (!in) return bytes;
  for (int c; (c = fgetc(in)) != EOF;) bytes.push_back(uint8_t(c));
  fclose(in);
  return bytes;
}

TEST_F(OptionsE2E, EditStepsTheTreeRefusesABadDelayAndCancelWritesNothing) {
  Start();
  Stop();
  StoreWizardShot(root_ + "\\shots");
  CBlockPatternWindows windows(RECT{kShotLeft, kShotTop, kShotLeft + kShotW, kShotTop + kShotH},
                               kHolder);
  Start();
  const std::string profileFile = data_ + "\\Profile3.kzc", optionsFile = data_ + "\\Options.kzc";
  const std::vector<uint8_t> profileBefore = FileBytes(profileFile);
  const std::vector<uint8_t> optionsBefore = FileBytes(optionsFile);
  ASSERT_FALSE(profileBefore.empty());

  HWND dialog = OpenDialog(kEditProfile);
  ASSERT_NE(nullptr, dialog);
  ASSERT_EQ("Image Source", Headline(dialog));
  ClickTreeRow(dialog, 0);
  for (size_t i = 1; i < kWizardPages.size(); ++i) KeyAndSee(dialog, "Down", kWizardPages[i]);

  // The source choice rebuilds the tree at once.
  KeyAndSee(dialog, "Home", "Image Source");
  Click(Control(dialog, 1199));  // "&Open a file"
  ClickTreeRow(dialog, 0);
  KeyAndSee(dialog, "Down", "Open Options");
  KeyAndSee(dialog, "Up", "Image Source");
  Click(Control(dialog, 1180));  // "&Capture from screen"
  ClickTreeRow(dialog, 0);
  KeyAndSee(dialog, "Down", "Capture Area");

  // "abc" for the delay keeps the user on the page, whichever way he leaves.
  KeyAndSee(dialog, "Down", "Capture Options");
  Click(Control(dialog, 1091));  // "&Delay:"
  TypeInto(dialog, 1126, "abc");
  const struct {
    const char* way;
    std::function<void()> leave;
  } ways[] = {
      {"Next", [&] { Click(GetDlgItem(dialog, kNext)); }},
      {"Back", [&] { Click(GetDlgItem(dialog, kBack)); }},
      {"OK", [&] { Click(GetDlgItem(dialog, IDOK)); }},
      {"the tree", [&] { ClickTreeRow(dialog, 6); }},
  };
  for (const auto& way : ways) {
    way.leave();
    EXPECT_EQ(kNumberError, AnswerBox()) << way.way;
    EXPECT_EQ("Capture Options", Headline(dialog)) << way.way;
  }
  Click(GetDlgItem(dialog, IDCANCEL));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000));
  EXPECT_EQ(profileBefore, FileBytes(profileFile)) << "Cancel wrote the profile";
  EXPECT_EQ(optionsBefore, FileBytes(optionsFile)) << "Cancel wrote the options";

  // Again, at the page it was left on: 0.3 seconds are 300 milliseconds.
  dialog = OpenDialog(kEditProfile);
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ("Capture Options", Headline(dialog));
  Click(Control(dialog, 1091));
  TypeInto(dialog, 1126, "0.3");
  Click(GetDlgItem(dialog, IDOK));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000)) << AnswerBox();
  Stop();
  ExpectInSection("Profile3", "iSCOUseDelay", "1");
  ExpectInSection("Profile3", "iSCODelay", "300");
}

}  // namespace
