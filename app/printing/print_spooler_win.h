#pragma once
// The spooler's side of a print job, in one table: the job code calls
// nothing of it directly, so that the refusals no test printer produces
// (the user's cancel of the start, a page that cannot start) can be
// provoked in tests.
#include <windows.h>

struct PrintSpoolerApi {
  HDC(WINAPI* pfnCreateDCA)(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* mode);
  int(WINAPI* pfnStartDocA)(HDC dc, const DOCINFOA* info);
  int(WINAPI* pfnStartPage)(HDC dc);
  int(WINAPI* pfnEndPage)(HDC dc);
  int(WINAPI* pfnEndDoc)(HDC dc);
  int(WINAPI* pfnAbortDoc)(HDC dc);
  BOOL(WINAPI* pfnDeleteDC)(HDC dc);
};

// The system's functions unless a test replaced an entry.
extern PrintSpoolerApi gPrintSpooler;
