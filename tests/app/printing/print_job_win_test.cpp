// The spooler's refusals that no printer under Wine produces: the user's
// cancel of the start of a document (error 1223), another refusal of the
// start, a page that cannot start, and a document that cannot end. The
// spooler table hands out a memory device context and records what the job
// gave back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/document/history.h"
#include "app/host/main_window_host.h"
#include "app/printing/print_spooler_win.h"
#include "app/printing/printing_win.h"
#include "app/records/program_records.h"

namespace {

struct SpoolerLog {
  DWORD startDocError = 0;   // 0: the start succeeds
  DWORD startPageError = 0;
  bool endDocFails = false;
  int abortDoc = 0, deleteDC = 0, busy = 0;
};
SpoolerLog gSpool;

int WINAPI FailingStartDoc(HDC, const DOCINFOA* info) {
  EXPECT_EQ(int(sizeof(DOCINFOA)), info->cbSize);
  if (!gSpool.startDocError) return 1;
  SetLastError(gSpool.startDocError);
  return SP_ERROR;
}

int WINAPI FailingStartPage(HDC) {
  if (!gSpool.startPageError) return 1;
  SetLastError(gSpool.startPageError);
  return SP_ERROR;
}

int WINAPI Succeeding(HDC) { return 1; }

int WINAPI CountedEndDoc(HDC) { return gSpool.endDocFails ? SP_ERROR : 1; }

HDC WINAPI MemoryDC(LPCSTR, LPCSTR, LPCSTR, const DEVMODEA*) { return CreateCompatibleDC(nullptr); }

int WINAPI CountedAbortDoc(HDC) {
  ++gSpool.abortDoc;
  return 1;
}

BOOL WINAPI CountedDeleteDC(HDC dc) {
  ++gSpool.deleteDC;
  return DeleteDC(dc);
}

class PrintJobRefusals : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gPrintSpooler;
    gPrintSpooler.pfnCreateDCA = MemoryDC;
    gPrintSpooler.pfnStartDocA = FailingStartDoc;
    gPrintSpooler.pfnStartPage = FailingStartPage;
    gPrintSpooler.pfnEndPage = Succeeding;
    gPrintSpooler.pfnEndDoc = CountedEndDoc;
    gPrintSpooler.pfnAbortDoc = CountedAbortDoc;
    gPrintSpooler.pfnDeleteDC = CountedDeleteDC;
    gMainWindowHost.pfnBeginBusy = [](const char*) { ++gSpool.busy; };
    gMainWindowHost.pfnEndBusy = [] { --gSpool.busy; };
    // One printer whose settings are already cached: nothing asks a spooler.
    printer_.pDevMode = calloc(1, sizeof(DEVMODEA));
    snprintf(printer_.szName, sizeof(printer_.szName), "Table Printer");
    gaPrinters = &printer_;
    giPrinterCount = 1;
    CImage* image = new CImage;
    ASSERT_TRUE(image->Create(8, 6, 24, 0));
    image->SelectAll();
    ASSERT_EQ(0, AddToHistory(image, "shot", 0));
  }
  void TearDown() override {
    ClearHistory();
    gPrintSpooler = saved_;
    gMainWindowHost = MainWindowHost();
    gaPrinters = nullptr;
    giPrinterCount = 0;
    free(printer_.pDevMode);
  }
  PrintSpoolerApi saved_;
  PrinterEntry printer_ = {};
};

TEST_F(PrintJobRefusals, AFailedStartGivesBackTheJobAndEndsTheBusyDisplay) {
  struct Case {
    const char* what;
    DWORD startDocError, startPageError;
    bool endDocFails;
    OperationError result;
    int aborted;
  };
  const OperationError refused = OperationCode(OpPrint, ErrPrinterAccess);
  const Case cases[] = {
      {"cancelled start of document", ERROR_CANCELLED, 0, false, 0, 0},
      {"refused start of document", ERROR_ACCESS_DENIED, 0, false, refused, 0},
      {"refused page", 0, ERROR_ACCESS_DENIED, false, refused, 1},
      {"cancelled page", 0, ERROR_CANCELLED, false, 0, 1},
      // The image went onto the page, but the job was lost at its end.
      {"refused end of document", 0, 0, true, refused, 0},
  };
  for (const Case& c : cases) {
    gSpool = SpoolerLog();
    gSpool.startDocError = c.startDocError;
    gSpool.startPageError = c.startPageError;
    gSpool.endDocFails = c.endDocFails;
    gbImageChanged = 1;
    ProfileRecord profile = gProfileTemplate;
    snprintf(profile.szDPPrinter, sizeof(profile.szDPPrinter), "TABLE printer");
    EXPECT_EQ(c.result, PrintImage(&profile)) << c.what;
    EXPECT_EQ(c.aborted, gSpool.abortDoc) << c.what;
    EXPECT_EQ(1, gSpool.deleteDC) << c.what;
    EXPECT_EQ(nullptr, ghPrintDC) << c.what;
    EXPECT_EQ(0, giPrintPosition) << c.what;
    EXPECT_EQ(0, gSpool.busy) << c.what << ": the busy display ended";
    EXPECT_EQ(1, gbImageChanged) << c.what << ": nothing was printed";
  }
}

}  // namespace
