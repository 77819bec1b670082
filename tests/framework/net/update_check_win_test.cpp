// The update check inside a test process against the local server: the
// announcement once per version, garbage that changes nothing, the daily job
// that never waits, the stop, and the dialog's fields. Version 1.0.0 plays
// the program's own; each test has its own data folder.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/app_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/upkeep/update_check_win.h"
#include "framework/net/update_record.h"
#include "framework/settings/data_folder.h"
#include "framework/ui/dialog_helpers_win.h"
#include "tests/framework/net/net_test_server.h"
#include "tests/support/modal_watchdog.h"
#include "tests/support/recording_browser_win.h"
#include "tests/support/test_paths.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed milliseconds on the monotonic clock, with fractions; every timing bound in these tests
// uses it.
double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A file that cannot be opened gives the marker "<missing>", which never equals a stored record's
// bytes, so a byte comparison fails rather than matching an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces the whole file; the temporary stream is flushed and closed at the end of the statement,
// before the next read.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Text of a dialog control, cut to 511 characters; a control that does not exist reads as an empty
// string.
std::string ControlText(HWND dialog, int id) {
  char text[512] = {};
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}

// Polls every 10 ms until done returns true or the limit passes, then returns false; callers that
// ignore the result leave the next expectation to report the real state.
bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
  auto start = Clock::now();
  while (!done()) {
    if (MsSince(start) > milliseconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// What the main window was asked by help requests: their topics.
std::vector<std::string> gHelpTopics;

LRESULT CALLBACK HelpRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == 33786) {
    const char* topic = HelpRequestTopicName(wParam, "<current>");
    gHelpTopics.push_back(topic ? topic : "<none>");
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Counts running processes whose executable name equals name, ignoring case; -1 when no process
// snapshot can be taken.
int CountProcesses(const char* name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (lstrcmpiA(entry.szExeFile, name) == 0) ++count;
  CloseHandle(snapshot);
  return count;
}

// The click is posted rather than sent, so a test thread can drive a dialog whose modal loop runs
// on another thread without blocking on it; the WM_COMMAND reaches the dialog even when the button
// itself is disabled.
void Press(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  // Runs once for the suite: connects to the server, trusts its test authority only when the
  // server is available, and gives the application its product name and version 1.0.0, against
  // which every fetched version is compared; the idle limit is set once for all tests.
  static void SetUpTestSuite() {
    server = new CNetTestServer();
    if (server->Available()) TrustTestAuthority(*server, true);
    gApp.m_hInstance = GetModuleHandleA(nullptr);
    strcpy(gApp.m_szProductName, "Brightwarden");
    gApp.m_ulVersionMajor = 1;
    gApp.m_ulVersionMinor = 0;
    gApp.m_ulVersionBuild = 0;
    SetUpdateCheckIdleLimit(3000);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  void SetUp() override {
    // A missing server fails each test here, with the constructor's reason attached.
    ASSERT_TRUE(server->Available()) << server->Why();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Each test gets a data folder named after itself, so records from other tests never mix in.
    folder_ = TestOutputPath(name);
    CreateDirectoryA(folder_.c_str(), nullptr);
    ASSERT_TRUE(SetDataFolder(folder_.c_str()));
    StoreRecord(UpdateCheckRecord{});  // as new: the process keeps what it read last
    // An https download address by default, so announcements have an enabled update button.
    SetDownload("https://localhost/download");
  }

  void TearDown() override {
    // Waits for any check still running and closes any announcement left open, so the next test
    // starts with neither.
    EXPECT_TRUE(WaitForUpdateCheck(10000));
    CloseAnnouncement();
  }

  std::string RecordPath() const { return folder_ + "\\(ORV)UpdateCheck.kzc"; }

  static void SetField(char* field, const std::string& text) {
    // The field is zeroed first, so a shorter text leaves no old bytes behind; longer text is cut
    // to 259 characters plus the terminator.
    memset(field, 0, 260);
    snprintf(field, 260, "%s", text.c_str());
  }
  static void SetUrl(const std::string& url) { SetField(gApp.m_install.szUpdateUrl, url); }
  static void SetDownload(const std::string& url) { SetField(gApp.m_install.szDownloadUrl, url); }

  // The published text, served by `listener`; `path` "text" or "slowtext".
  static std::string TextUrl(const std::string& text, const std::string& listener = "plain",
                             const std::string& path = "text", const std::string& extra = "") {
    // Each call makes a new token and keeps it in token_, so Requests() counts only connections
    // made for the most recently built URL.
    token_ = UniqueToken("update");
    return server->Url(listener, "/" + path + "?body=" + PercentEncode(text) + "&t=" + token_ + extra);
  }

  static size_t Requests() { return server->Connections(token_).size(); }

  // A file of the wrong size fails the test and gives back a zeroed record instead of partial
  // bytes.
  UpdateCheckRecord StoredRecord() const {
    UpdateCheckRecord record = {};
    std::string bytes = ReadBytes(RecordPath());
    EXPECT_EQ(sizeof(record), bytes.size());
    if (bytes.size() == sizeof(record)) memcpy(&record, bytes.data(), sizeof(record));
    return record;
  }

  void StoreRecord(const UpdateCheckRecord& record) const {
    // Raw bytes of the structure, the same layout StoredRecord reads back.
    WriteBytes(RecordPath(), std::string(reinterpret_cast<const char*>(&record), sizeof(record)));
  }

  // Runs one due check to its end; the announcement it opened, or null.
  HWND CheckOnce(const std::string& url) {
    SetUrl(url);
    // CheckForUpdateIfDue starts a check only when the stored record makes one due; the wait up to
    // 10 s lets it finish before the dialog is looked up.
    CheckForUpdateIfDue();
    EXPECT_TRUE(WaitForUpdateCheck(10000)) << url;
    return GetUpdateCheckDialog();
  }

  // The stored check moved back by more than the interval, so the next
  // daily job checks again.
  void MakeDue() const {
    UpdateCheckRecord record = StoredRecord();
    record.llLastCheck -= 8 * kSecondsPerDay;
    StoreRecord(record);
  }

  static void CloseAnnouncement() {
    HWND dialog = GetUpdateCheckDialog();
    if (!dialog) return;
    // Cancel through a posted click; the wait then covers both the window being destroyed and the
    // module no longer reporting a dialog.
    Press(dialog, IDCANCEL);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog) && !GetUpdateCheckDialog(); }, 10000));
  }

  // Opens the dialog modal on this thread while `drive` works it from
  // another; the dialog is cancelled afterwards if `drive` left it open.
  static void WithModalDialog(const std::function<void(HWND)>& drive) {
    // Held for the whole modal run, because ShowUpdateCheckDialog blocks this thread until the
    // helper closes the dialog.
    CModalWatchdogPause pause;
    std::thread helper([&] {
      HWND dialog = nullptr;
      // The helper waits up to 10 s for the dialog to be visible; if none appears, drive is
      // skipped.
      WaitUntil([&] { return (dialog = GetUpdateCheckDialog()) != nullptr && IsWindowVisible(dialog); },
                10000);
      if (dialog) drive(dialog);
      // A cancel is posted only while the window still exists, so drive may close the dialog by
      // itself.
      if (dialog && IsWindow(dialog)) Press(dialog, IDCANCEL);
    });
    ShowUpdateCheckDialog(nullptr);
    // Joined after the modal call returns; drive and the captured locals live on this stack frame,
    // which outlives the helper.
    helper.join();
  }

  static CNetTestServer* server;
  static std::string token_;
  std::string folder_;
};

