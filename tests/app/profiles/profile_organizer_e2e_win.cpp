// The Profile Organizer through Brightwarden.exe, as a user meets it: a
// drag, a slow-click rename, Copy, Delete and Export through the real file
// dialog, then OK; imports of files that are no profile, one of hostile
// bytes naming an image editor (kept only when the user says so), Cancel,
// and OK while a profile file is held open (Cancel after it leaves every
// file as it was). Input is real
// (xdotool on the display); the tree is read across the process with its
// own messages. profile_organizer_oracle.py then reads the sections with
// unzip -P and the exported file with Python's struct.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/profiles/profile_list.h"
#include "app/records/program_records.h"
#include "app/records/settings_store.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/app/profiles/block_pattern_win.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_dialog_win.h"
#include "tests/support/test_paths.h"

namespace {

constexpr RECT kHolder = {1600, 700, 1720, 820};
constexpr RECT kNoPattern = {1900, 1060, 1901, 1061};
constexpr int kProfileMenu = 4030, kProfileButton = 3560, kNewProfile = 3580, kOrganize = 3590;
constexpr int kNext = 1025, kHeadline = 1236;
constexpr int kTree = 1261, kCopy = 1010, kDelete = 1011, kImport = 1021, kExport = 1018;
const char kDeleteText[] = "Are you sure you want to delete the selected profile(s)?";
const char kNotSavedText[] =
    "The profiles could not be saved!\nPlease make sure Brightwarden can access its data folder.";
const char kProfileError[] = "Profile access error!";
const char kPlantedEditor[] = "C:\\Planted\\editor.exe";
const char kKeepEditor[] = "Keep the image editor of the profile";

// The organiser's tree in the program's process: its items' texts and
// places, through a buffer in that process for the messages that carry a
// pointer.
class CRemoteTree {
 public:
  CRemoteTree(HWND tree, DWORD processId) : tree_(tree) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                           processId);
    if (process_) memory_ = VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  }
  ~CRemoteTree() {
    if (memory_) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  CRemoteTree(const CRemoteTree&) = delete;
  CRemoteTree& operator=(const CRemoteTree&) = delete;

  HTREEITEM Next(HTREEITEM item, UINT code) const {
    return HTREEITEM(SendMessageA(tree_, TVM_GETNEXTITEM, code, LPARAM(item)));
  }
  std::string Text(HTREEITEM item) const {
    char* remoteText = static_cast<char*>(memory_) + 1024;
    TVITEMA data = {};
    data.mask = TVIF_TEXT | TVIF_HANDLE;
    data.hItem = item;
    data.pszText = remoteText;
    data.cchTextMax = 256;
    char text[256] = {};
    if (!WriteProcessMemory(process_, memory_, &data, sizeof data, nullptr) ||
        !SendMessageA(tree_, TVM_GETITEMA, 0, LPARAM(memory_)) ||
        !ReadProcessMemory(process_, remoteText, text, sizeof text - 1, nullptr))
      return "<unread>";
    return text;
  }
  // The item's label on the screen.
  RECT Label(HTREEITEM item) const {
    // The message takes the item in the rectangle's first bytes.
    RECT rect = {};
    WriteProcessMemory(process_, memory_, &item, sizeof item, nullptr);
    SendMessageA(tree_, TVM_GETITEMRECT, TRUE, LPARAM(memory_));
    ReadProcessMemory(process_, memory_, &rect, sizeof rect, nullptr);
    MapWindowPoints(tree_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  // "A" at the top, "  C" one level down, in tree order.
  std::vector<std::string> Outline() const {
    std::vector<std::string> lines;
    Walk(Next(nullptr, TVGN_ROOT), "", &lines);
    return lines;
  }
  HTREEITEM Find(const std::string& text) const { return Search(Next(nullptr, TVGN_ROOT), text); }

 private:
  void Walk(HTREEITEM item, const std::string& indent, std::vector<std::string>* lines) const {
    for (; item; item = Next(item, TVGN_NEXT)) {
      lines->push_back(indent + Text(item));
      Walk(Next(item, TVGN_CHILD), indent + "  ", lines);
    }
  }
  HTREEITEM Search(HTREEITEM item, const std::string& text) const {
    for (; item; item = Next(item, TVGN_NEXT)) {
      if (Text(item) == text) return item;
      if (HTREEITEM below = Search(Next(item, TVGN_CHILD), text)) return below;
    }
    return nullptr;
  }

  HWND tree_;
  HANDLE process_ = nullptr;
  void* memory_ = nullptr;
};

void WriteBytes(const std::string& path, size_t size, uint8_t value) {
  const std::vector<uint8_t> bytes(size, value);
  ASSERT_TRUE(WriteWholeFile(path, bytes.data(), bytes.size())) << path;
}

// A popup's entries of the profiles (their ids are their indexes).
std::vector<AppItem> Profiles(const std::vector<AppItem>& entries) {
  std::vector<AppItem> profiles;
  for (const AppItem& entry : entries)
    if (entry.id < 2048) profiles.push_back(entry);
  return profiles;
}

std::vector<int> ProfileIds(const std::vector<AppItem>& entries) {
  std::vector<int> ids;
  for (const AppItem& entry : Profiles(entries)) ids.push_back(entry.id);
  return ids;
}

class OrganizerE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = PrepareTestFolder();
    data_ = root_ + "\\data";
    ASSERT_TRUE(SetDataFolder(data_.c_str()));
    // A, its children B and C, and D, current; made while the program is
    // stopped, after a first start wrote its files.
    Start();
    Stop();
    InitProgramRecords();
    LoadSettings();
    const std::pair<const char*, uint8_t> rows[] = {{"A", 1}, {"B", 2}, {"C", 2}, {"D", 1}};
    for (int32_t i = 0; i < 4; ++i) {
      ProfileRecord p;
      InitNewProfile(&p);
      snprintf(p.szName, sizeof p.szName, "%s", rows[i].first);
      p.iLevel = rows[i].second;
      ASSERT_EQ(0u, SaveProfileByIndex(i, &p));
    }
    for (int32_t i = 4; ProfileFileExists(i); ++i) DeleteProfileFile(i);
    giCurrentProfile = 3;
    ASSERT_EQ(0, SaveSettings());
  }
  void TearDown() override {
    if (app_.hProcess) Stop();
    KillApp(&app_);
  }

  void Start() {
    app_ = StartApp("");
    ASSERT_TRUE(WaitMainWindowShown(app_.dwProcessId, &main_)) << MainWindowMissing(app_);
  }

  void Stop() { CloseProgramAcceptingDiscard(main_, &app_); }

  void Click(HWND window) { ASSERT_TRUE(ClickCentre(window)); }

  // The Profile popup's entries (the profiles' ids), opened from the menu
  // bar, or from the toolbar's profile button by its arrow part.
  std::vector<AppItem> OpenProfileMenu(int from = kProfileMenu) {
    RECT item = {};
    for (const AppItem& shown : AppItemsOf(main_))
      if (shown.id == from) item = shown.rect;
    EXPECT_LT(item.left, item.right) << "no item " << from;
    const std::string at = from == kProfileMenu
                               ? CentreText(item)
                               : std::to_string(item.right - 3) + " " +
                                     std::to_string((item.top + item.bottom) / 2);
    HWND popup = nullptr;
    for (int attempt = 0; attempt < 2 && !popup; ++attempt) {
      EXPECT_TRUE(Xdotool("mousemove " + at + " click 1"));
      WaitFor([&] { return (popup = FindAppPopup(app_.dwProcessId)) != nullptr; }, 2000);
    }
    EXPECT_NE(nullptr, popup) << "the popup of " << from << " did not open";
    return popup ? AppItemsOf(popup) : std::vector<AppItem>();
  }

  void CloseMenu() {
    ASSERT_TRUE(PressKeys(main_, "Escape"));
    ASSERT_TRUE(WaitFor([&] { return FindAppPopup(app_.dwProcessId) == nullptr; }, 5000));
  }

  // The organiser from the real menu, with the X focus.
  HWND OpenOrganizer() {
    for (const AppItem& item : OpenProfileMenu()) {
      if (item.id == kOrganize) {
        EXPECT_TRUE(Xdotool("mousemove " + CentreText(item.rect) + " click 1"));
      }
    }
    HWND dialog = WaitForAppWindow("#32770", app_.dwProcessId, 10000, "Profile Organizer");
    EXPECT_NE(nullptr, dialog) << "no organiser";
    if (dialog) FocusOrganizer();
    return dialog;
  }

  // The X focus back on the organiser (after a box or a file dialog), so
  // that its next click is no activation.
  void FocusOrganizer() {
    EXPECT_TRUE(RunXdotoolFocused(FindAppWindow("#32770", app_.dwProcessId, "Profile Organizer"), ""));
  }

  void ClickLabel(const CRemoteTree& tree, const std::string& text) {
    HTREEITEM item = tree.Find(text);
    ASSERT_NE(nullptr, item) << text;
    ASSERT_TRUE(Xdotool("mousemove " + CentreText(tree.Label(item)) + " click 1"));
  }

  // A label renamed by a second, slow click on it, as a user does.
  void Rename(HWND dialog, const CRemoteTree& tree, const std::string& from,
              const std::string& to) {
    ClickLabel(tree, from);
    Sleep(GetDoubleClickTime() + 300);  // the second click must not make a double click
    ClickLabel(tree, from);
    HWND tv = GetDlgItem(dialog, kTree);
    ASSERT_TRUE(WaitFor([&] { return SendMessageA(tv, TVM_GETEDITCONTROL, 0, 0) != 0; }, 5000))
        << "no label edit";
    ASSERT_TRUE(Xdotool("key ctrl+a" + KeysFor(to) + " Return"));  // the clicks gave the focus
    EXPECT_TRUE(WaitFor([&] { return tree.Find(to) != nullptr; }, 5000));
  }

  std::string AnswerBox(int button) {
    HWND box = nullptr;
    WaitFor([&] { return (box = FindAppBox(app_.dwProcessId)) != nullptr; }, 10000);
    if (!box) return "<no box>";
    const std::string text = BoxText(box);
    Click(GetDlgItem(box, button));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 5000));
    return text;
  }

  // The file dialog a button opens, answered with a path typed into it.
  void ChooseFile(HWND dialog, int button, const std::string& path) {
    FocusOrganizer();
    Click(GetDlgItem(dialog, button));
    HWND files = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (files = FindFileDialog(app_.dwProcessId)) != nullptr; }, 10000))
        << "no file dialog";
    // The dialog takes the X focus before the click into its name field:
    // taken after it, the dialog's activation would move the focus on.
    RECT field;
    GetWindowRect(GetDlgItem(files, kFileDialogNameField), &field);
    ASSERT_TRUE(RunXdotoolFocused(files, "mousemove " + CentreText(field) + " click 1 key ctrl+a" +
                                             KeysFor(path) + " Return"));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(files) || !IsWindowVisible(files); }, 10000));
  }

  void Expect(const std::string& section, const std::string& key, const std::string& value) {
    Note("checks.txt", data_ + "\\" + section + ".kzc", key, value);
  }
  void Note(const char* file, const std::string& a, const std::string& b = "",
            const std::string& c = "") {
    FILE* out = fopen((root_ + "\\" + file).c_str(), "ab");
    ASSERT_NE(nullptr, out);
    fprintf(out, "%s\t%s\t%s\n", LocalPathToHost(a).c_str(), b.c_str(), c.c_str());
    fclose(out);
  }

  std::vector<std::vector<uint8_t>> ProfileFiles() {
    std::vector<std::vector<uint8_t>> files;
    for (int i = 0; FileExists(data_ + "\\Profile" + std::to_string(i) + ".kzc"); ++i)
      files.push_back(ReadWholeFile(data_ + "\\Profile" + std::to_string(i) + ".kzc"));
    return files;
  }

  AppProcess app_;
  HWND main_ = nullptr;
  std::string root_, data_;
};

