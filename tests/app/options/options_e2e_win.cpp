// The options dialog through Brightwarden.exe, as a user meets it: New
// Profile walks the wizard, the profile it makes is listed after a restart
// and runs from the command line; Edit Profile steps its tree, follows the
// source choice at once, refuses a delay that is no number on every way off
// the page, writes nothing on Cancel and stores a delay in milliseconds.
// The program options give the current profile and a named one new hotkeys
// that the real RegisterHotKey then fires, refuse a bad undo buffer and
// make the Startup shortcut; the device-event page stores a binding when it
// is left. Input is real (xdotool on the display); options_oracle.py then
// reads the saved sections with unzip -P, the captured pictures with PIL and
// the shortcut with lnkinfo.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/profiles/profile_list.h"
#include "app/records/program_records.h"
#include "app/records/settings_store.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/app/profiles/block_pattern_win.h"
#include "tests/support/still_image_fixture_win.h"
#include "tests/support/test_paths.h"

namespace {

// The block pattern in a corner away from the dialogs; the holder keeps the
// pointer over a Wine window between the steps.
constexpr int kShotLeft = 1800, kShotTop = 980, kShotW = 64, kShotH = 48;
constexpr RECT kHolder = {1600, 700, 1720, 820};
constexpr int kProfileMenu = 4030, kEditProfile = 3570, kNewProfile = 3580;
constexpr int kViewMenu = 4040, kOptionsCommand = 3720;
constexpr int kNext = 1025, kBack = 1003, kTree = 1260, kHeadline = 1236;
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

// The text a control shows, whatever it is (a field, a combo box's choice).
std::string Shown(HWND control) { return control ? Text(control) : "<none>"; }

// Whether another program already holds a hotkey: its registration here
// fails then.
bool HotkeyTaken(UINT modifiers, UINT key) {
  if (RegisterHotKey(nullptr, 0x7000, modifiers, key)) {
    UnregisterHotKey(nullptr, 0x7000);
    return false;
  }
  return GetLastError() == 1409;  // ERROR_HOTKEY_ALREADY_REGISTERED
}

std::string StartupShortcut() {
  char folder[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_STARTUP, nullptr, 0, folder);
  return std::string(folder) + "\\Brightwarden.lnk";
}

// The value as Wine's own "reg query" prints it (its whole output).
std::string RegQuery(const std::string& key, const char* value) {
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return "<no pipe>";
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  std::string command = "reg.exe query \"HKLM\\" + key + "\" /v " + value;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = write;
  PROCESS_INFORMATION process = {};
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  CloseHandle(write);
  std::string output;
  char buffer[512];
  DWORD got = 0;
  while (started && ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
    output.append(buffer, got);
  CloseHandle(read);
  if (!started) return "<reg did not start>";
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return output;
}

class OptionsE2E : public ::testing::Test {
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
    ASSERT_TRUE(WaitMainWindowShown(app_.dwProcessId, &main_)) << MainWindowMissing(app_);
  }

  // Closes the program as a user does (it saves its settings on the way);
  // the only box allowed is the question before a captured image goes.
  void Stop() { CloseProgramAcceptingDiscard(main_, &app_); }

  void Click(HWND window) { ASSERT_TRUE(ClickCentre(window)); }

  // Opens a Profile menu entry from the menu bar.
  void ChooseFromProfileMenu(int id) { ChooseFromMenu(kProfileMenu, id); }

  // Opens an entry of a menu of the menu bar.
  void ChooseFromMenu(int menu, int id) {
    RECT bar = {};
    for (const AppItem& item : AppItemsOf(main_))
      if (item.id == menu) bar = item.rect;
    ASSERT_LT(bar.left, bar.right) << "no menu " << menu << " on the menu bar";
    HWND popup = nullptr;
    for (int attempt = 0; attempt < 2 && !popup; ++attempt) {
      ASSERT_TRUE(Xdotool("mousemove " + CentreText(bar) + " click 1"));
      WaitFor([&] { return (popup = FindAppPopup(app_.dwProcessId)) != nullptr; }, 2000);
    }
    ASSERT_NE(nullptr, popup) << "the popup of " << menu << " did not open";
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
    return Dialog("Profile Options");
  }

  // The program options from View > Options.
  HWND OpenProgramOptions() {
    ChooseFromMenu(kViewMenu, kOptionsCommand);
    return Dialog("Brightwarden Options");
  }

  // A dialog of the program by its title, with the X focus.
  HWND Dialog(const std::string& title) {
    HWND dialog = WaitForAppWindow("#32770", app_.dwProcessId, 10000, title.c_str());
    EXPECT_NE(nullptr, dialog) << "no dialog " << title;
    if (dialog) Focus(title);
    return dialog;
  }

  // The dialog of the program with that title takes the X focus.
  void Focus(const std::string& title) {
    EXPECT_TRUE(RunXdotoolFocused(FindAppWindow("#32770", app_.dwProcessId, title.c_str()), ""))
        << title << " took no X focus";
  }

  // Keys to the window that holds `inside`, which takes the X focus first
  // (a box that came and went may have left it elsewhere).
  bool Keys(HWND inside, const std::string& keys) {
    return RunXdotoolFocused(GetAncestor(inside, GA_ROOT), "key " + keys);
  }

  // A click on a control and keys after it, in one chain: keys sent apart
  // from the click could reach the dialog before it.
  bool ClickAndKeys(HWND control, const std::string& keys) {
    RECT r;
    GetWindowRect(control, &r);
    return RunXdotoolFocused(GetAncestor(control, GA_ROOT),
                             "mousemove " + CentreText(r) + " click 1 key " + keys);
  }

  // Picks a combo box's entry with the keys, as a user does without a mouse.
  void ChooseEntry(HWND combo, const std::string& want) {
    Click(combo);
    for (int step = 0; step < 50 && Shown(combo) != want; ++step) {
      const std::string was = Shown(combo);
      ASSERT_TRUE(Keys(combo, "Down"));
      WaitFor([&] { return Shown(combo) != was; }, 2000);
    }
    ASSERT_TRUE(Keys(combo, "Return"));
    EXPECT_TRUE(WaitFor([&] { return Shown(combo) == want; }, 2000)) << Shown(combo);
  }

  std::string Headline(HWND dialog) { return Text(GetDlgItem(dialog, kHeadline)); }

  void TypeInto(HWND dialog, int id, const std::string& text) {
    HWND field = Control(dialog, id);
    ASSERT_NE(nullptr, field) << "no field " << id;
    ASSERT_TRUE(ClickAndKeys(field, "End shift+Home BackSpace" + KeysFor(text)));
    EXPECT_TRUE(WaitFor([&] { return Text(field) == text; }, 3000)) << id << ": " << Text(field);
  }

  // Presses a control and waits for the headline to become `want`.
  void PressAndSee(HWND dialog, HWND control, const std::string& want) {
    Click(control);
    EXPECT_TRUE(WaitFor([&] { return Headline(dialog) == want || FindBox(); }, 5000))
        << "wanted " << want << ", still " << Headline(dialog);
  }

  void KeyAndSee(HWND dialog, const char* key, const std::string& want) {
    ASSERT_TRUE(Keys(dialog, key));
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

// A profile that captures the pattern's area and saves it as numbered PNG
// files ("Wizard Shot" as the wizard makes it), stored while the program is
// stopped and made current.
void StoreAreaShot(const std::string& shots, const char* name = "Wizard Shot",
                   const char* file = "wiz_%N3.png") {
  InitProgramRecords();
  LoadSettings();
  ProfileRecord p;
  InitNewProfile(&p);
  snprintf(p.szName, sizeof p.szName, "%s", name);
  p.iSCMode = 4;
  const int16_t area[4] = {kShotLeft, kShotTop, kShotLeft + kShotW - 1, kShotTop + kShotH - 1};
  memcpy(p.iSCArea, area, sizeof area);
  p.ulSteps |= 1u << 13;
  snprintf(p.szDSFile, sizeof p.szDSFile, "%s", file);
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
  StoreAreaShot(root_ + "\\shots");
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

// Hot-Keys: the default hotkey becomes Ctrl+Shift+F10 and a profile gets
// Ctrl+Alt+K through Add; Program Options refuses an undo buffer of 50 MB
// and takes 8,192 with the start with Windows. The keys then run the
// current profile and "Pattern Shot", also after a restart; a cancelled
// change writes nothing.
TEST_F(OptionsE2E, HotkeysRunProfilesAndProgramOptionsRefuseAndCancel) {
  Start();
  Stop();
  const std::string shots = root_ + "\\shots";
  StoreAreaShot(shots, "Pattern Shot", "shot_%N3.png");
  DeleteFileA(StartupShortcut().c_str());
  CBlockPatternWindows windows(RECT{kShotLeft, kShotTop, kShotLeft + kShotW, kShotTop + kShotH},
                               kHolder);
  Start();
  HWND dialog = OpenProgramOptions();
  ASSERT_NE(nullptr, dialog);
  ClickTreeRow(dialog, 1);
  ASSERT_TRUE(WaitFor([&] { return Headline(dialog) == "Hot-Keys"; }, 5000)) << Headline(dialog);
  HWND field = Control(dialog, 1169);
  ASSERT_TRUE(ClickAndKeys(field, "ctrl+shift+F10"));
  EXPECT_TRUE(WaitFor([&] { return Shown(field).find("F10") != std::string::npos; }, 5000))
      << Shown(field);

  Click(Control(dialog, 1001));  // Add...
  HWND entry = Dialog("Edit Profile Hot-Key");
  ASSERT_NE(nullptr, entry);
  ChooseEntry(GetDlgItem(entry, 1103), "Pattern Shot");
  HWND keyField = GetDlgItem(entry, 1168);
  ASSERT_TRUE(ClickAndKeys(keyField, "ctrl+alt+k"));
  EXPECT_TRUE(WaitFor([&] { return Shown(keyField).find("K") != std::string::npos; }, 5000))
      << Shown(keyField);
  Click(GetDlgItem(entry, IDOK));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(entry); }, 5000));
  EXPECT_TRUE(WaitFor(
      [&] { return SendMessageA(Control(dialog, 1172), LVM_GETITEMCOUNT, 0, 0) == 1; }, 5000));

  Focus("Brightwarden Options");
  ClickTreeRow(dialog, 0);
  ASSERT_TRUE(WaitFor([&] { return Headline(dialog) == "Program Options"; }, 5000));
  TypeInto(dialog, 1123, "50");
  Click(GetDlgItem(dialog, IDOK));
  EXPECT_EQ(kNumberError, AnswerBox());
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_EQ("Program Options", Headline(dialog));
  TypeInto(dialog, 1123, "8192");
  Click(Control(dialog, 1035));  // "&Run Brightwarden at Windows startup"
  Click(GetDlgItem(dialog, IDOK));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000)) << AnswerBox();
  EXPECT_TRUE(WaitFor([&] { return FileExists(StartupShortcut()); }, 5000)) << "no shortcut";

  // Print Screen is free again; the program holds the two new keys.
  EXPECT_TRUE(WaitFor([&] { return !HotkeyTaken(0, VK_SNAPSHOT); }, 5000));
  EXPECT_TRUE(HotkeyTaken(MOD_CONTROL | MOD_SHIFT, VK_F10));
  EXPECT_TRUE(HotkeyTaken(MOD_CONTROL | MOD_ALT, 'K'));
  const auto shot = [&](const char* keys, const std::vector<std::string>& want) {
    // The program drops a hotkey while busy, and the saved file shows before
    // the run that saved it has ended.
    ASSERT_TRUE(WaitProgramIdle(main_)) << "still busy before " << keys;
    // Hotkeys go in through the holder window, which takes the X focus first.
    const auto press = [&] {
      return RunXdotoolFocused(FindWindowA("BlockPatternWindow", "holder"),
                               "mousemove " + CentreText(kHolder) + " key " + keys);
    };
    ASSERT_TRUE(press());
    // A save passes through a temporary file: the names settle. A fresh
    // clone's run once lost a press on its way through X (no file after
    // 15 s, the next press one file behind): a press that changed nothing
    // in 8 s is made once more, and said so.
    const size_t before = want.size() - 1;
    if (!WaitFor([&] { return ListFiles(shots) == want; }, 8000) &&
        ListFiles(shots).size() == before) {
      std::printf("%s: no capture after 8 s, pressed again\n", keys);
      ASSERT_TRUE(press());
    }
    EXPECT_TRUE(WaitFor([&] { return ListFiles(shots) == want; }, 15000))
        << keys << ": " << ListFiles(shots).size() << " files";
  };
  shot("Print ctrl+shift+F10", {"shot_000.png"});
  shot("ctrl+alt+k", {"shot_000.png", "shot_001.png"});
  Stop();
  Start();
  shot("ctrl+alt+k", {"shot_000.png", "shot_001.png", "shot_002.png"});

  // A change, then Cancel: the options stay as they were stored.
  const std::string optionsFile = data_ + "\\Options.kzc";
  const std::vector<uint8_t> before = FileBytes(optionsFile);
  dialog = OpenProgramOptions();
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ("Program Options", Headline(dialog)) << "the page shown last";
  Click(Control(dialog, 1041));
  Click(GetDlgItem(dialog, IDCANCEL));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000));
  EXPECT_EQ(before, FileBytes(optionsFile)) << "Cancel wrote the options";
  Stop();

  ExpectInSection("Options", "hkHotkey[0].hotkey", "0x0679");
  ExpectInSection("Options", "hkHotkey[2].hotkey", "0x034B");
  ExpectInSection("Options", "hkHotkey[2].profile", "Pattern Shot");
  ExpectInSection("Options", "iUndoBufMB", "8192");
  ExpectInSection("Options", "iAutoStart", "1");
  std::string pictures;
  for (const std::string& name : ListFiles(shots))
    pictures += LocalPathToHost(shots + "\\" + name) + "\n";
  WriteFileText(root_ + "\\pictures.txt", pictures);
  // The shortcut goes to the oracle's lnkinfo and out of the prefix's Startup folder.
  ASSERT_TRUE(CopyFileA(StartupShortcut().c_str(), (root_ + "\\Brightwarden.lnk").c_str(), FALSE));
  DeleteFileA(StartupShortcut().c_str());
  WriteFileText(root_ + "\\shortcuts.txt", LocalPathToHost(root_ + "\\Brightwarden.lnk") + "\n");
}