CNetTestServer* UpdateCheckTest::server = nullptr;
std::string UpdateCheckTest::token_;

TEST_F(UpdateCheckTest, EachNewerVersionIsAnnouncedOnce) {
  CModalWatchdogPause pause;
  // The same steps run over plain HTTP and the "good" TLS listener, each from a blank record.
  for (const char* listener : {"plain", "good"}) {
    SCOPED_TRACE(listener);
    StoreRecord(UpdateCheckRecord{});
    HWND dialog = CheckOnce(TextUrl("1.0.1 released today", listener));
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(WaitUntil([&] { return ControlText(dialog, kIdUpdateStatus) == "New version available"; },
                          10000))
        << ControlText(dialog, kIdUpdateStatus);
    char title[100] = {};
    GetWindowTextA(dialog, title, sizeof(title));
    EXPECT_STREQ("Brightwarden Update Check", title);
    EXPECT_EQ("1.0.0", ControlText(dialog, kIdInstalledVersion));
    EXPECT_EQ("1.0.1 released today", ControlText(dialog, kIdAvailableVersion));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kIdUpdateButton)));
    EXPECT_FALSE(IsUpdateCheckRunning());
    // Python reads this copy as the stored record's second opinion.
    WriteBytes(TestOutputPath(std::string("announced-") + listener + ".kzc"), ReadBytes(RecordPath()));

    // "Check now!" in the announcement fetches again and updates it.
    SetUrl(TextUrl("1.0.2 even newer", listener));
    Press(dialog, kIdCheckNow);
    EXPECT_TRUE(WaitUntil([&] { return ControlText(dialog, kIdAvailableVersion) == "1.0.2 even newer"; },
                          10000));
    EXPECT_EQ("New version available", ControlText(dialog, kIdUpdateStatus));
    CloseAnnouncement();
    // At once: a start that waited for the closed announcement's thread
    // would take its 5 s and give 1.
    auto start = Clock::now();
    // StartUpdateCheck must report kUpdateStarted and return within a second.
    EXPECT_EQ(kUpdateStarted, StartUpdateCheck());
    EXPECT_LT(MsSince(start), 1000);
    EXPECT_TRUE(WaitForUpdateCheck(10000));
    CloseAnnouncement();  // the same 1.0.2 text: nothing was opened
  }

  // Once per version, whatever the words; the stored text is cut to 259.
  StoreRecord(UpdateCheckRecord{});
  ASSERT_NE(nullptr, CheckOnce(TextUrl("1.0.1 released today")));
  CloseAnnouncement();
  // published is the text served, announced whether a dialog must open, newer the expected bNewer,
  // and pad the count of 'w' letters the server appends.
  struct Step {
    std::string published;
    bool announced;
    uint8_t newer;
    int pad;  // letters the server adds
  } steps[] = {
      {"1.0.1 released today", false, 1, 0},
      {"1.0.1 with other words", false, 1, 0},
      {"1.0.1 ", false, 1, 300},
      {"1.0.2", true, 1, 0},
      {"1.0.0", false, 0, 0},
      {"0.9.9 older", false, 0, 0},
      {"\xEF\xBB\xBF" "1.0.3", true, 1, 0},
  };
  // Example: step "1.0.1 " with pad 300 serves 306 characters, of which 259 are stored; the
  // version is still 1.0.1, already announced, so no dialog opens while bNewer stays 1. "1.0.0"
  // and "0.9.9 older" store bNewer 0.
  for (const Step& step : steps) {
    // Moving the last check back makes CheckForUpdateIfDue fetch again; without it no request
    // would be made.
    MakeDue();
    std::string extra = step.pad ? "&pad=" + std::to_string(step.pad) : "";
    HWND dialog = CheckOnce(TextUrl(step.published, "plain", "text", extra));
    EXPECT_EQ(step.announced, dialog != nullptr) << step.published;
    UpdateCheckRecord record = StoredRecord();
    EXPECT_EQ(step.newer, record.bNewer) << step.published;
    std::string served = step.published + std::string(size_t(step.pad), 'w');
    EXPECT_EQ(served.substr(0, 259), record.szFetchedText);
    // Exactly one request per step, since each step's TextUrl makes a fresh token.
    EXPECT_EQ(1u, Requests()) << step.published;
    CloseAnnouncement();
  }
}

