#pragma once
// Where the program's DLLs come from: its own folder and the system's,
// never the folder it was started from. That folder is whatever a download
// folder or a shortcut's "Start in" made it, and a DLL placed there would
// otherwise run inside the program whenever a library is loaded by name
// (at start, and later for every library loaded on first use).
#include <windows.h>

// Called first thing in each program's entry.
inline void KeepStartFolderOutOfDllSearch() {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  // Also for a system that keeps the older search order for some calls.
  SetDllDirectoryA("");
}
