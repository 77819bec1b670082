// The printer list: read once at start-up on a thread of its own, then
// only looked at.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/host/main_window_handle_win.h"
#include "app/printing/printing_win.h"

PrinterEntry* gaPrinters = nullptr;
std::atomic<int32_t> giPrinterCount{0};
char gszDefaultPrinter[260] = {};

namespace {

constexpr char kUnknownPrinter[] = "(Unknown)";

void CopyName(char* to, size_t size, const char* name) { snprintf(to, size, "%s", name); }

// The printer the system names as its default: the part of
// [windows] device= before the first comma.
void ReadSystemDefault(char* name, DWORD size) {
  GetProfileStringA("windows", "device", ",,,", name, size);
  if (char* comma = strchr(name, ',')) *comma = '\0';
}

// Once the count is out, Print's state must follow: nothing else would
// ask again before the user does something.
void Publish(int32_t count) {
  giPrinterCount = count;
  if (HWND main = ghwndMain) PostMessageA(main, MSG_DEVICE_LIST_READY, 0, 0);
}

}  // namespace

void FillPrinterList() {
  char systemDefault[sizeof(gszDefaultPrinter)] = {};
  ReadSystemDefault(systemDefault, sizeof(systemDefault));

  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0, count = 0;
  EnumPrintersA(flags, nullptr, 4, nullptr, 0, &needed, &count);
  BYTE* buffer = needed ? static_cast<BYTE*>(calloc(1, needed)) : nullptr;
  count = 0;
  if (buffer && !EnumPrintersA(flags, nullptr, 4, buffer, needed, &needed, &count)) count = 0;
  if (needed && !buffer) return;  // out of memory: the list stays unknown
  PrinterEntry* entries =
      count ? static_cast<PrinterEntry*>(calloc(count, sizeof(PrinterEntry))) : nullptr;
  if (count && !entries) {
    free(buffer);
    return;
  }
  const PRINTER_INFO_4A* info = reinterpret_cast<const PRINTER_INFO_4A*>(buffer);
  int32_t current = -1, spoolerDefault = -1;
  for (DWORD i = 0; i < count; ++i) {
    const char* name = info[i].pPrinterName ? info[i].pPrinterName : kUnknownPrinter;
    CopyName(entries[i].szName, sizeof(entries[i].szName), name);
    if (current < 0 && gszDefaultPrinter[0] && _stricmp(entries[i].szName, gszDefaultPrinter) == 0)
      current = int32_t(i);
    if (spoolerDefault < 0 && _stricmp(entries[i].szName, systemDefault) == 0)
      spoolerDefault = int32_t(i);
  }
  free(buffer);

  // The entries and the default are in place before the count says so.
  free(gaPrinters);
  gaPrinters = entries;
  const int32_t chosen = current >= 0 ? current : (spoolerDefault >= 0 ? spoolerDefault : 0);
  if (count > 0) CopyName(gszDefaultPrinter, sizeof(gszDefaultPrinter), entries[chosen].szName);
  Publish(int32_t(count));
}

int32_t FindPrinter(const char* name) {
  const int32_t count = giPrinterCount;
  if (!name || !gaPrinters || count <= 0) return -1;
  for (int32_t i = 0; i < count; ++i)
    if (_stricmp(gaPrinters[i].szName, name) == 0) return i;
  return -1;
}

bool GetPrinterDevMode(HANDLE printer, int index) {
  // Only a complete list has entries to look at.
  const int32_t count = giPrinterCount;
  if (!gaPrinters || count <= 0 || index < 0 || index >= count) return false;
  PrinterEntry& entry = gaPrinters[index];
  if (entry.pDevMode) return true;
  HANDLE opened = nullptr;
  if (!printer) {
    PRINTER_DEFAULTSA defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterA(entry.szName, &opened, &defaults)) return false;
    printer = opened;
  }
  bool cached = false;
  LONG size = DocumentPropertiesA(nullptr, printer, entry.szName, nullptr, nullptr, 0);
  if (size > 0) {
    void* mode = calloc(1, size_t(size));
    if (mode && DocumentPropertiesA(nullptr, printer, entry.szName, static_cast<DEVMODEA*>(mode),
                                    nullptr, DM_OUT_BUFFER) >= 0) {
      entry.pDevMode = mode;
      cached = true;
    } else {
      free(mode);
    }
  }
  if (opened) ClosePrinter(opened);
  return cached;
}
