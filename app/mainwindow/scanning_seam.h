#pragma once
// The TWAIN source manager and its source list, beside the scan step of a
// profile run (gProfileStepSeams). The list thread loads the manager itself.
#include <windows.h>

struct ProfileRecord;

struct ScanningSeam {
  void (*pfnTwainShutdown)();
  // Fills the source list (gaTwainSources, giTwainSourceCount) on the
  // start-up thread; the count is -1 until it returns.
  void (*pfnFillTwainSourceList)();
  // The source options over the profile before Scan; false when cancelled.
  bool (*pfnSourceOptions)(ProfileRecord* profile);
  // The main window's part of a scanned page (MSG_SCANNED_PAGE's lParam):
  // 0, or 1 when the page was not taken.
  LRESULT (*pfnTakeScannedPage)(LPARAM page);
};
extern ScanningSeam gScanningSeam;
