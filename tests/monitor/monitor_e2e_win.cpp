// Vigilbox end to end in a Wine prefix of its own. Registration runs against
// Wine's own still-image service (a copy without the double); the relay runs
// a copy with the sti.dll double beside it, which answers the launch
// information from its command line, and a stand-in Brightwarden.exe that
// logs how it was started; the chain fires a button through the event
// injector into the real Brightwarden.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/app_driver_win.h"
#include "tests/app/running_app_win.h"
#include "tests/support/still_image_fixture_win.h"
#include "tests/support/test_paths.h"

namespace {

// The user key that holds the binding table and the setup folder; every relay row deletes its
// whole tree first, so no value from an earlier row is left behind.
const char kUserKey[] = "Software\\Orvalund\\Brightwarden";
const char kStandInFolder[] = "C:\\Prog";
// Looked for as a substring of the joined texts of the refusal box's child windows, so the box may
// split or wrap it across its controls in any way.
const char kNotRegistered[] =
    "Setup could not add Brightwarden to the Still Image Event Monitor's list of push-model aware "
    "applications. Therefore, device events (e.g. push buttons on scanners) may not work with "
    "Brightwarden.";

// Installed in folders with a blank, as under "C:\Program Files": a decoy
// at the first blank ("plain.exe", "vigil.exe") is what a command line
// that holds the path unquoted would start instead.
std::string PlainVigilbox() { return TestOutputPath("plain box") + "\\Vigilbox.exe"; }
// The only copy with the sti.dll double beside it, so only its launch information is read from the
// command line; PlainVigilbox talks to Wine's own service unchanged.
std::string TestsVigilbox() { return TestOutputPath("vigil box") + "\\Vigilbox.exe"; }
// The expected registered command: the path in quotes, so the blank in "plain box" or "vigil box"
// does not end it, then the %1 and %2 that the service fills in.
std::string RegisteredLine(const std::string& vigilbox) {
  return "\"" + vigilbox + "\" /StiDevice:%1 /StiEvent:%2";
}
// A device name is the image class key, a backslash and an instance number; for example, "0000"
// yields the class path followed by \0000.
std::string Device(const char* number) { return std::string(kStiImageClass) + "\\" + number; }
// The switches a started event carries; the double parses the device name and GUID back out of
// this text.
std::string EventArguments(const char* number) {
  return "/StiDevice:" + Device(number) + " /StiEvent:" + kStiScanGuid;
}

// The exit code of a run that shows no box.
int RunToEnd(const std::string& exe, const std::string& arguments) {
  // Blocks for up to 60 seconds and returns the exit code from WaitExit.
  AppProcess process = StartProgram(exe, arguments);
  return WaitExit(&process, 60000);
}

// Returns "<missing>" when the value is absent, which is what the tests expect after an uninstall.
std::string Registered() { return ReadHklmText(kStiRegisteredApps, "Brightwarden"); }

// Scans a process snapshot and stops at the first executable whose name matches
// case-insensitively.
bool BrightwardenRuns() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32First(snapshot, &entry); more && !found;
       more = Process32Next(snapshot, &entry))
    found = lstrcmpiA(entry.szExeFile, "Brightwarden.exe") == 0;
  CloseHandle(snapshot);
  return found;
}

// What the stand-in logged once every program Vigilbox started has ended
// (ShellExecute has made the process before Vigilbox ends).
std::string StandInLog() {
  EXPECT_TRUE(WaitFor([] { return !BrightwardenRuns(); }, 20000));
  const std::string log = ReadFileText(TestOutputPath("standin.log"));
  // ReadFileText reports an absent file as "<missing>". Mapping that to "" lets a run that started
  // nothing compare equal to an empty expected log.
  return log == "<missing>" ? "" : log;
}

// Builds one 164-byte record: the source name at offset 0 (68 bytes), the GUID at 68 (64 bytes)
// and the profile at 132 (32 bytes).
std::vector<BYTE> Record(const std::string& source, const std::string& guid,
                         const std::string& profile) {
  // The buffer is zero-filled because copy writes no terminator. A text shorter than its field
  // ends in a zero; one that fills the field stays unterminated.
  std::vector<BYTE> record(164, 0);
  source.copy(reinterpret_cast<char*>(&record[0]), 68);
  guid.copy(reinterpret_cast<char*>(&record[68]), 64);
  profile.copy(reinterpret_cast<char*>(&record[132]), 32);
  return record;
}

// The default of 5248 bytes holds 32 records of 164 bytes, with the given record first and the
// rest zeroed. A smaller size, such as 100, cuts that record short.
std::vector<BYTE> Table(const std::vector<BYTE>& first, size_t size = 5248) {
  std::vector<BYTE> table(size, 0);
  std::copy(first.begin(), first.begin() + std::min(first.size(), size), table.begin());
  return table;
}

