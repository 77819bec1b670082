#pragma once
// Printing the current image: the printer list that a start-up thread
// fills, and the one print job the program keeps open while a page
// collects several images.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "app/errors/operation_errors.h"

struct ProfileRecord;

// A printer of the list, with its settings once asked for.
struct PrinterEntry {
  char szName[260];
  void* pDevMode;  // DEVMODEA, cached by GetPrinterDevMode
};

// The count is -1 while the list is being made (from the program's
// initialisation until its thread has listed), then the number of entries.
extern PrinterEntry* gaPrinters;
extern std::atomic<int32_t> giPrinterCount;
// The printer new profiles get; written before the count is published.
extern char gszDefaultPrinter[260];

// The printer device context of the open job, or null.
extern HDC ghPrintDC;
// 0: no page open; 1-8: the page is open and the next image's cell is
// searched from this bit on; 9: the image being printed completes it.
extern int32_t giPrintPosition;

// Fills gaPrinters, gszDefaultPrinter and then giPrinterCount (the
// start-up's printer thread), and tells the main window that Print may now
// be enabled.
void FillPrinterList();
// The first printer of that name, whatever its case; -1 when there is none
// or the list is not complete.
int32_t FindPrinter(const char* name);
// Caches the DEVMODE of printer index (opened by name unless a handle is
// given); true when one is cached.
bool GetPrinterDevMode(HANDLE printer, int index);

// Prints the current image by the profile's print settings; the margins
// raised to the printer's border are written back into the profile. A page
// left open for another printer is ended first, and its loss told at once.
OperationError PrintImage(ProfileRecord* profile);
// Ends the open page and its job: 0, or 0xB000B ("Unable to access the
// printer.") when the spooler refused either and the page is lost. Nothing
// to end is success.
OperationError EndPrintJob();
