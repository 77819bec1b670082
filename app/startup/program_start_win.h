#pragma once
// The program's own start-up between the framework and the main window,
// and what it leaves for the rest of the run: the clipboard and browser
// facts, and the two device lists that start-up threads fill.
#include <windows.h>

#include <atomic>
#include <cstdint>

// 1 while the clipboard offers a device-independent bitmap.
extern uint8_t gbClipboardHasDib;
// The program that opens ".htm" files; empty when none was found.
extern char gszDefaultBrowser[260];
// The registered "BrightwardenColorPickupMessage".
extern unsigned guColorPickupMessage;

// A printer of the list, with its settings once asked for.
struct PrinterEntry {
  char szName[260];
  void* pDevMode;  // DEVMODEA, cached by GetPrinterDevMode
};
constexpr int kTwainSourceNameChars = 34;

// Each count is -1 from InitApplication until its thread has listed, then
// the number of entries.
extern PrinterEntry* gaPrinters;
extern std::atomic<int32_t> giPrinterCount;
// The printer new profiles get; written before the count is published.
extern char gszDefaultPrinter[260];
extern char (*gaTwainSources)[kTwainSourceNameChars];
extern std::atomic<int32_t> giTwainSourceCount;

// 0, or 41 (images), 42 (commands), 43 (menus) when a registration failed;
// the steps after the registrations run in every case.
int InitApplication();
// Names, once, the settings files that InitApplication could not read and
// what became of each (a damaged one is set aside).
void ShowStartSettingsReport();
// Frees the lists, the stamp buffer and the hotkeys. The lists only when
// their threads have ended.
void ExitApplication();
// The program that opens ".htm" files, into gszDefaultBrowser.
void FindDefaultBrowser();
// Starts the two list threads, once (the first step after the first
// picture); the source list's thread loads the source manager.
void StartDeviceLists();
// Reads the send-to list and registers its commands, once (a step after
// the first picture).
void ReadSendToList();
// For a print step: starts the lists if still due (on the user interface
// thread) and waits a few seconds at most for the printer list.
void AwaitPrinterList();
// Waits up to the given time for the start-up threads; true when both ended.
bool WaitForStartupThreads(unsigned milliseconds);
// True when neither start-up thread still runs.
bool StartupThreadsEnded();

// Caches the DEVMODE of printer index (opened by name unless a handle is
// given); true when one is cached.
bool GetPrinterDevMode(HANDLE printer, int index);