TEST_F(UpdateCheckTest, GarbageChangesNothing) {
  UpdateCheckRecord before = {};
  snprintf(before.szFetchedText, sizeof(before.szFetchedText), "0.9.0 the last one");
  before.bEnabled = 1;
  before.iIntervalDays = 7;
  StoreRecord(before);
  // The exact bytes before any check; every failed fetch must leave them unchanged, last-check
  // time included.
  const std::string original = ReadBytes(RecordPath());
  // Unparseable or out-of-range version texts, server responses chosen by path, the "wrongname"
  // and "selfsigned" TLS listeners and an ftp address; none may open a dialog or alter the record.
  const std::string garbage[] = {
      TextUrl(""),
      TextUrl("garbage"),
      TextUrl("-1.0.1"),
      TextUrl("99999999999.1.1"),
      TextUrl("1.0"),
      server->Url("plain", "/raw/html"),
      server->Url("plain", "/status/404"),
      server->Url("plain", "/status/500"),
      server->Url("plain", "/raw/midbody"),
      TextUrl("1.0.1", "wrongname"),
      TextUrl("1.0.1", "selfsigned"),
      "ftp://localhost/version.txt",
  };
  for (const std::string& url : garbage) {
    EXPECT_EQ(nullptr, CheckOnce(url)) << url;
    EXPECT_EQ(original, ReadBytes(RecordPath())) << url;
  }
  // An open dialog tells which kind of failure it was.
  for (const auto& expected : {std::make_pair(TextUrl("garbage"), "Version format error"),
                               std::make_pair(server->Url("plain", "/status/404"),
                                              "Version download error")}) {
    SetUrl(expected.first);
    std::string status;
    WithModalDialog([&](HWND dialog) {
      Press(dialog, kIdCheckNow);
      // The wait's result is not checked; the comparison after the dialog closes reports the
      // status actually shown.
      WaitUntil([&] { return ControlText(dialog, kIdUpdateStatus) == expected.second; }, 10000);
      status = ControlText(dialog, kIdUpdateStatus);
    });
    EXPECT_EQ(expected.second, status);
    EXPECT_EQ(original, ReadBytes(RecordPath()));
  }
}

