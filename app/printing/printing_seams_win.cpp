/*
 * Fills the printing seam and the profile step seam with this module's printer list, print job and
 * image printing functions.
 */
#include "app/mainwindow/printing_seam.h"
#include "app/printing/printing_win.h"
#include "app/profiles/profile_execution.h"

void ConnectPrinting() {
  gPrintingSeam.pfnFillPrinterList = FillPrinterList;
  gPrintingSeam.pfnEndPrintJob = EndPrintJob;
  gPrintingSeam.pfnPrintJobOpen = [] { return ghPrintDC != nullptr; };
  gProfileStepSeams.pfnPrintImage = PrintImage;
}
