#pragma once
// Printing the current image: the printer list that a start-up thread
// fills, and the one print job the program keeps open while a page
// collects several images.
#include <windows.h>

#include <cstdint>

#include "app/startup/operation_errors.h"

struct ProfileRecord;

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

// Prints the current image by the profile's print settings; the margins
// raised to the printer's border are written back into the profile. A page
// left open for another printer is ended first, and its loss told at once.
OperationError PrintImage(ProfileRecord* profile);
// Ends the open page and its job: 0, or 0xB000B ("Unable to access the
// printer.") when the spooler refused either and the page is lost. Nothing
// to end is success.
OperationError EndPrintJob();

// Makes printing part of the program: the main window's printer seam and
// the profiles' print step.
void ConnectPrinting();
