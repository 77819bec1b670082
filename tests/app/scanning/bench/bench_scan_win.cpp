// The scanning sanity figure: five pages of A4 at 600 dpi in colour (4961 x
// 7016, 24 bits, about 104 MB each) from the test data source, through the
// program's own scan (ScanImage: the client on its worker, Wine's source
// manager, each page copied, pushed onto the history on this thread and
// copied again as the drawing tools' backup, as the program does; no view
// paints it).
// A page's cost in the client is the time between two pages reaching the
// history less what the source spent making the page (its log says); it is
// set against a plain memcpy of the same bytes into fresh memory, timed
// right after each page reaches the history (the scan waits meanwhile, and
// that time is not the client's), so that the machine's load weighs on both
// alike. After each page the history's memory must stay within the undo
// limit plus two pages. Usage: bench_scan_win <sane.ds as a local path>.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/document/history.h"
#include "app/host/main_window_host.h"
#include "app/mainwindow/main_window_win.h"
#include "app/records/program_records.h"
#include "app/scanning/scanning_win.h"
#include "app/view/drawing_tools_win.h"

namespace {

constexpr int kPages = 5;
const std::string kFolder = "C:\\windows\\twain_64\\";

double Now() {
  LARGE_INTEGER c, f;
  QueryPerformanceCounter(&c);
  QueryPerformanceFrequency(&f);
  return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct PageMark {
  double at;       // the page reached the history
  double resumed;  // the scan went on, after the memcpy
  double copy;     // the memcpy's milliseconds
  uint64_t history;
};
std::vector<PageMark> gMarks;

// The source's own milliseconds for each page, in order.
std::vector<double> SourceMilliseconds() {
  std::vector<double> made;
  std::ifstream log(kFolder + "sane.log");
  for (std::string line; std::getline(log, line);) {
    int page = 0;
    long long us = 0;
    if (sscanf(line.c_str(), "page %d made in %lld us", &page, &us) == 2) made.push_back(us / 1000.0);
  }
  return made;
}

// A memcpy of the current page into fresh memory; -1 without the memory.
double MemcpyMilliseconds() {
  const CImage* page = GetHistoryImage(giCurrentImage);
  const size_t bytes = size_t(page->GetRowBytes()) * size_t(page->GetHeight());
  char* to = static_cast<char*>(malloc(bytes));
  if (!to) return -1;
  const double start = Now();
  memcpy(to, page->GetBits(0), bytes);
  // The copy is never read: without this the compiler leaves it out.
  asm volatile("" : : "r"(to) : "memory");
  const double took = Now() - start;
  free(to);
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: bench_scan_win <sane.ds>\n");
    return 2;
  }
  CreateDirectoryA(kFolder.c_str(), nullptr);
  if (!CopyFileA(argv[1], (kFolder + "sane.ds").c_str(), FALSE)) {
    fprintf(stderr, "could not install %s\n", argv[1]);
    return 1;
  }
  DeleteFileA((kFolder + "sane.log").c_str());
  std::ofstream(kFolder + "sane.cfg") << "pages " << kPages << "\nsize 4961 7016\n";

  WNDCLASSA kind = {};
  kind.lpfnWndProc = MainWndProc;
  kind.hInstance = GetModuleHandleA(nullptr);
  kind.lpszClassName = "BenchScanMain";
  RegisterClassA(&kind);
  ghwndMain = CreateWindowA(kind.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                            nullptr, kind.hInstance, nullptr);
  // As in the program, each new current state gets its drawing backup.
  ConnectDrawingTools();
  // The history has taken a page when the status bar is refreshed with a
  // new current state (a page refreshes it more than once).
  gMainWindowHost.pfnUpdateStatusBar = [](int) {
    static const CImage* shown = nullptr;
    const CImage* current = GetHistoryImage(giCurrentImage);
    if (current == shown) return;
    shown = current;
    const double at = Now();
    const uint64_t history = GetHistoryMemorySize();
    const double copy = MemcpyMilliseconds();
    gMarks.push_back({at, Now(), copy, history});
  };

  // File > Scan: the system profile, without the source's dialog.
  ProfileRecord& scan = gSysProfile;
  snprintf(scan.szSTSource, sizeof scan.szSTSource, "Fake Scanner A");
  scan.iSTODialog = 0;
  scan.iSTOUsePar = 1;
  scan.iSTODpi = 600;
  scan.iSTOColor = 2;
  scan.fSTOWidth = 21.0f;
  scan.fSTOHeight = 29.7f;
  const double start = Now();
  const OperationError result = ScanImage(&scan);
  const double total = Now() - start;
  const std::vector<double> made = SourceMilliseconds();
  if (result != 0 || gMarks.size() != kPages || made.size() != kPages) {
    fprintf(stderr, "scan: result 0x%X, %zu pages taken, %zu made\n", unsigned(result), gMarks.size(),
            made.size());
    return 1;
  }

  const uint64_t page = gMarks[0].history, limit = GetHistoryLimit();
  printf("%d pages of %.1f MB in %.0f ms; undo limit %.0f MB\n", kPages, page / 1e6, total, limit / 1e6);
  printf("%-5s %10s %10s %10s %10s %8s %12s\n", "page", "apart ms", "source ms", "client ms",
         "memcpy ms", "ratio", "history MB");
  bool within = true, copied = true;
  std::vector<double> client, ratio;
  for (int i = 0; i < kPages; ++i) {
    // The first page also pays the thread, the manager and opening the source.
    const double apart = gMarks[i].at - (i ? gMarks[i - 1].resumed : start);
    const double own = apart - made[i];
    const double copy = gMarks[i].copy;
    copied = copied && copy > 0;
    if (i) {
      client.push_back(own);
      ratio.push_back(own / copy);
    }
    within = within && gMarks[i].history <= limit + 2 * page;
    printf("%-5d %10.1f %10.1f %10.1f %10.1f %8.2f %12.1f\n", i + 1, apart, made[i], own, copy,
           own / copy, gMarks[i].history / 1e6);
  }
  if (!copied) {
    fprintf(stderr, "no memory for a page's memcpy\n");
    return 1;
  }
  const auto [least, most] = std::minmax_element(ratio.begin(), ratio.end());
  printf("client per page (median of pages 2-%d): %.1f ms = %.2f x memcpy (median of the pages' own "
         "ratios; pages %.2f-%.2f)\n",
         kPages, Median(client), Median(ratio), *least, *most);
  printf("history within the undo limit plus two pages (%.0f MB): %s\n", (limit + 2 * page) / 1e6,
         within ? "yes" : "NO");
  DestroyWindow(ghwndMain);
  ClearHistory();
  return within ? 0 : 1;
}