// The user values Vigilbox reads.
void SetUserValues(const std::vector<BYTE>& table, DWORD type, const char* setupPath) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kUserKey, 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr));
  // The value type comes from the caller, so the same bytes can also be stored as REG_SZ. Neither
  // write's result is checked.
  RegSetValueExA(key, "StiEvents", 0, type, table.data(), DWORD(table.size()));
  // The length includes the terminating zero.
  RegSetValueExA(key, "SetupPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(setupPath),
                 DWORD(strlen(setupPath) + 1));
  RegCloseKey(key);
}

// Appends up to 1023 characters of each child window's text; returning TRUE keeps the enumeration
// going.
BOOL CALLBACK AddChildText(HWND child, LPARAM out) {
  char text[1024] = {};
  GetWindowTextA(child, text, sizeof text);
  *reinterpret_cast<std::string*>(out) += text;
  return TRUE;
}

std::string ChildTexts(HWND window) {
  std::string texts;
  EnumChildWindows(window, AddChildText, LPARAM(&texts));
  return texts;
}

class MonitorE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ("", WriteStillImageFixture());
    const std::string vigilbox = PathFromEnvironment("BW_VIGILBOX_EXE");
    const std::string standIn = PathFromEnvironment("BW_STANDIN_EXE");
    for (const char* folder : {"plain", "vigil"}) {
      const std::string installed = TestOutputPath(std::string(folder) + " box");
      MakeFolders(installed);
      ASSERT_TRUE(CopyFileA(vigilbox.c_str(), (installed + "\\Vigilbox.exe").c_str(), FALSE));
      // The decoy logs its command line where the stand-in does.
      ASSERT_TRUE(CopyFileA(standIn.c_str(), (TestOutputPath(folder) + ".exe").c_str(), FALSE));
    }
    ASSERT_TRUE(CopyFileA(PathFromEnvironment("BW_STI_DOUBLE").c_str(),
                          (TestOutputPath("vigil box") + "\\sti.dll").c_str(), FALSE));
    MakeFolders(kStandInFolder);
    ASSERT_TRUE(CopyFileA(standIn.c_str(), (std::string(kStandInFolder) + "\\Brightwarden.exe").c_str(),
                          FALSE));
    SetEnvironmentVariableA("BW_STANDIN_LOG", TestOutputPath("standin.log").c_str());
  }
  // Removes the log before each test, so every logged line comes from the current test.
  void SetUp() override { DeleteFileA(TestOutputPath("standin.log").c_str()); }
};

const std::vector<BYTE> kBinding = Record("Fake Scanner B", kStiScanGuid, "My Scan Profile");
const char kRelayed[] = "\"C:\\Prog\\Brightwarden.exe\" -EXECUTE \"My Scan Profile\"\n";

TEST_F(MonitorE2E, RegistersWithTheStillImageServiceAndUninstalls) {
  SetUserValues(Table(kBinding), REG_BINARY, kStandInFolder);
  EXPECT_EQ(0, RunToEnd(PlainVigilbox(), ""));
  EXPECT_EQ(RegisteredLine(PlainVigilbox()), Registered());
  EXPECT_EQ("", StandInLog()) << "started without an event, nothing is relayed";
  EXPECT_EQ(0, RunToEnd(PlainVigilbox(), "-uninstall"));
  EXPECT_EQ("<missing>", Registered());
  // With a trailing blank and in capitals, the switch is not treated as an uninstall, and the run
  // registers the program again.
  EXPECT_EQ(0, RunToEnd(PlainVigilbox(), "-UNINSTALL "));
  EXPECT_EQ(RegisteredLine(PlainVigilbox()), Registered());
}

TEST_F(MonitorE2E, RefusedRegistrationIsToldToTheInstallerRun) {
  // Registers first, so the key exists before it is made read-only.
  ASSERT_EQ(0, RunToEnd(PlainVigilbox(), ""));
  CReadOnlyRegistryKey readOnly(HKEY_LOCAL_MACHINE, kStiRegisteredApps);
  ASSERT_TRUE(readOnly.Applied());
  AppProcess vigilbox = StartProgram(PlainVigilbox(), "");
  HWND box = nullptr;
  // Waits up to 20 seconds for a box that belongs to this process.
  ASSERT_TRUE(WaitFor([&] { return (box = FindBox(vigilbox.dwProcessId)) != nullptr; }, 20000));
  char caption[64] = {};
  GetWindowTextA(box, caption, sizeof caption);
  EXPECT_STREQ("Brightwarden", caption);
  EXPECT_NE(std::string::npos, ChildTexts(box).find(kNotRegistered)) << ChildTexts(box);
  PressOk(box);
  EXPECT_EQ(0, WaitExit(&vigilbox, 20000, true));
}