TEST_F(UpdateCheckTest, TheDailyJobNeverWaits) {
  // Only CheckForUpdateIfDue runs as a daily job in this test; the list is cleared again before
  // the final expectation.
  gDailyJobs = {CheckForUpdateIfDue, nullptr};
  // The slow text takes over a second; a job that waited for it would take
  // as long. The bound counts the best of three rounds, each with its own
  // due check, so that the machine's load is not taken for a wait.
  double best = 1e9;
  // Stops after the first round whose slowest job run stays under 50 ms, at most three rounds.
  for (int round = 0; round < 3 && best >= 50; ++round) {
    SCOPED_TRACE(round);
    StoreRecord(UpdateCheckRecord{});
    SetUrl(TextUrl("0.9.9 slowly", "plain", "slowtext", "&pause=0.1"));
    double slowest = 0;
    // Two runs per round: the first starts the slow check, the second finds it still running; both
    // must return quickly, and only one request may reach the server.
    for (int i = 0; i < 2; ++i) {
      auto start = Clock::now();
      gApp.RunDailyJobs();
      slowest = std::max(slowest, MsSince(start));
      EXPECT_TRUE(IsUpdateCheckRunning());
    }
    best = std::min(best, slowest);
    EXPECT_TRUE(WaitForUpdateCheck(10000));
    EXPECT_EQ(1u, Requests());
    // The fetched text is stored even though 0.9.9 is older than the program's 1.0.0.
    EXPECT_STREQ("0.9.9 slowly", StoredRecord().szFetchedText);
  }
  gDailyJobs = {nullptr, nullptr};
  EXPECT_LT(best, 50);
}

TEST_F(UpdateCheckTest, CancelStopsTheCheckAndStoresNothing) {
  UpdateCheckRecord before = {};
  before.bEnabled = 1;
  before.iIntervalDays = 7;
  StoreRecord(before);
  const std::string original = ReadBytes(RecordPath());
  // Every try must stop and store nothing; the delay counts the best of
  // three, so that the machine's load is not taken for the check's.
  double best = 1e9;
  for (int attempt = 0; attempt < 3 && best >= 300; ++attempt) {
    // The slow text on the TLS listener keeps the check busy long enough to cancel it mid-fetch.
    SetUrl(TextUrl("1.0.1 very slowly", "good", "slowtext", "&pause=0.2"));
    double stopMs = 1e9;
    WithModalDialog([&](HWND dialog) {
      Press(dialog, kIdCheckNow);
      // Cancel is pressed only after the server has seen the request and the status shows
      // "Checking...", so the stop is timed from a running fetch.
      WaitUntil([&] { return Requests() == 1; }, 10000);
      EXPECT_TRUE(WaitUntil([&] { return ControlText(dialog, kIdUpdateStatus) == "Checking..."; }, 10000));
      auto start = Clock::now();
      Press(dialog, IDCANCEL);
      // stopMs stays at 1e9 when the check is still running after 10 s, which the expectation
      // below reports.
      if (WaitUntil([] { return !IsUpdateCheckRunning(); }, 10000)) stopMs = MsSince(start);
    });
    EXPECT_LT(stopMs, 1e9) << "the check did not stop";
    best = std::min(best, stopMs);
    // Byte for byte as before: a cancelled check stores neither a result nor a check time.
    EXPECT_EQ(original, ReadBytes(RecordPath()));
  }
  EXPECT_LT(best, 300);
  // At once: the stopped check is over, nothing to wait for.
  auto start = Clock::now();
  SetUrl(TextUrl("1.0.0"));
  EXPECT_EQ(kUpdateStarted, StartUpdateCheck());
  EXPECT_LT(MsSince(start), 1000);
}

