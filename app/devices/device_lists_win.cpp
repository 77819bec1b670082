#include "app/devices/device_lists_win.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "app/printing/printing_win.h"
#include "app/scanning/scanning_win.h"
#include "framework/app/app_win.h"

namespace {

// The start-up threads, kept so that the exit can wait for them.
HANDLE gStartupThreads[2] = {};

DWORD WINAPI PrinterListThread(LPVOID) {
  FillPrinterList();
  int32_t running = -1;
  giPrinterCount.compare_exchange_strong(running, 0);
  return 0;
}

DWORD WINAPI TwainSourceListThread(LPVOID) {
  FillTwainSourceList();
  int32_t running = -1;
  giTwainSourceCount.compare_exchange_strong(running, 0);
  return 0;
}

// The lists are due from InitApplication on (their counts say "being
// listed"); their threads start with the work after the first picture.
std::atomic<bool> gListsStarted{false};
// How long a print step waits for the printer list still being made.
constexpr DWORD kPrinterListWaitMs = 5000;

void StartListThread(int slot, LPTHREAD_START_ROUTINE procedure, std::atomic<int32_t>* count) {
  gStartupThreads[slot] = CreateThread(nullptr, 0, procedure, nullptr, 0, nullptr);
  // A thread that could not start has nothing to list.
  if (!gStartupThreads[slot]) *count = 0;
}

bool ThreadEnded(int slot, const std::atomic<int32_t>& count) {
  // A list never started has no thread to wait for, nor anything to free.
  if (!gListsStarted) return true;
  if (gStartupThreads[slot])
    return WaitForSingleObject(gStartupThreads[slot], 0) == WAIT_OBJECT_0;
  return count != -1;
}

}  // namespace

void StartDeviceLists() {
  if (gListsStarted) return;
  gListsStarted = true;
  // The source list's thread loads the source manager itself, as a scan
  // does: this thread must not wait for the client, which a scan started by
  // the command line holds while it needs this thread's messages.
  StartListThread(0, PrinterListThread, &giPrinterCount);
  StartListThread(1, TwainSourceListThread, &giTwainSourceCount);
}

void AwaitPrinterList() {
  // Only the user interface thread starts the lists; a run on another
  // thread came long after the first picture.
  if (GetCurrentThreadId() == gApp.m_dwUiThreadId) StartDeviceLists();
  // The thread ends once it has published the list (a thread that could
  // not start left no handle and a count of 0).
  if (gListsStarted && gStartupThreads[0])
    WaitForSingleObject(gStartupThreads[0], kPrinterListWaitMs);
}

bool WaitForStartupThreads(unsigned milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    HANDLE running[2];
    DWORD n = 0;
    for (HANDLE thread : gStartupThreads)
      if (thread && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) running[n++] = thread;
    if (n == 0) return true;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= milliseconds) return false;
    // One at a time (waiting for all at once would also wait for input), and
    // messages keep flowing: a list thread may wait for a window of ours.
    const DWORD wait =
        MsgWaitForMultipleObjects(n, running, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0 + n) {
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
    } else if (wait == WAIT_FAILED) {
      return false;
    }
  }
}

bool StartupThreadsEnded() {
  return ThreadEnded(0, giPrinterCount) && ThreadEnded(1, giTwainSourceCount);
}

void FreeDeviceLists() {
  // A list still being filled is left alone: freeing it under its thread
  // would be worse than the leak at exit.
  if (ThreadEnded(0, giPrinterCount)) {
    const int32_t count = giPrinterCount;
    if (gaPrinters) {
      for (int32_t i = 0; i < count; ++i) {
        free(gaPrinters[i].pDevMode);
        gaPrinters[i].pDevMode = nullptr;
      }
      free(gaPrinters);
      gaPrinters = nullptr;
    }
    giPrinterCount = 0;
  }
  if (ThreadEnded(1, giTwainSourceCount)) {
    free(gaTwainSources);
    gaTwainSources = nullptr;
    giTwainSourceCount = 0;
  }
  for (HANDLE& thread : gStartupThreads) {
    if (thread && WaitForSingleObject(thread, 0) == WAIT_OBJECT_0) {
      CloseHandle(thread);
      thread = nullptr;
    }
  }
}
