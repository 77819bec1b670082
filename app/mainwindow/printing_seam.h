#pragma once
// Printing, as the main window and the start-up reach it beside the print
// step of a profile run (gProfileStepSeams). ConnectPrinting fills the
// printer list and the end of a job; a null entry is a part not there yet
// (the print options: Print then prints without asking).
#include "app/startup/operation_errors.h"

struct ProfileRecord;

struct PrintingSeam {
  // The print options over the profile before Print; false when cancelled.
  bool (*pfnPrintOptions)(ProfileRecord* profile);
  // Fills the printer list (gaPrinters, giPrinterCount) on the start-up
  // thread; the count is -1 until it returns.
  void (*pfnFillPrinterList)();
  // Ends the page and the document of an open print job: 0, or the print
  // failure when the page was lost (Eject Page and the exit tell it).
  OperationError (*pfnEndPrintJob)();
  // Whether a print job has a page open (Collect mode fills it); the
  // print options offer Eject Page only then.
  bool (*pfnPrintJobOpen)();
};
extern PrintingSeam gPrintingSeam;
