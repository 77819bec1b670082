// The device events in this process, on the test prefix's own machine and
// user registry: the devices read at start, dialog 2012 played from a helper
// thread with the controls' own messages, and the store that registers and
// exports the bindings, also when one event key refuses the write.
// sti_oracle.py decodes the exported table.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/devices/device_events_win.h"
#include "app/devices/sti_registry_win.h"
#include "app/options/edit_device_event_win.h"
#include "app/profiles/profile_list.h"
#include "app/records/settings_store.h"
#include "app/texts/program_texts.h"
#include "framework/app/app_win.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/support/still_image_fixture_win.h"
#include "tests/support/test_paths.h"

namespace {

// Control ids of the edit dialog's profile, source and event combo boxes. Items, Chosen and Choose
// reach them with SendDlgItemMessageA, so each combo box is read and driven the way the dialog
// sees it.
constexpr int kProfileCombo = 1103, kSourceCombo = 1112, kEventCombo = 1109;
// The HKEY_CURRENT_USER key that holds the exported StiEvents table and SetupPath. The suite
// deletes it before the tests run, so any value read back was written by the store during this
// run.
const char kUserKey[] = "Software\\Orvalund\\Brightwarden";
// The first 33 characters of kStiLongSource. The reader keeps this cut form, the dialog lists it,
// and the bindings hold it.
const std::string kCutSource(kStiLongSource, 33);

// Joins source, event and GUID with '|' into one comparable text. The profile is left out and
// checked on its own where a test needs it.
std::string Row(const StiEvent& e) {
  return std::string(e.twainds) + "|" + e.event + "|" + e.guid;
}

// Starts from an all-zero entry, so the GUID stays empty. Each snprintf cuts its text to the field
// and always ends it with a zero.
StiEvent Binding(const std::string& source, const std::string& event, const char* profile) {
  StiEvent binding = {};
  snprintf(binding.twainds, sizeof binding.twainds, "%s", source.c_str());
  snprintf(binding.event, sizeof binding.event, "%s", event.c_str());
  snprintf(binding.profile, sizeof binding.profile, "%s", profile);
  return binding;
}

// Takes the count first, then each item's text by index, in list order. An empty box gives an
// empty vector.
std::vector<std::string> Items(HWND dialog, int id) {
  std::vector<std::string> items;
  const LRESULT count = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[300] = {};
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
    items.push_back(text);
  }
  return items;
}

std::string Chosen(HWND dialog, int id) {
  const LRESULT index = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  return index < 0 ? "<none>" : Items(dialog, id)[size_t(index)];
}

// Chooses an item as the user's click does: the selection, then its notice.
void Choose(HWND dialog, int id, int index) {
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, WPARAM(index), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(GetDlgItem(dialog, id)));
}

// Runs `open` on this thread while `play` acts on the window it shows: the
// dialog by its title, or (null) the program's message box.
template <class Result>
Result WithWindow(const char* title, std::function<Result()> open, std::function<void(HWND)> play) {
  // The helper thread searches while open() sits in the dialog's modal loop on this thread.
  // "#32770" is the standard dialog class, and the search is limited to windows of this process.
  std::thread user([&] {
    const DWORD self = GetCurrentProcessId();
    HWND window = nullptr;
    // Polls with a limit of 10000 until the window exists and is visible, so play never acts on a
    // window that is still being created. On timeout the failure is recorded and play is skipped.
    if (!WaitFor([&] {
          window = title ? FindAppWindow("#32770", self, title) : FindAppBox(self);
          return window && IsWindowVisible(window);
        }, 10000)) {
      ADD_FAILURE() << "no window " << (title ? title : "box");
      return;
    }
    play(window);
  });
  // open() runs here, so its modal loop handles the messages the helper sends. join() waits for
  // play to finish, which keeps the captured references alive for its whole run.
  const Result result = open();
  user.join();
  return result;
}