TEST_F(UpdateCheckTest, TheDialogStoresSwitchAndInterval) {
  UpdateCheckRecord today = {};
  today.bEnabled = 1;
  today.iIntervalDays = 7;
  // The start of today is stored and must come back unchanged after OK, since saving the dialog
  // does not change the last-check time.
  today.llLastCheck = StartOfDay(int64_t(time(nullptr)));
  struct Case {
    const char* entered;
    bool checked;
    int32_t days;
  } cases[] = {{"3", true, 7}, {"20000", true, 9999}, {"", true, 7}, {"30", false, 30}};
  for (const Case& c : cases) {
    StoreRecord(today);
    bool intervalEnabled = true;
    WithModalDialog([&](HWND dialog) {
      SetDlgItemTextA(dialog, kIdIntervalDays, c.entered);
      if (!c.checked) {
        // The box is unchecked first and then the click is posted, so the dialog's handler sees
        // the unchecked state and disables the interval field.
        SendDlgItemMessageA(dialog, kIdAutomaticCheck, BM_SETCHECK, BST_UNCHECKED, 0);
        Press(dialog, kIdAutomaticCheck);
        WaitUntil([&] { return !IsWindowEnabled(GetDlgItem(dialog, kIdIntervalDays)); }, 10000);
      }
      intervalEnabled = IsWindowEnabled(GetDlgItem(dialog, kIdIntervalDays)) != FALSE;
      Press(dialog, IDOK);
      WaitUntil([&] { return !IsWindow(dialog); }, 10000);
    });
    UpdateCheckRecord stored = StoredRecord();
    EXPECT_EQ(c.days, stored.iIntervalDays) << c.entered;
    EXPECT_EQ(c.checked ? 1 : 0, stored.bEnabled) << c.entered;
    EXPECT_EQ(c.checked, intervalEnabled) << c.entered;
    EXPECT_EQ(today.llLastCheck, stored.llLastCheck);
  }

  // OK during a check keeps both the new interval and what the check found.
  today.llLastCheck = 0;
  StoreRecord(today);
  // The slow text keeps the check running while the interval is edited and OK is pressed.
  SetUrl(TextUrl("1.0.0 found meanwhile", "plain", "slowtext", "&pause=0.02"));
  WithModalDialog([&](HWND dialog) {
    Press(dialog, kIdCheckNow);
    WaitUntil([] { return IsUpdateCheckRunning(); }, 10000);
    SetDlgItemTextA(dialog, kIdIntervalDays, "30");
    Press(dialog, IDOK);
    WaitUntil([&] { return !IsWindow(dialog); }, 10000);
  });
  // The check ends after the dialog has closed; the stored record must hold both the interval
  // saved by OK and the text the check fetched.
  EXPECT_TRUE(WaitForUpdateCheck(10000));
  UpdateCheckRecord stored = StoredRecord();
  EXPECT_EQ(30, stored.iIntervalDays);
  EXPECT_STREQ("1.0.0 found meanwhile", stored.szFetchedText);
}

// The runtime's thread start failing as it does when no thread can be made.
uintptr_t __cdecl NoThreadStart(void*, unsigned, unsigned(__stdcall*)(void*), void*, unsigned,
                                unsigned*) {
  // Same parameters as _beginthreadex; returning 0 with errno set is how that call reports
  // failure, so the check sees a thread that could not be created.
  errno = EAGAIN;
  return 0;
}

// EnumWindows callback: counts visible windows of this process with the dialog's title and returns
// TRUE to keep enumerating.
BOOL CALLBACK CountUpdateDialog(HWND window, LPARAM count) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char title[100] = {};
  GetWindowTextA(window, title, sizeof(title));
  if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
      strcmp(title, "Brightwarden Update Check") == 0)
    ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// The visible top-level windows of this process with the dialog's title.