TEST_F(MonitorE2E, RelaysOnlyAWholeBindingFromSoundValues) {
  ASSERT_EQ(0, RunToEnd(TestsVigilbox(), ""));
  std::vector<BYTE> unterminated = kBinding;
  // Fills bytes 14 to 67 with 'X', just past "Fake Scanner B", so the source field has no
  // terminating zero anywhere.
  std::fill(unterminated.begin() + 14, unterminated.begin() + 68, 'X');
  // A folder of 303 characters, longer than MAX_PATH.
  const std::string tooLong = "C:\\" + std::string(300, 'p');
  const struct Row {
    const char* what;
    std::vector<BYTE> table;  // empty: no user key
    DWORD type;
    std::string setupPath;
    const char* logged;
    // Defaults to device "0000"; the row with the cut name uses "0002".
    const char* device = "0000";
  } rows[] = {
      {"a match", Table(kBinding), REG_BINARY, "C:\\Prog", kRelayed},
      {"a folder with its slash", Table(kBinding), REG_BINARY, "C:\\Prog\\", kRelayed},
      {"no user key", {}, REG_BINARY, "", ""},
      {"a zeroed table", Table({}), REG_BINARY, "C:\\Prog", ""},
      {"another device's shorter name",
       Table(Record("Fake Scanner", kStiScanGuid, "My Scan Profile")), REG_BINARY, "C:\\Prog", ""},
      {"a longer device's name as Brightwarden cut it",
       Table(Record(std::string(kStiLongSource, 33), kStiScanGuid, "My Scan Profile")), REG_BINARY,
       "C:\\Prog", kRelayed, "0002"},
      {"100 bytes", Table(kBinding, 100), REG_BINARY, "C:\\Prog", ""},
      {"10,000 bytes", Table(kBinding, 10000), REG_BINARY, "C:\\Prog", ""},
      {"a string", Table(kBinding), REG_SZ, "C:\\Prog", ""},
      {"an unterminated name", Table(unterminated), REG_BINARY, "C:\\Prog", ""},
      {"a 300-character folder", Table(kBinding), REG_BINARY, tooLong, ""},
      {"a quote in the profile",
       Table(Record("Fake Scanner B", kStiScanGuid, "My \"Scan\" Profile")), REG_BINARY,
       "C:\\Prog", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DeleteFileA(TestOutputPath("standin.log").c_str());
    RegDeleteTreeA(HKEY_CURRENT_USER, kUserKey);
    if (!row.table.empty()) SetUserValues(row.table, row.type, row.setupPath.c_str());
    // Every row expects exit code 0; only the log shows whether the binding was relayed.
    EXPECT_EQ(0, RunToEnd(TestsVigilbox(), EventArguments(row.device)));
    EXPECT_EQ(row.logged, StandInLog());
  }
  // Started for an event, a refused registration shows nothing and relays.
  DeleteFileA(TestOutputPath("standin.log").c_str());
  SetUserValues(Table(kBinding), REG_BINARY, "C:\\Prog");
  // Keeps the registered-applications key read-only until the test ends, so the event run below
  // meets a refused registration.
  CReadOnlyRegistryKey readOnly(HKEY_LOCAL_MACHINE, kStiRegisteredApps);
  ASSERT_TRUE(readOnly.Applied());
  EXPECT_EQ(0, RunToEnd(TestsVigilbox(), EventArguments("0000")));
  EXPECT_EQ(kRelayed, StandInLog());
}

// The road of a scanner's button, once, through the real program.
TEST_F(MonitorE2E, ScanButtonRunsTheBoundProfile) {
  const std::string root = TestOutputPath("chain");
  const std::string captures = root + "\\captures";
  RemoveTree(root);
  MakeFolders(captures);
  InstallProgram();
  WriteInstallRecord(1326, root + "\\data", false);
  ASSERT_EQ(0, RunToEnd(TestsVigilbox(), ""));
  EXPECT_EQ(RegisteredLine(TestsVigilbox()), Registered());
  {
    // The object's scope ends right after Quit.
    CRunningApp first;  // its first start makes the default profiles
    ASSERT_TRUE(first.Start());
    first.Quit();
  }
  const std::string oracle = UnixArg(TestSourcePath("monitor/sti_oracle.py"));
  // Runs the oracle script on the host side, with the data and capture folders turned into Unix
  // paths.
  ASSERT_TRUE(RunUnix("/usr/bin/python3 " + oracle + " section " +
                      UnixArg(root + "\\data") + " " + UnixArg(captures)));
  CRunningApp program;
  ASSERT_TRUE(program.Start());
  // While the program runs, the scan button's launch list names both applications.
  EXPECT_EQ("OtherApp,Brightwarden",
            ReadHklmText(StiEventKey("0000", "ScanButton"), "LaunchApplications"));
  const std::string injector = PathFromEnvironment("BW_STI_INJECTOR");
  EXPECT_EQ(0, RunToEnd(injector, Device("0000") + " CopyButton"));
  // An event run for device "0001" is expected to exit 0 without a capture being made.
  EXPECT_EQ(0, RunToEnd(TestsVigilbox(), EventArguments("0001")));
  EXPECT_EQ(1, RunToEnd(injector, Device("0000") + " ScanButton"));
  // Waits up to 30 seconds for the first capture to appear.
  EXPECT_TRUE(WaitFor([&] { return !ListFiles(captures).empty(); }, 30000)) << "no capture";
  program.Quit();
  // Exactly one file, so the profile ran once for the single button press.
  EXPECT_EQ(1u, ListFiles(captures).size());
  EXPECT_EQ("", StandInLog()) << "the decoy at the path's first blank ran";
}

}  // namespace