// Makes room for kStiEventCount entries of 164 bytes plus one; with 32 entries that is 5249. A
// failed read or a value that is not REG_BINARY gives an empty vector. Otherwise size holds the
// bytes written, and resize trims the vector to them.
std::vector<BYTE> ExportedTable() {
  std::vector<BYTE> table(kStiEventCount * 164 + 1);
  DWORD size = DWORD(table.size()), type = 0;
  if (RegGetValueA(HKEY_CURRENT_USER, kUserKey, "StiEvents", RRF_RT_ANY, &type, table.data(),
                   &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return {};
  table.resize(size);
  return table;
}

// Reads LaunchApplications from the HKEY_LOCAL_MACHINE key that StiEventKey builds. nameStore
// picks the other of the two keys StiEventKey can build.
std::string LaunchValue(const char* device, const char* event, bool nameStore = false) {
  return ReadHklmText(StiEventKey(device, event, nameStore), "LaunchApplications");
}

class DeviceEvents : public ::testing::Test {
 protected:
  // Runs once for the suite. It gives the program this executable's module handle and texts, then
  // builds a fresh data folder holding exactly two added profiles. It writes the still-image
  // fixture (an empty string means success) and deletes the user key. The devices are read only
  // after the fixture exists.
  static void SetUpTestSuite() {
    gApp.m_hInstance = GetModuleHandleA(nullptr);
    gStringTable.SetLanguageTable(0, gProgramTexts);
    const std::string data = TestOutputPath("data");
    RemoveTree(data);
    MakeFolders(data);
    ASSERT_TRUE(SetDataFolder(data.c_str()));
    InitProgramRecords();
    for (const char* name : {"Screen", "My Scan Profile"}) {
      ProfileRecord profile = gProfileTemplate;
      snprintf(profile.szName, sizeof profile.szName, "%s", name);
      ASSERT_GE(AppendProfile(&profile), 0);
    }
    ASSERT_EQ("", WriteStillImageFixture());
    RegDeleteKeyA(HKEY_CURRENT_USER, kUserKey);
    ReadStiDevices();
  }
};

TEST_F(DeviceEvents, ReaderTakesEachDevicesEventsUpToTheTable) {
  const std::vector<std::string> first = {
      std::string("Fake Scanner B|Copy Button|") + kStiCopyGuid,
      std::string("Fake Scanner B|Scan Button|") + kStiScanGuid,
      std::string("Fake Scanner|Scan Button|") + kStiScanGuid,
      kCutSource + "|" + kStiLongEventName + "|{00000000-0000-0000-0000-000000000001}"};
  // The first four entries, in the order the reader stored them. The fourth is the long source cut
  // to 33 characters, with its long event name kept in full.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], Row(gaStiDeviceEvents[i])) << i;
  // 0002's 40 events fill the table to 32 entries, each with the cut name.
  for (int i = 4; i < kStiEventCount; ++i) {
    char event[16];
    // Worked example: i = 4 gives "Event 02" and i = 31 gives "Event 29". Together with entry 3,
    // the cut source holds 29 events.
    snprintf(event, sizeof event, "Event %02d", i - 2);
    EXPECT_EQ(kCutSource, gaStiDeviceEvents[i].twainds) << i;
    EXPECT_STREQ(event, gaStiDeviceEvents[i].event) << i;
  }
}

TEST_F(DeviceEvents, Dialog2012OffersTheDevicesAndKeepsTheWholeEventName) {
  StiEvent binding = {};
  EXPECT_TRUE(WithWindow<bool>(
      "Edit Profile Event", [&] { return EditDeviceEvent(nullptr, &binding); },
      [&](HWND dialog) {
        // "(Active profile)" comes first, followed by the two suite profiles in the order they
        // were appended.
        EXPECT_EQ((std::vector<std::string>{"(Active profile)", "Screen", "My Scan Profile"}),
                  Items(dialog, kProfileCombo));
        EXPECT_EQ((std::vector<std::string>{"Fake Scanner B", "Fake Scanner", kCutSource}),
                  Items(dialog, kSourceCombo));
        // No source is chosen yet, so the event box is still empty.
        EXPECT_TRUE(Items(dialog, kEventCombo).empty());
        Choose(dialog, kSourceCombo, 0);
        EXPECT_EQ((std::vector<std::string>{"Copy Button", "Scan Button"}),
                  Items(dialog, kEventCombo));
        Choose(dialog, kSourceCombo, 1);
        EXPECT_EQ(std::vector<std::string>{"Scan Button"}, Items(dialog, kEventCombo));
        Choose(dialog, kSourceCombo, 2);
        // 29 is the long event plus the 28 numbered events that fit into the 32 entries.
        EXPECT_EQ(29u, Items(dialog, kEventCombo).size());
        EXPECT_EQ(kStiLongEventName, Chosen(dialog, kEventCombo));
        // Index 2 is "My Scan Profile".
        Choose(dialog, kProfileCombo, 2);
        // PostMessageA does not wait for the dialog to close. The modal loop picks up IDOK and
        // EditDeviceEvent returns true.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      }));
  // The GUID stays empty because the binding started zeroed and the dialog set only source, event
  // and profile.
  EXPECT_EQ(kCutSource + "|" + kStiLongEventName + "|", Row(binding));
  EXPECT_STREQ("My Scan Profile", binding.profile);

  // Cancel after a change leaves the binding as it was.
  StiEvent bound = Binding("Fake Scanner B", "Scan Button", "Screen");
  const StiEvent before = bound;
  EXPECT_FALSE(WithWindow<bool>(
      "Edit Profile Event", [&] { return EditDeviceEvent(nullptr, &bound); },
      [&](HWND dialog) {
        EXPECT_EQ("Screen", Chosen(dialog, kProfileCombo));
        EXPECT_EQ("Fake Scanner B", Chosen(dialog, kSourceCombo));
        EXPECT_EQ("Scan Button", Chosen(dialog, kEventCombo));
        // Changes the source before cancelling, so the check below shows that Cancel throws the
        // change away.
        Choose(dialog, kSourceCombo, 1);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      }));
  // before is a byte copy of bound, so any field the dialog wrote would show in memcmp.
  EXPECT_EQ(0, memcmp(&before, &bound, sizeof bound));

  // An event its source no longer offers is shown as it is, not replaced by
  // the source's first one, and OK keeps it.
  StiEvent gone = Binding("Fake Scanner B", "Gone Button", "Screen");
  EXPECT_TRUE(WithWindow<bool>(
      "Edit Profile Event", [&] { return EditDeviceEvent(nullptr, &gone); },
      [&](HWND dialog) {
        // The missing event is appended after the two events the source offers and is selected.
        EXPECT_EQ((std::vector<std::string>{"Copy Button", "Scan Button", "Gone Button"}),
                  Items(dialog, kEventCombo));
        EXPECT_EQ("Gone Button", Chosen(dialog, kEventCombo));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      }));
  EXPECT_EQ("Fake Scanner B|Gone Button|", Row(gone));
}

TEST_F(DeviceEvents, StoreRegistersTheBoundEventAloneAndExportsTheTable) {
  // Clears the binding table, so only entry 0 is bound below.
  InitStiEvents(gaStiEvent);
  gaStiEvent[0] = Binding("Fake Scanner B", "Scan Button", "Screen");
  EXPECT_TRUE(StoreDeviceEvents(nullptr));
  for (bool nameStore : {false, true}) {
    // Under both keys, the program's name is appended to the bound event's existing entry. The
    // device's other event and device 0001 keep only "OtherApp".
    EXPECT_EQ("OtherApp,Brightwarden", LaunchValue("0000", "ScanButton", nameStore)) << nameStore;
    EXPECT_EQ("OtherApp", LaunchValue("0000", "CopyButton", nameStore)) << nameStore;
  }
  EXPECT_EQ("OtherApp", LaunchValue("0001", "ScanButton"));
  // The table Vigilbox reads, for the oracle; the folder it starts from.
  const std::vector<BYTE> table = ExportedTable();
  // 5248 = 32 entries × 164 bytes.
  ASSERT_EQ(5248u, table.size());
  FILE* out = fopen(TestOutputPath("sti_events.bin").c_str(), "wb");
  ASSERT_NE(nullptr, out);
  fwrite(table.data(), 1, table.size(), out);
  fclose(out);
  char folder[MAX_PATH] = {}, setupPath[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, folder, sizeof folder);
  *strrchr(folder, '\\') = '\0';
  DWORD size = sizeof setupPath;
  EXPECT_EQ(ERROR_SUCCESS, RegGetValueA(HKEY_CURRENT_USER, kUserKey, "SetupPath", RRF_RT_REG_SZ,
                                        nullptr, setupPath, &size));
  EXPECT_STREQ(folder, setupPath);
  // The section was saved with the GUID the store found.
  InitStiEvents(gaStiEvent);
  // Reads the saved section back into the cleared table, so the GUID below comes from what was
  // saved.
  ASSERT_TRUE(SerializeStiEvents(0));
  EXPECT_EQ(std::string("Fake Scanner B|Scan Button|") + kStiScanGuid, Row(gaStiEvent[0]));

  // Stored again while the scanner was unplugged at start (none of its
  // events read), the binding keeps its GUID and stays registered.
  const std::vector<StiEvent> devices(gaStiDeviceEvents, gaStiDeviceEvents + kStiEventCount);
  const std::vector<std::string> keys(gaStiDeviceEventKeys, gaStiDeviceEventKeys + kStiEventCount);
  for (int i = 0; i < kStiEventCount; ++i) {
    // Clears every entry of "Fake Scanner B", as if none of its events had been read at start.
    if (strcmp(gaStiDeviceEvents[i].twainds, "Fake Scanner B") != 0) continue;
    gaStiDeviceEvents[i] = StiEvent{};
    gaStiDeviceEventKeys[i].clear();
  }
  const bool unplugged = StoreDeviceEvents(nullptr);
  std::copy(devices.begin(), devices.end(), gaStiDeviceEvents);
  std::copy(keys.begin(), keys.end(), gaStiDeviceEventKeys);
  EXPECT_TRUE(unplugged);
  EXPECT_EQ("OtherApp,Brightwarden", LaunchValue("0000", "ScanButton", true));
  InitStiEvents(gaStiEvent);
  ASSERT_TRUE(SerializeStiEvents(0));
  EXPECT_EQ(std::string("Fake Scanner B|Scan Button|") + kStiScanGuid, Row(gaStiEvent[0]));

  InitStiEvents(gaStiEvent);
  // With no bindings, the store removes the program's name under both keys and exports an all-zero
  // table of the same size.
  EXPECT_TRUE(StoreDeviceEvents(nullptr));
  for (bool nameStore : {false, true})
    EXPECT_EQ("OtherApp", LaunchValue("0000", "ScanButton", nameStore)) << nameStore;
  EXPECT_EQ(std::vector<BYTE>(5248, 0), ExportedTable());
}

TEST_F(DeviceEvents, RefusedWriteIsToldOnceAndTheOthersAreStored) {
  InitStiEvents(gaStiEvent);
  gaStiEvent[0] = Binding("Fake Scanner B", "Scan Button", "Screen");
  // Makes one of the two keys for the bound event refuse the write. Applied() tells whether that
  // worked, and the test stops if it did not.
  CReadOnlyRegistryKey readOnly(HKEY_LOCAL_MACHINE, StiEventKey("0000", "ScanButton"));
  ASSERT_TRUE(readOnly.Applied());
  int boxes = 0;
  std::string text;
  EXPECT_FALSE(WithWindow<bool>(
      nullptr, [&] { return StoreDeviceEvents(nullptr); },
      [&](HWND box) {
        // Counts the boxes play handles, so the check below shows that a single box was shown.
        ++boxes;
        char heading[512] = {};
        // Reads the text of the box's control 50108, then closes the box with IDOK.
        GetDlgItemTextA(box, 50108, heading, sizeof heading);
        text = heading;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      }));
  EXPECT_EQ(1, boxes);
  EXPECT_EQ("The device events were saved, but not every device event could be registered.", text);
  // The refused key keeps its old value, while the second key is still registered.
  EXPECT_EQ("OtherApp", LaunchValue("0000", "ScanButton"));
  EXPECT_EQ("OtherApp,Brightwarden", LaunchValue("0000", "ScanButton", true));
  const std::vector<BYTE> table = ExportedTable();
  ASSERT_EQ(5248u, table.size());
  // Reading entry 0 from byte 132 as a zero-ended text gives its profile, so the table was
  // exported despite the refused write.
  EXPECT_STREQ("Screen", reinterpret_cast<const char*>(&table[132]));
}

}  // namespace