TEST_F(OrganizerE2E, DragRenameCopyDeleteAndExportThenTheMenuFollows) {
  CBlockPatternWindows holder(kNoPattern, kHolder);
  Start();
  HWND dialog = OpenOrganizer();
  ASSERT_NE(nullptr, dialog);
  CRemoteTree tree(GetDlgItem(dialog, kTree), app_.dwProcessId);
  ASSERT_EQ((std::vector<std::string>{"A", "  B", "  C", "D"}), tree.Outline());

  // B onto the lower 40 % of D: the bar shows, then B follows D.
  const RECT b = tree.Label(tree.Find("B")), d = tree.Label(tree.Find("D"));
  const int x = (d.left + d.right) / 2, y = d.top + (d.bottom - d.top) * 4 / 5;
  ASSERT_TRUE(Xdotool("mousemove " + CentreText(b) + " mousedown 1 mousemove_relative 6 6"
                      " sleep 0.1 mousemove_relative 6 6 sleep 0.1 mousemove " +
                      std::to_string(x) + " " + std::to_string(y - 3) + " sleep 0.1 mousemove " +
                      std::to_string(x) + " " + std::to_string(y)));
  HWND tv = GetDlgItem(dialog, kTree);
  EXPECT_TRUE(WaitFor(
      [&] {
        HWND bar = FindWindowExA(tv, nullptr, "ORVProfileTreeIndicatorClass", nullptr);
        HWND image = FindWindowExA(tv, nullptr, "ORVDragImageClass", nullptr);
        return bar && image && IsWindowVisible(bar) && IsWindowVisible(image);
      },
      5000))
      << "no indicator bar and drag image";
  ASSERT_TRUE(Xdotool("mouseup 1"));
  EXPECT_TRUE(WaitFor(
      [&] { return tree.Outline() == std::vector<std::string>{"A", "  C", "D", "B"}; }, 5000));
  EXPECT_EQ(nullptr, FindWindowExA(tv, nullptr, "ORVDragImageClass", nullptr));

  // D renamed by a second, slow click on its label.
  ASSERT_NO_FATAL_FAILURE(Rename(dialog, tree, "D", "Delta"));
  EXPECT_TRUE(IsWindow(dialog)) << "Return ended the edit, not the dialog";

  ClickLabel(tree, "A");
  Click(GetDlgItem(dialog, kCopy));
  EXPECT_TRUE(WaitFor(
      [&] {
        return tree.Outline() == std::vector<std::string>{"A", "  C", "A (2)", "Delta", "B"};
      },
      5000));
  ClickLabel(tree, "C");
  Click(GetDlgItem(dialog, kDelete));
  EXPECT_EQ(kDeleteText, AnswerBox(IDYES));
  EXPECT_TRUE(WaitFor(
      [&] { return tree.Outline() == std::vector<std::string>{"A", "A (2)", "Delta", "B"}; },
      5000));

  const std::string exported = root_ + "\\Delta.BWP";
  ClickLabel(tree, "Delta");
  ChooseFile(dialog, kExport, exported);
  EXPECT_TRUE(WaitFor([&] { return FileExists(exported); }, 10000)) << "nothing exported";
  Click(GetDlgItem(dialog, IDOK));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 10000)) << "OK did not close";

  const char* names[] = {"A", "A (2)", "Delta", "B"};
  for (int i = 0; i < 4; ++i) {
    Expect("Profile" + std::to_string(i), "szName", names[i]);
    Expect("Profile" + std::to_string(i), "iLevel", "1");
  }
  Note("absent.txt", data_ + "\\Profile4.kzc");
  Note("current.txt", data_ + "\\CurrentProfile.kzc", "2");
  Note("exports.txt", exported, LocalPathToHost(data_ + "\\Profile2.kzc"));

  // After a restart the menu lists them in that order with Delta checked.
  Stop();
  Start();
  const std::vector<AppItem> profiles = Profiles(OpenProfileMenu());
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), ProfileIds(profiles));
  ASSERT_TRUE(Xdotool("mousemove " + CentreText(kHolder)));
  EXPECT_TRUE(WaitFor([&] { return CheckedEntries(profiles) == std::vector<int>{2}; }, 5000))
      << "Delta carries the check mark";
  ASSERT_TRUE(PressKeys(main_, "Escape"));
}

