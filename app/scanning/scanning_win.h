#pragma once
// Scanning: a profile's scan settings become one TWAIN acquisition, and
// every page it delivers a new state of the image history that runs
// through the profile's steps. At start-up a thread lists the sources.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "app/errors/operation_errors.h"

struct ProfileRecord;

// The profile whose acquisition runs (null otherwise).
extern std::atomic<ProfileRecord*> gbScanInProgress;

constexpr int kTwainSourceNameChars = 34;
// The sources, listed by a start-up thread: the count is -1 while the list
// is being made (from the program's initialisation until its thread has
// listed), then the number of entries.
extern char (*gaTwainSources)[kTwainSourceNameChars];
extern std::atomic<int32_t> giTwainSourceCount;

// What a page the source delivers goes through beyond the history: the
// steps of the profile that scans. Profile execution stands above scanning
// and fills this when the program starts; null: the page is only taken.
struct ScannedPageSteps {
  // The profile's processing and outputs on the page, now the current
  // image, on the user interface thread: 0 or the first failure.
  OperationError (*pfnApplyProfile)(ProfileRecord* profile);
};
extern ScannedPageSteps gScannedPageSteps;

// The scan as an image operation: 0, 0xC000D ("Unable to access the Twain
// Data Source."), 0xC0001 ("Not enough memory.") when a page could not be
// taken, or the first failure of a page's steps (which did not stop the
// scan); a cancel in the source changes nothing and returns 0.
OperationError ScanImage(ProfileRecord* profile);
// The per-page callback of the acquisition, on the scan's thread: 0 for the
// next page, or the client's stop.
int OnTwainImage(HGLOBAL dib);
// The main window's part of a page, on the user interface thread (its
// message's lParam): 0, or 1 when the history refused the page.
LRESULT TakeScannedPage(LPARAM page);

// The start-up list thread's work: waits for the main window (or the
// program's end), lists the sources into gaTwainSources and publishes their
// number in giTwainSourceCount.
void FillTwainSourceList();