// Device Events: a binding added and the page left is saved with the
// registration at once; Cancel of the dialog does not take it back.
TEST_F(OptionsE2E, ADeviceEventBindingIsStoredWhenThePageIsLeft) {
  ASSERT_EQ("", WriteStillImageFixture());
  Start();
  HWND dialog = OpenProgramOptions();
  ASSERT_NE(nullptr, dialog);
  ClickTreeRow(dialog, 2);
  ASSERT_TRUE(WaitFor([&] { return Headline(dialog) == "Still Image Device Events"; }, 5000))
      << Headline(dialog);
  Click(Control(dialog, 1002));  // Add...
  HWND binding = Dialog("Edit Profile Event");
  ASSERT_NE(nullptr, binding);
  ChooseEntry(GetDlgItem(binding, 1103), "Screen");
  ChooseEntry(GetDlgItem(binding, 1112), "Fake Scanner B");
  ChooseEntry(GetDlgItem(binding, 1109), "Scan Button");
  Click(GetDlgItem(binding, IDOK));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(binding); }, 5000));
  EXPECT_TRUE(WaitFor(
      [&] { return SendMessageA(Control(dialog, 1173), LVM_GETITEMCOUNT, 0, 0) == 1; }, 5000));
  Focus("Brightwarden Options");
  ClickTreeRow(dialog, 0);
  ASSERT_TRUE(WaitFor([&] { return Headline(dialog) == "Program Options"; }, 5000));
  Click(GetDlgItem(dialog, IDCANCEL));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000));
  const std::string launch = RegQuery(StiEventKey("0000", "ScanButton"), "LaunchApplications");
  EXPECT_NE(std::string::npos, launch.find("Brightwarden")) << launch;
  Stop();
  ExpectInSection("StiEvents", "[0].twainds", "Fake Scanner B");
  ExpectInSection("StiEvents", "[0].event", "Scan Button");
  ExpectInSection("StiEvents", "[0].guid", kStiScanGuid);
  ExpectInSection("StiEvents", "[0].profile", "Screen");
}

}  // namespace
