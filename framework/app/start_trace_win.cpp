// The start-up trace: phases stamped against the process's creation time,
// with the windows the user interface thread made (a creation hook) and the
// paints its loop dispatched, so that a benchmark can tell where a start
// spends its time even on a machine whose load changes every figure but the
// counts.
#include "framework/app/start_trace_win.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/settings/data_files.h"

namespace {

struct TraceLine {
  const char* phase;
  double ms;
  int windows;
  int paints;
};

const int kMaxLines = 64;
const int kMaxPaintedWindows = 512;

struct TraceState {
  bool active;
  char path[MAX_PATH];
  double processStartMs;  // on the performance counter's time line
  double lastMs;
  int windows;
  int paints;
  int lastWindows;
  int lastPaints;
  HWND painted[kMaxPaintedWindows];
  int paintedCount;
  TraceLine lines[kMaxLines];
  int lineCount;
  HHOOK creationHook;
  bool atoms;  // each mark also names itself to the Wine server's log
};

TraceState gTrace = {};

double NowMs() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return double(counter.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// The process's creation on the performance counter's time line: the
// system clock's distance to it, taken back from now.
double ProcessStartMs() {
  FILETIME created, exited, kernel, user, now;
  const double counterNow = NowMs();
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return counterNow;
  GetSystemTimePreciseAsFileTime(&now);
  ULARGE_INTEGER a, b;
  a.LowPart = created.dwLowDateTime;
  a.HighPart = created.dwHighDateTime;
  b.LowPart = now.dwLowDateTime;
  b.HighPart = now.dwHighDateTime;
  if (b.QuadPart < a.QuadPart) return counterNow;
  return counterNow - double(b.QuadPart - a.QuadPart) / 10000.0;
}

void CountPaint(HWND window) {
  ++gTrace.paints;
  for (int i = 0; i < gTrace.paintedCount; ++i)
    if (gTrace.painted[i] == window) return;
  if (gTrace.paintedCount < kMaxPaintedWindows) gTrace.painted[gTrace.paintedCount++] = window;
}

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) ++gTrace.windows;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The trace's text, built whole in memory before anything touches the file.
struct TraceText {
  char bytes[kMaxLines * 96 + 256];
  int length;
  bool cut;  // a line did not fit: the text is not written at all
};

void AppendLine(TraceText* text, const char* format, ...) {
  if (text->cut) return;
  const int room = int(sizeof(text->bytes)) - text->length;
  va_list arguments;
  va_start(arguments, format);
  const int n = vsnprintf(text->bytes + text->length, size_t(room), format, arguments);
  va_end(arguments);
  if (n < 0 || n >= room) text->cut = true;
  else text->length += n;
}

}  // namespace

void StartTraceBegin() {
  if (gTrace.active) return;
  gTrace = TraceState{};
  DWORD length = GetEnvironmentVariableA("BW_START_TRACE", gTrace.path, sizeof(gTrace.path));
  if (length == 0 || length >= sizeof(gTrace.path)) return;
  gTrace.active = true;
  char atoms[4] = {};
  gTrace.atoms = GetEnvironmentVariableA("BW_START_TRACE_ATOMS", atoms, sizeof(atoms)) > 0;
  gTrace.processStartMs = ProcessStartMs();
  gTrace.lastMs = gTrace.processStartMs;
  // A hook costs the server a round for every window it sees made: the run
  // that counts server requests goes without it.
  if (!gTrace.atoms)
    gTrace.creationHook = SetWindowsHookExA(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
}

void StartTraceMessage(const MSG& message) {
  if (gTrace.active && message.message == WM_PAINT) CountPaint(message.hwnd);
}

void StartTraceMark(const char* phase) {
  if (!gTrace.active || gTrace.lineCount >= kMaxLines) return;
  const double now = NowMs();
  gTrace.lines[gTrace.lineCount++] = {phase, now - gTrace.lastMs, gTrace.windows - gTrace.lastWindows,
                                      gTrace.paints - gTrace.lastPaints};
  if (gTrace.atoms) {
    // An atom's name shows in the server's request log: the requests
    // between two of them are the phase's.
    char name[96];
    snprintf(name, sizeof(name), "BWMARK %s", phase);
    GlobalDeleteAtom(GlobalAddAtomA(name));
  }
  gTrace.lastMs = now;
  gTrace.lastWindows = gTrace.windows;
  gTrace.lastPaints = gTrace.paints;
}

void StartTraceFinish() {
  if (!gTrace.active) return;
  gTrace.active = false;
  if (gTrace.creationHook) UnhookWindowsHookEx(gTrace.creationHook);
  gTrace.creationHook = nullptr;
  static TraceText text;
  text.length = 0;
  text.cut = false;
  AppendLine(&text, "phase ms windows paints\r\n");
  for (int i = 0; i < gTrace.lineCount; ++i) {
    const TraceLine& line = gTrace.lines[i];
    AppendLine(&text, "%s %.1f %d %d\r\n", line.phase, line.ms, line.windows, line.paints);
  }
  AppendLine(&text, "total %.1f %d %d\r\n", gTrace.lastMs - gTrace.processStartMs, gTrace.windows,
             gTrace.paints);
  AppendLine(&text, "windows-painted 0 0 %d\r\n", gTrace.paintedCount);
  // The data files' checked write: the previous trace stays as it was
  // unless every byte of this one reached the disk, so a reader never
  // finds an empty or cut trace (a full disk, say).
  if (!text.cut) WriteFileReplacing(gTrace.path, text.bytes, text.length);
}
