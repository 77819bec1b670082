#include "monitor/vigilbox_win.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "framework/base/dll_search_win.h"

HINSTANCE ghInstance = nullptr;
char gszModulePath[MAX_PATH] = {};
char gszSetupPath[MAX_PATH] = {};
char gszTwainDS[MAX_PATH] = {};
char gszEvent[MAX_PATH] = {};
char gszProfile[MAX_PATH] = {};
StiEventRecord gaStiEventRecord[kStiEventRecordCount] = {};

namespace {

// Starts Brightwarden with the bound profile and leaves it to run.
void StartMainProgram() {
  // A quote would end the argument, and the rest of the name would become
  // switches of its own.
  if (strchr(gszProfile, '"')) return;
  const size_t length = strlen(gszSetupPath);
  const char* separator = gszSetupPath[length - 1] == '\\' ? "" : "\\";
  char program[MAX_PATH];
  const int written =
      snprintf(program, sizeof program, "%s%s%s.exe", gszSetupPath, separator, "Brightwarden");
  if (written <= 0 || written >= int(sizeof program)) return;
  char parameters[sizeof gszProfile + 16];
  snprintf(parameters, sizeof parameters, "-%s \"%s\"", "EXECUTE", gszProfile);
  ShellExecuteA(nullptr, nullptr, program, parameters, nullptr, SW_SHOWNORMAL);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  KeepStartFolderOutOfDllSearch();
  ghInstance = instance;
  if (lstrcmpiA(commandLine, "-UNINSTALL") == 0) {
    UnregisterStiLaunchApp();
    return 0;
  }
  if (RegisterStiLaunchApp() && FindStiEventProfile() && gszSetupPath[0]) StartMainProgram();
  return 0;
}
