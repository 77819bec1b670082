// The program's initialisation between the framework's start and the main
// window, and what is freed again at exit.
#include "app/startup/program_start_win.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "app/capture/capture_overlay_win.h"
#include "app/capture/screen_area_win.h"
#include "app/devices/device_lists_win.h"
#include "app/devices/sti_registry_win.h"
#include "app/document/history.h"
#include "app/document/stamp_buffer.h"
#include "app/imagedialogs/edit_color_dialog_win.h"
#include "app/mainwindow/main_window_win.h"
#include "app/mainwindow/program_commands.h"
#include "app/printing/printing_win.h"
#include "app/profiles/editor_confirmation_win.h"
#include "app/profiles/profile_list.h"
#include "app/profiles/profile_menu.h"
#include "app/records/program_records.h"
#include "app/records/settings_report_win.h"
#include "app/records/settings_store.h"
#include "app/scanning/scanning_win.h"
#include "app/view/image_view_win.h"
#include "framework/app/app_win.h"
#include "framework/app/start_trace_win.h"

namespace {

void SetUnitsFromLocale() {
  char measure[4] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, sizeof(measure)) > 0)
    gOptions.iUnits = measure[0] == '1' ? 1 : 0;
  else
    gOptions.iUnits = 0;
}

void SetClipboardTextFile() {
  char folder[MAX_PATH];
  DWORD n = GetTempPathA(sizeof(folder), folder);
  if (n == 0 || n >= sizeof(folder)) return;
  size_t length = strlen(folder);
  if (length && folder[length - 1] != '\\' && length + 1 < sizeof(folder)) {
    folder[length] = '\\';
    folder[length + 1] = '\0';
  }
  char path[sizeof(gOptions.szCBText) + 32];
  int written = snprintf(path, sizeof(path), "%sBWClipboard.txt", folder);
  // A temporary folder too deep for the field leaves the file unset.
  if (written > 0 && size_t(written) < sizeof(gOptions.szCBText))
    memcpy(gOptions.szCBText, path, size_t(written) + 1);
}

}  // namespace

int InitApplication() {
  ReadStiDevices();
  StartTraceMark("app-sti-devices");

  ghwndMain = nullptr;
  guColorPickupMessage = RegisterWindowMessageA("BrightwardenColorPickupMessage");
  giCurrentImage = 0;
  gbImageChanged = 0;
  giZoomIndex = kZoomIndex100;
  gszHelpTopic[0] = '\0';
  // The menu was built before the stored current profile was known: its
  // check mark moves from the entry it was built with.
  const int32_t checkedAtBuild = giCurrentProfile;
  giCurrentProfile = 0;

  gSysProfile = gProfileTemplate;
  LoadSettings(&gStartSettingsReport);
  StartTraceMark("app-settings");
  // The data files came from an archive: the programs they name to start
  // are the user's to confirm before any profile is used.
  if (gApp.RestoredThisStart()) ConfirmRestoredEditors();
  LoadStartProfile();
  CheckCurrentProfile(checkedAtBuild);
  StartTraceMark("app-profile");

  UpdateMultiMonitorFlag();
  RegisterCaptureOverlayClass();

  // A failed registration leaves the program with fewer commands; the rest
  // of the start-up still runs.
  const int result = RegisterProgramCommands();
  StartTraceMark("app-commands");
  RegisterProgramAccelerators();

  // Until StartDeviceLists the lists read as being made: Print and Scan
  // wait disabled, the options pages wait for them.
  giPrinterCount = -1;
  giTwainSourceCount = -1;

  if (gOptions.iUnits == kUnitsFromLocale) SetUnitsFromLocale();
  if (!gOptions.szCBText[0]) SetClipboardTextFile();
  return result;
}

void ExitApplication() {
  FreeDeviceLists();
  FreeStampBuffer();
  DeleteDragOutFiles();
  RegisterHotkeys(0, 0);
}

