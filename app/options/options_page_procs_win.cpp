// Which procedure runs each page of the tables.
#include "app/options/options_page_procs_win.h"

#include <cstdint>

#include "app/options/options_host_win.h"

namespace {

// One row: a page's dialog id and the procedure that runs it. Rows need not follow id order.
struct PageProcedure {
  uint32_t uDialogId;
  DLGPROC procedure;
};

// Each id from 2100 to 2126 appears once. That covers every id of the four page tables, even those
// that several sets share.
const PageProcedure kPageProcedures[] = {
    {2119, ImageSourcePageProc},    {2120, CaptureAreaPageProc},
    {2121, CaptureOptionsPageProc}, {2122, OpenOptionsPageProc},
    {2123, EmptyPageProc},          {2124, ImageDataSourcePageProc},
    {2125, ScanOptionsPageProc},    {2112, ImageManipulationPageProc},
    {2114, ColorFormatPageProc},    {2115, ImageGeometryPageProc},
    {2113, AdjustColorsPageProc},   {2101, ImageDestinationPageProc},
    {2108, SaveAsOptionsPageProc},  {2107, SaveOptionsPageProc},
    {2102, EmptyPageProc},          {2103, PrinterPageProc},
    {2105, PrintOptionsPageProc},   {2104, HeaderFooterPageProc},
    {2109, SendToOptionsPageProc},  {2106, ExecuteProfilePageProc},
    {2110, GeneralOptionsPageProc},  {2118, ProgramOptionsPageProc},
    {2111, HotkeysPageProc},         {2126, DeviceEventsPageProc},
    {2117, MonitorPageProc},         {2100, ClipboardTextPageProc},
    {2116, MiscellaneousPageProc},
};

}  // namespace

// A linear search where the first match wins. The tables' end id 0, or any unknown id, gives null.
DLGPROC GetOptionsPageProc(uint32_t dialogId) {
  for (const PageProcedure& entry : kPageProcedures)
    if (entry.uDialogId == dialogId) return entry.procedure;
  return nullptr;
}
