#pragma once
// The application object: start-up, single instance, message loop, restart.
// The program holds exactly one, gApp, for its whole life; everything here
// runs on the user interface thread unless a comment says otherwise.
#include <windows.h>

#include <cstdint>

#include "framework/base/app_state.h"
#include "framework/base/grow_array.h"
#include "framework/text/format_check.h"
#include "framework/text/string_table.h"
#include "framework/screen/monitor_geometry.h"
#include "framework/draw/font_cache_win.h"
#include "framework/ui/command_table.h"
#include "framework/ui/ui_kit_win.h"
#include "framework/ui/ui_messages.h"
#include "framework/window/app_window_win.h"
#include "framework/window/dock_bar_win.h"
#include "framework/window/window_kit_win.h"
#include "framework/app/command_line.h"

// Framework status codes met at start-up.
enum : int {
  kStatusInitError = 61443,      // text id of the start-up error box
  kStatusImageFailed = 61450,
  kStatusCommandFailed = 61451,
  kStatusOtherInstance = 61458,  // another instance took over, or "-QUIT"
  kStatusAutostartFailed = 61459,
  kStatusOldControls = 61461,
  kStatusNoInstallRecord = 61462,
  kStatusNoDataFolder = 61465,
  kStatusCommandLineTooLong = 61466,  // refused whole rather than cut
};

// How a second start's hand-over of its command line ended.
enum HandOffResult {
  kHandOffDone = 0,        // taken by the running instance (or nothing to hand over)
  kHandOffBusy = 1,        // other starts held the hand-off for too long: nothing written
  kHandOffNotWritten = 2,  // "(ORV)Cmd" could not be written
  kHandOffNotTaken = 3,    // the instance did not take it in time: withdrawn
};

// wParam codes of the instance-control message.
constexpr WPARAM CTRL_ACTIVATE = 33791;
constexpr WPARAM CTRL_QUIT = 33797;
constexpr WPARAM CTRL_RESTART = 33798;

constexpr UINT_PTR TIMER_HOURLY = 17185;
constexpr UINT kHourlyTimerMs = 3600000;
constexpr int kTicksPerDailyJob = 24;

constexpr int kCommandLineChars = 1040;
constexpr DWORD kInstallRecordBytes = sizeof(InstallRecord);

enum RestartKind { kRestartNone = 0, kRestartNormal = 1, kRestartElevated = 2 };

// The application object stands on the UI kit (framework/ui, framework/window):
// what it keeps of its own is the start-up, the single instance, the message
// loop, the tray icon, the daily jobs and the restart.
class CApp : public CWindowKit {
 public:
  CApp();
  ~CApp();
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;

  // The start-up. 0 to go on; kStatusOtherInstance and kStatusNoDataFolder
  // end the program silently; other codes after the error box.
  int Init(HINSTANCE instance, uint16_t productNameTextId, TextRecord* languageZeroTable,
           bool allowSeveralInstances, int layoutVersion, const char* commandLine,
           int showCommand);

  // -1 with "-QUIT", else 1 with "-WAITFORDATAPATH", else 0; sets the start flags.
  int ParseCommandLine(const char* text);
  int FindSwitch(const char* name) const { return m_commandLine.FindSwitch(name); }
  const CommandLineSwitch* GetSwitch(int index) const { return m_commandLine.GetSwitch(index); }

  // The next command line to act on: first the instance's own (from memory),
  // then each one a second start left in "(ORV)Cmd", taken whole (renamed,
  // read, removed; the removal tells the waiting start that it arrived).
  // False when there is none, or when it cannot be read whole into `size`
  // bytes (the file then stays for its start to withdraw).
  bool TakeCommandLine(char* buffer, int size);

  int Run();
  void DispatchAppMessage(MSG* message);
  // False when a WM_QUIT arrived meanwhile (it is posted again).
  bool Wait(DWORD milliseconds, UINT_PTR timerId) override;

  int SaveState();
  // A configuration restore staged by the last run was applied by this
  // start: the data files came from an archive, not from this program.
  bool RestoredThisStart() const { return m_bRestoredThisStart; }
  void RequestRestart(int kind = -1, const char* arguments = nullptr,
                      bool broadcast = false) override;
  void EnterModal(bool on) override;
  int IsElevated() const;
  int SetAutostart(bool create, const char* arguments = nullptr, bool onlyIfMissing = false,
                   const char* iconPath = nullptr, const char* linkName = nullptr);
  BOOL SetTrayIcon(int windowId, int iconResourceId, const char* tipFormat, ...) override;
  void SetNames(const char* first, const char* second);
  LRESULT SendToActiveWindow(UINT message, WPARAM wParam, LPARAM lParam);