int OpenUpdateDialogs() {
  int count = 0;
  EnumWindows(CountUpdateDialog, LPARAM(&count));
  return count;
}

TEST_F(UpdateCheckTest, TheDialogShowsTheStoredStateAndOpensOnce) {
  const int64_t today = StartOfDay(int64_t(time(nullptr)));
  struct Case {
    uint8_t enabled;
    uint8_t newer;
    int32_t days;
    int64_t lastCheck;
    const char* text;
  } cases[] = {
      {1, 1, 7, today - 3 * kSecondsPerDay, "1.0.1 stored"},
      {0, 0, 30, 17532 * kSecondsPerDay, "0.9.9 older"},  // 2018-01-01
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UpdateCheckRecord record = {};
    snprintf(record.szFetchedText, sizeof(record.szFetchedText), "%s", c.text);
    record.bEnabled = c.enabled;
    record.bNewer = c.newer;
    record.iIntervalDays = c.days;
    record.llLastCheck = c.lastCheck;
    StoreRecord(record);
    // The C runtime's own local time is the second opinion on the date.
    time_t when = time_t(c.lastCheck);
    char lastCheck[64];
    strftime(lastCheck, sizeof(lastCheck), "Last check: %d.%m.%Y", localtime(&when));
    WithModalDialog([&](HWND dialog) {
      char title[100] = {};
      GetWindowTextA(dialog, title, sizeof(title));
      EXPECT_STREQ("Brightwarden Update Check", title);
      EXPECT_EQ("1.0.0", ControlText(dialog, kIdInstalledVersion));
      EXPECT_EQ(c.text, ControlText(dialog, kIdAvailableVersion));
      EXPECT_EQ(lastCheck, ControlText(dialog, kIdUpdateStatus));
      EXPECT_EQ(std::to_string(c.days), ControlText(dialog, kIdIntervalDays));
      EXPECT_EQ(c.enabled ? BST_CHECKED : BST_UNCHECKED,
                int(SendDlgItemMessageA(dialog, kIdAutomaticCheck, BM_GETCHECK, 0, 0)));
      // The interval field and its label follow the switch, and the update button is enabled only
      // when the record says a newer version was found.
      EXPECT_EQ(c.enabled != 0, IsWindowEnabled(GetDlgItem(dialog, kIdIntervalDays)) != FALSE);
      EXPECT_EQ(c.enabled != 0, IsWindowEnabled(GetDlgItem(dialog, kIdDaysLabel)) != FALSE);
      EXPECT_EQ(c.newer != 0, IsWindowEnabled(GetDlgItem(dialog, kIdUpdateButton)) != FALSE);

      // Asked again, the open dialog comes to the front; no second opens.
      std::atomic<bool> returned{false};
      // The second call runs on its own thread: if it opened another modal dialog it would not
      // return, and the code below finds that second window and cancels it so the join can finish.
      std::thread again([&] {
        ShowUpdateCheckDialog(nullptr);
        returned = true;
      });
      EXPECT_TRUE(WaitUntil([&] { return returned.load(); }, 10000)) << "a second dialog opened";
      EXPECT_EQ(1, OpenUpdateDialogs());
      if (!returned) {
        // "#32770" is the system dialog class; when the first match is the open dialog, the search
        // continues after it.
        HWND second = FindWindowExA(nullptr, nullptr, "#32770", "Brightwarden Update Check");
        if (second == dialog) second = FindWindowExA(nullptr, second, "#32770", "Brightwarden Update Check");
        if (second) Press(second, IDCANCEL);
      }
      again.join();

      // A check whose thread cannot start says so and leaves no check running.
      SetUpdateThreadStart(NoThreadStart);
      Press(dialog, kIdCheckNow);
      EXPECT_TRUE(WaitUntil(
          [&] { return ControlText(dialog, kIdUpdateStatus) == "Could not start update check"; },
          10000))
          << ControlText(dialog, kIdUpdateStatus);
      // A direct start fails the same way, returning kUpdateThreadFailed.
      EXPECT_EQ(kUpdateThreadFailed, StartUpdateCheck());
      SetUpdateThreadStart(nullptr);
      EXPECT_FALSE(IsUpdateCheckRunning());
    });
    // After the modal run no dialog with the title may remain visible.
    EXPECT_EQ(0, OpenUpdateDialogs());
  }
}