TEST_F(OrganizerE2E, ImportsTakeWholeRecordsCancelKeepsAllAndAHeldFileKeepsTheDialog) {
  CBlockPatternWindows holder(kNoPattern, kHolder);
  const std::string small = root_ + "\\small.BWP", huge = root_ + "\\huge.BWP",
                    hostile = root_ + "\\hostile.BWP";
  WriteBytes(small, 100, 'A');
  WriteBytes(huge, 10 * 1024 * 1024, 'A');
  WriteBytes(hostile, sizeof(ProfileRecord), 0xFF);
  {
    // The hostile record names a program to start with every image sent.
    std::vector<uint8_t> bytes = ReadWholeFile(hostile);
    memcpy(&bytes[offsetof(ProfileRecord, szDEEditor)], kPlantedEditor, sizeof kPlantedEditor);
    ASSERT_TRUE(WriteWholeFile(hostile, bytes.data(), bytes.size()));
  }
  Start();
  HWND dialog = OpenOrganizer();
  ASSERT_NE(nullptr, dialog);
  CRemoteTree tree(GetDlgItem(dialog, kTree), app_.dwProcessId);
  const std::vector<std::string> stored = {"A", "  B", "  C", "D"};
  for (const std::string& refused : {small, huge}) {
    ChooseFile(dialog, kImport, refused);
    EXPECT_EQ(0u, AnswerBox(IDOK).rfind(kProfileError, 0)) << refused;
    EXPECT_EQ(stored, tree.Outline()) << refused;
  }

  // An import, then Cancel: nothing is written. The editor it names is
  // shown and asked about before the profile joins the tree.
  const std::vector<std::vector<uint8_t>> before = ProfileFiles();
  ChooseFile(dialog, kImport, hostile);
  const std::string question = AnswerBox(IDYES);
  EXPECT_EQ(0u, question.rfind(kKeepEditor, 0)) << question;
  EXPECT_NE(std::string::npos, question.find(kPlantedEditor)) << question;
  EXPECT_TRUE(WaitFor([&] { return tree.Outline().size() == 5; }, 5000));
  Click(GetDlgItem(dialog, IDCANCEL));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000));
  EXPECT_EQ(before, ProfileFiles()) << "Cancel wrote profiles";

  // B deleted, so that C moves up into B's file, which is replaced before
  // D's held file refuses; OK fails and Cancel follows. Every file keeps its
  // bytes and the menu still shows A (over B and C) and D, D checked.
  dialog = OpenOrganizer();
  ASSERT_NE(nullptr, dialog);
  CRemoteTree ahead(GetDlgItem(dialog, kTree), app_.dwProcessId);
  FocusOrganizer();
  ClickLabel(ahead, "B");
  Click(GetDlgItem(dialog, kDelete));
  EXPECT_EQ(kDeleteText, AnswerBox(IDYES));
  ASSERT_TRUE(WaitFor([&] { return ahead.Outline() == std::vector<std::string>{"A", "  C", "D"}; },
                      5000));
  HANDLE heldD = CreateFileA((data_ + "\\Profile2.kzc").c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, heldD);
  FocusOrganizer();
  Click(GetDlgItem(dialog, IDOK));
  EXPECT_EQ(kNotSavedText, AnswerBox(IDOK));
  FocusOrganizer();
  Click(GetDlgItem(dialog, IDCANCEL));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000));
  CloseHandle(heldD);
  EXPECT_EQ(before, ProfileFiles()) << "a failed store and Cancel changed profile files";
  std::vector<AppItem> menu;
  std::vector<int> ids;
  for (const AppItem& item : OpenProfileMenu())
    if (item.id < 2048) menu.push_back(item), ids.push_back(item.id);
  EXPECT_EQ((std::vector<int>{0, 3}), ids);
  ASSERT_TRUE(Xdotool("mousemove " + CentreText(kHolder)));
  EXPECT_TRUE(WaitFor([&] { return CheckedEntries(menu) == std::vector<int>{3}; }, 5000))
      << "D lost the check mark";
  ASSERT_TRUE(PressKeys(main_, "Escape"));
  ASSERT_TRUE(WaitFor([&] { return FindAppPopup(app_.dwProcessId) == nullptr; }, 5000));

  // Again: the import stays, the current D and C go (three profiles for four
  // files). With the second profile's file held open OK fails, says so and
  // stays, and every old file still loads; released, OK stores and only
  // then takes the surplus file away. The first profile is current now.
  dialog = OpenOrganizer();
  ASSERT_NE(nullptr, dialog);
  CRemoteTree again(GetDlgItem(dialog, kTree), app_.dwProcessId);
  ChooseFile(dialog, kImport, hostile);
  EXPECT_EQ(0u, AnswerBox(IDNO).rfind(kKeepEditor, 0)) << "No keeps no editor";
  EXPECT_TRUE(WaitFor([&] { return again.Outline().size() == 5; }, 5000));
  for (const char* gone : {"D", "C"}) {
    FocusOrganizer();
    ClickLabel(again, gone);
    Click(GetDlgItem(dialog, kDelete));
    EXPECT_EQ(kDeleteText, AnswerBox(IDYES)) << gone;
    EXPECT_TRUE(WaitFor([&] { return again.Find(gone) == nullptr; }, 5000)) << gone;
  }
  ASSERT_EQ(3u, again.Outline().size());
  HANDLE held = CreateFileA((data_ + "\\Profile1.kzc").c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  FocusOrganizer();
  Click(GetDlgItem(dialog, IDOK));
  EXPECT_EQ(kNotSavedText, AnswerBox(IDOK));
  EXPECT_TRUE(IsWindow(dialog)) << "the dialog closed after a failed store";
  EXPECT_EQ(3u, again.Outline().size());
  for (int32_t i = 0; i < 4; ++i) {
    ProfileRecord p;
    EXPECT_EQ(0u, LoadProfileByIndex(i, &p)) << i;
  }
  CloseHandle(held);
  FocusOrganizer();
  Click(GetDlgItem(dialog, IDOK));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 10000)) << "OK did not close";
  Expect("Profile0", "szName", "A");
  Expect("Profile1", "szName", "B");
  Expect("Profile1", "iLevel", "2");  // still A's child
  Note("hostile.txt", data_ + "\\Profile2.kzc");
  Expect("Profile2", "szDEEditor", "");
  Note("absent.txt", data_ + "\\Profile3.kzc");
  Note("current.txt", data_ + "\\CurrentProfile.kzc", "0");
}

