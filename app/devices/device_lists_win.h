#pragma once
// The printer and scanner-source lists that two start-up threads make once
// the first picture is up, a print step that needs the printer list sooner,
// and the exit that waits for the threads and frees the lists. The counts
// (giPrinterCount, giTwainSourceCount) read -1 from the program's
// initialisation until their thread has listed.

// Starts the two list threads, once (the first step after the first
// picture); the source list's thread loads the source manager.
void StartDeviceLists();
// For a print step: starts the lists if still due (on the user interface
// thread) and waits a few seconds at most for the printer list.
void AwaitPrinterList();
// Waits up to the given time for the start-up threads; true when both ended.
bool WaitForStartupThreads(unsigned milliseconds);
// True when neither start-up thread still runs.
bool StartupThreadsEnded();
// Frees the lists whose threads have ended (a list still being filled is
// left alone) and closes the ended threads' handles.
void FreeDeviceLists();