TEST_F(UpdateCheckTest, UpdateOpensOnlyAWebAddress) {
  CModalWatchdogPause pause;
  const std::string log = TestOutputPath("browser.log");
  DeleteFileA(log.c_str());
  // Opened addresses are looked for in browser.log, deleted above so output from an earlier run
  // cannot match.
  CRecordingBrowser browser;
  ASSERT_TRUE(browser.Ready());
  // A unique page address tells this run's open apart from any other.
  const std::string page = "https://localhost/download?" + UniqueToken("page");
  SetDownload(page);
  HWND dialog = CheckOnce(TextUrl("1.0.1"));
  ASSERT_NE(nullptr, dialog);
  ASSERT_TRUE(WaitUntil([&] { return ControlText(dialog, kIdUpdateStatus) == "New version available"; },
                        10000));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kIdUpdateButton)));
  Press(dialog, kIdUpdateButton);
  EXPECT_TRUE(WaitUntil([&] { return ReadBytes(log).find(page) != std::string::npos; }, 20000))
      << ReadBytes(log);
  CloseAnnouncement();

  // Anything but a web address stays unopened, even when the button is
  // pressed behind its back.
  SetDownload("C:\\windows\\notepad.exe");
  StoreRecord(UpdateCheckRecord{});
  dialog = CheckOnce(TextUrl("1.0.2"));
  ASSERT_NE(nullptr, dialog);
  ASSERT_TRUE(WaitUntil([&] { return ControlText(dialog, kIdUpdateStatus) == "New version available"; },
                        10000));
  // With a non-web download address the button is disabled; the posted click still reaches the
  // dialog, and after a second no notepad.exe process may be running.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kIdUpdateButton)));
  Press(dialog, kIdUpdateButton);
  Sleep(1000);
  EXPECT_EQ(0, CountProcesses("notepad.exe"));
}

TEST_F(UpdateCheckTest, HelpAndF1AskTheMainWindowAndADpiChangeRenewsTheFonts) {
  CModalWatchdogPause pause;
  // Registers a window whose procedure records help requests; a negative index means the window
  // was not added.
  int index = gApp.AddWindow(0, HelpRecorder, 0xFFFF, 0);
  ASSERT_GE(index, 0);
  gHelpTopics.clear();
  HWND dialog = CheckOnce(TextUrl("1.0.1"));
  ASSERT_NE(nullptr, dialog);
  // The Help button, then F1 as the system reports it.
  HELPINFO f1 = {};
  f1.cbSize = sizeof(f1);
  f1.iContextType = HELPINFO_WINDOW;
  // Round 1 posts the Help button click and round 2 sends WM_HELP as F1 would; each must add
  // exactly one "About" topic.
  for (int asked = 1; asked <= 2; ++asked) {
    if (asked == 1)
      Press(dialog, IDHELP);
    else
      SendMessageA(dialog, WM_HELP, 0, LPARAM(&f1));
    auto start = Clock::now();
    // Dispatches this thread's queued messages while waiting, so messages for windows on this
    // thread, the recorder's among them, get handled; each wait is capped at 3 s.
    while (gHelpTopics.size() < size_t(asked) && MsSince(start) < 3000) {
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
      Sleep(10);
    }
    EXPECT_EQ(std::vector<std::string>(size_t(asked), "About"), gHelpTopics) << asked;
  }

  // The dialog font for 192 DPI; after WM_DPICHANGED to 192, each of the three text fields must
  // report exactly this handle.
  HFONT large = GetAppFont(kFontDialog, 192);
  ASSERT_NE(nullptr, large);
  RECT suggested = {0, 0, 600, 400};
  SendMessageA(dialog, WM_DPICHANGED, MAKEWPARAM(192, 192), LPARAM(&suggested));
  for (int id : {kIdInstalledVersion, kIdAvailableVersion, kIdUpdateStatus})
    EXPECT_EQ(large, HFONT(SendDlgItemMessageA(dialog, id, WM_GETFONT, 0, 0))) << id;
  CloseAnnouncement();
  // Removes the recorder window so that later tests do not see it.
  gApp.DestroyAll();
}

}  // namespace