// Both profile menus follow the list within the session. Each has shown its
// list before New Profile makes a profile; the menu bar's then lists it,
// checked; renamed in the organiser to a longer name, it is listed by both,
// whose entries (all as wide as the widest label) grow to that name.
TEST_F(OrganizerE2E, BothProfileMenusFollowANewProfileAndItsRenameAtOnce) {
  CBlockPatternWindows holder(kNoPattern, kHolder);
  Start();
  const std::vector<int> stored = {0, 3};  // A (with B and C below it) and D
  EXPECT_EQ(stored, ProfileIds(OpenProfileMenu(kProfileButton)));
  CloseMenu();
  std::vector<AppItem> entries = OpenProfileMenu();
  EXPECT_EQ(stored, ProfileIds(entries));
  const LONG oldWidth = entries.empty() ? 0 : entries[0].rect.right - entries[0].rect.left;
  for (const AppItem& entry : entries) {
    if (entry.id == kNewProfile) {
      ASSERT_TRUE(Xdotool("mousemove " + CentreText(entry.rect) + " click 1"));
    }
  }

  // The wizard's pages as they come, the last one's button says OK.
  HWND wizard = WaitForAppWindow("#32770", app_.dwProcessId, 10000, "Profile Options");
  ASSERT_NE(nullptr, wizard) << "no wizard";
  auto headline = [&] {
    char text[128] = {};
    GetWindowTextA(GetDlgItem(wizard, kHeadline), text, sizeof text);
    return std::string(text);
  };
  for (int page = 0; page < 12 && IsWindow(wizard); ++page) {
    const std::string was = headline();
    Click(GetDlgItem(wizard, kNext));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(wizard) || headline() != was; }, 5000))
        << "Next stayed at " << was;
  }
  ASSERT_FALSE(IsWindow(wizard)) << "the wizard did not end";

  entries = OpenProfileMenu();
  EXPECT_EQ((std::vector<int>{0, 3, 4}), ProfileIds(entries));
  ASSERT_TRUE(Xdotool("mousemove " + CentreText(kHolder)));
  EXPECT_TRUE(
      WaitFor([&] { return CheckedEntries(Profiles(entries)) == std::vector<int>{4}; }, 5000))
      << "the new profile carries the check mark";
  CloseMenu();

  // Renamed from the wizard's name.
  HWND dialog = OpenOrganizer();
  ASSERT_NE(nullptr, dialog);
  ASSERT_NO_FATAL_FAILURE(Rename(dialog, CRemoteTree(GetDlgItem(dialog, kTree), app_.dwProcessId),
                                 "New Profile", "New Profile Renamed Much Longer"));
  Click(GetDlgItem(dialog, IDOK));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 10000)) << "OK did not close";

  for (int from : {kProfileMenu, kProfileButton}) {
    entries = OpenProfileMenu(from);
    EXPECT_EQ((std::vector<int>{0, 3, 4}), ProfileIds(entries)) << from;
    ASSERT_FALSE(entries.empty());
    EXPECT_GT(entries[0].rect.right - entries[0].rect.left, oldWidth + 40)
        << from << " kept the old name";
    CloseMenu();
  }
}

}  // namespace