  // Saves, destroys the windows and performs a requested restart; called at
  // the end of WinMain while everything else is still alive. The destructor
  // does it only when this was skipped.
  void Shutdown();
  void DestroyAll();

  void SetSizingCursor(int zone);

  // The separators, the bar overflow menu and the window menu's commands.
  int AddFrameworkCommands();
  // The tooltip window and the tools of every item that has a window; the
  // program calls it once its first picture is up.
  void CreateTooltips();

  // The daily due-checks (update check, configuration archive).
  void RunDailyJobs();
  // What a tick of the hourly timer does; public so the tick can be driven.
  void OnHourlyTick();
  LRESULT OnDisplayChange();
  void ApplyLayoutChange(const MonitorLayout& before, const MonitorLayout& after);

  // --- State, in the order the framework keeps it. ---
  DWORD m_dwProcessId = 0;
  uint16_t m_wProductNameId = 0;
  uint32_t m_ulVersionMajor = 0;
  uint32_t m_ulVersionMinor = 0;
  uint32_t m_ulVersionBuild = 0;
  char m_szCommandLine[kCommandLineChars] = {};
  char m_szModulePath[260] = {};
  char m_szProgramFolder[260] = {};
  char m_szDataFolder[260] = {};
  char m_szCommonDataFolder[260] = {};
  int32_t m_iModalCount = 0;
  int m_iOsVersion = 0;
  bool m_bWow64 = false;
  UINT m_uTaskbarCreatedMessage = 0;
  UINT m_uControlMessage = 0;
  bool m_bNoSave = false;
  bool m_bRunning = false;
  uint32_t m_ulInstanceKey = 0;
  uint8_t m_bAutostart = 0;
  uint8_t m_bMinimize = 0;
  uint8_t m_bTaskScheduler = 0;
  int m_iRestartKind = kRestartNone;
  char m_szRestartArguments[kCommandLineChars] = {};
  bool m_bBroadcastRestart = false;
  char m_szNames[2][260] = {};
  CStringTable m_stringTable;
  int m_iHourlyTicks = 0;
  HWND m_hwndForeground = nullptr;
  bool m_bShutDown = false;
  bool m_bQuitRequested = false;   // "-QUIT" was given
  bool m_bWaitForDataPath = false; // "-WAITFORDATAPATH" was given
  int m_iHandOff = kHandOffDone;   // a second start's hand-over (HandOffResult)
  bool m_bOwnCommandLinePending = false;  // the instance has not yet acted on its own
  bool m_bCommandLineTooLong = false;

 private:
  int InitProductAndFolders(int showCommand);
  int ReadInstallRecord();
  int ChooseDataFolders();
  int WaitForDataFolders();
  int CheckOtherInstance(bool allowSeveralInstances);
  HWND FindRunningInstance(bool becomeInstance);
  int CreateFrameworkWindows();
  void LoadAppState(int layoutVersion);
  void ReadProgramVersion();
  void ReadOsVersion();
  int ShowInitError(int status);
  void ShowRestoreOutcome(int outcome, const char* stranded);
  int InitLook();
  void HandOverCommandLine();
  bool HandleSizingFrame(MSG* message);

  struct SizingState {
    CAppWindow* window;
    int zone;
    RECT startRect;
    POINT startPoint;
  };

  CCommandLine m_commandLine;
  bool m_bOwnsSetup = false;
  bool m_bRestoredThisStart = false;
  SizingState m_sizing = {};
};

extern CApp gApp;

// The running instance's phantom window: class "ORVPhantom" (any case),
// titled exactly with the product name; null when none.
HWND FindOtherInstance(const char* productName);
LRESULT CALLBACK PhantomWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The daily due-checks: the update check and the configuration archive
// (framework/upkeep, which stands on the application object) are given here
// by the program. Both run at start-up and on every 24th tick of the hourly
// timer; a null entry is skipped.
struct DailyJobs {
  void (*pfnCheckForUpdateIfDue)();
  void (*pfnArchiveConfigurationIfDue)();
};
extern DailyJobs gDailyJobs;
