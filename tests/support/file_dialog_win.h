#pragma once
// Finding the common file dialog a process shows, for tests that answer it
// as a user would.
#include <windows.h>

#include <cstring>

// The dialog's file-name field.
constexpr int kFileDialogNameField = 1148;

struct FileDialogSearch {
  DWORD processId;
  HWND found;
};

inline BOOL CALLBACK CollectFileDialog(HWND window, LPARAM out) {
  FileDialogSearch* search = reinterpret_cast<FileDialogSearch*>(out);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char name[16] = {};
  GetClassNameA(window, name, sizeof(name));
  if (process == search->processId && IsWindowVisible(window) && !strcmp(name, "#32770") &&
      GetDlgItem(window, kFileDialogNameField)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A visible file dialog of the process, or null.
inline HWND FindFileDialog(DWORD processId) {
  FileDialogSearch search = {processId, nullptr};
  EnumWindows(CollectFileDialog, LPARAM(&search));
  return search.found;
}

// A visible file dialog of this process, or null.
inline HWND FindOwnFileDialog() { return FindFileDialog(GetCurrentProcessId()); }
