#pragma once
// What every floor of the framework may know about the running program: the
// module its resources come from, its name, its install record and the look
// the user chose. The application object is the one record of this kind: it
// fills the fields during start-up, and code below it reads them through
// gProgram.
#include <windows.h>

#include "framework/base/app_state.h"

struct ProgramFacts {
  HINSTANCE m_hInstance = nullptr;
  DWORD m_dwUiThreadId = 0;
  char m_szProductName[260] = {};
  HWND m_hwndPhantom = nullptr;  // owns the framework's top-level windows
  bool m_bStateVersionChanged = false;
  AppStateRecord m_state;
  InstallRecord m_install;

  bool IsStateLoaded() const { return !m_bStateVersionChanged; }
};

// The application object, as the floors below it see it.
extern ProgramFacts& gProgram;
