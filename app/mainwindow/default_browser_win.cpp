#include "app/mainwindow/default_browser_win.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

char gszDefaultBrowser[260] = {};

// Asks the shell which program opens a web page: a probe page under a name
// of our own (a fixed name could be someone's file, and two starts would
// race on it), asked about and removed again.
void FindDefaultBrowser() {
  gszDefaultBrowser[0] = '\0';
  char folder[MAX_PATH];
  DWORD n = GetTempPathA(sizeof(folder), folder);
  if (n == 0 || n >= sizeof(folder)) return;
  char path[MAX_PATH];
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
    int written = snprintf(path, sizeof(path), "%sBW%lx_%lx_%d.htm", folder,
                           static_cast<unsigned long>(GetCurrentProcessId()),
                           static_cast<unsigned long>(GetTickCount()), attempt);
    if (written <= 0 || written >= int(sizeof(path))) return;
    file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY,
                       nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) return;
  static const char kProbe[] = "<HTML> <\\HTML>";
  DWORD done = 0;
  const bool ok = WriteFile(file, kProbe, sizeof(kProbe), &done, nullptr) && done == sizeof(kProbe);
  CloseHandle(file);
  if (ok) {
    char found[MAX_PATH] = {};
    if (reinterpret_cast<INT_PTR>(FindExecutableA(path, nullptr, found)) > 32)
      snprintf(gszDefaultBrowser, sizeof(gszDefaultBrowser), "%s", found);
  }
  DeleteFileA(path);
}
