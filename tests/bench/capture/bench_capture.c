/* Times capture presses, the floor's and Brightwarden's in turn: from
 * SendInput of a program's capture key to its saved file appearing. Both
 * programs run at once, each on a key of its own (Brightwarden on Print
 * Screen, the floor on Pause); every round presses both, the first of them
 * alternating, so that the machine's load weighs on both alike. The
 * programs replace their files atomically, so a file is complete when it
 * appears. Each result is kept for the comparison with the shown picture.
 * Usage: bench_capture.exe <show_image.exe> <picture.bmp> <rounds>
 *        <keep prefix> <floor target> <floor command line> <app target>
 *        <app command line>
 * Prints "floor median <ms> min <ms> max <ms>", the same for "app", and
 * "ratio median <r> min <r> max <r> rounds <n>": the rounds' own ratios. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static double Now(void) {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}

static HANDLE Start(const char* line, DWORD* pid) {
  char buffer[4096];
  snprintf(buffer, sizeof(buffer), "%s", line);
  STARTUPINFOA s = {0};
  s.cb = sizeof(s);
  PROCESS_INFORMATION p = {0};
  if (!CreateProcessA(NULL, buffer, NULL, NULL, FALSE, 0, NULL, NULL, &s, &p)) {
    fprintf(stderr, "cannot start %s\n", line);
    exit(2);
  }
  CloseHandle(p.hThread);
  if (pid) *pid = p.dwProcessId;
  return p.hProcess;
}

static int WaitForEvent(const char* name, DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD spent = GetTickCount() - start;
    HANDLE e = OpenEventA(SYNCHRONIZE, FALSE, name);
    if (e) {
      DWORD r = WaitForSingleObject(e, spent < ms ? ms - spent : 0);
      CloseHandle(e);
      return r == WAIT_OBJECT_0;
    }
    if (spent >= ms) return 0;
    Sleep(10);
  }
}

static HWND PhantomOf(DWORD pid) {
  HWND w = NULL;
  while ((w = FindWindowExA(NULL, w, "ORVPhantom", "Brightwarden")) != NULL) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid) return w;
  }
  return NULL;
}

static void Press(WORD key) {
  INPUT keys[2];
  memset(keys, 0, sizeof(keys));
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = key;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
}

/* One press: milliseconds to the file, or -1 when none came in 20 s. The
 * file is kept as <keep><side>-<round>.png. */
static double TimePress(WORD key, const char* target, const char* keep, const char* side, int round) {
  DeleteFileA(target);
  double t = Now();
  Press(key);
  /* Polling every millisecond keeps the wine server free for the program. */
  while (GetFileAttributesA(target) == INVALID_FILE_ATTRIBUTES && Now() - t < 20000) Sleep(1);
  double took = Now() - t;
  if (GetFileAttributesA(target) == INVALID_FILE_ATTRIBUTES) {
    fprintf(stderr, "%s press %d: no file after %.0f ms\n", side, round, took);
    return -1;
  }
  char kept[MAX_PATH];
  snprintf(kept, sizeof(kept), "%s%s-%02d.png", keep, side, round);
  Sleep(300);  /* the file is complete; the program finishes its step */
  CopyFileA(target, kept, FALSE);
  Sleep(400);
  return took;
}

static int Compare(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

static void PrintFigures(const char* label, double* v, int n) {
  qsort(v, (size_t)n, sizeof(double), Compare);
  double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  printf("%s median %.2f min %.2f max %.2f rounds %d\n", label, median, v[0], v[n - 1], n);
}

int main(int argc, char** argv) {
  if (argc < 9) return 2;
  const char* show = argv[1];
  const char* picture = argv[2];
  int rounds = atoi(argv[3]);
  const char* keep = argv[4];
  const char* floorTarget = argv[5];
  const char* appTarget = argv[7];
  if (rounds < 1) rounds = 1;
  char line[4096];
  snprintf(line, sizeof(line), "\"%s\" \"%s\"", show, picture);
  HANDLE screen = Start(line, NULL);
  if (!WaitForEvent("BenchScreenShown", 20000)) {
    fprintf(stderr, "the picture was not shown\n");
    return 3;
  }
  HANDLE floor = Start(argv[6], NULL);
  if (!WaitForEvent("BenchFloorReady", 20000)) {
    fprintf(stderr, "the floor did not start\n");
    return 3;
  }
  DWORD pid = 0;
  HANDLE app = Start(argv[8], &pid);
  DWORD end = GetTickCount() + 30000;
  while (!PhantomOf(pid) && (int)(end - GetTickCount()) > 0) Sleep(10);
  WaitForInputIdle(app, 10000);
  Sleep(1500);  /* let start-up work and the first paints settle */
  double* floorMs = calloc((size_t)rounds + 1, sizeof(double));
  double* appMs = calloc((size_t)rounds + 1, sizeof(double));
  double* ratio = calloc((size_t)rounds + 1, sizeof(double));
  int failed = 0;
  for (int i = 0; i <= rounds && !failed; ++i) {  /* round 0 warms up and is not counted */
    double f = 0, a = 0;
    for (int k = 0; k < 2 && !failed; ++k) {
      if ((i + k) % 2 == 0) f = TimePress(VK_PAUSE, floorTarget, keep, "floor", i);
      else a = TimePress(VK_SNAPSHOT, appTarget, keep, "app", i);
      failed = f < 0 || a < 0;
    }
    if (i > 0 && !failed) {
      floorMs[i - 1] = f;
      appMs[i - 1] = a;
      ratio[i - 1] = a / f;
    }
  }
  TerminateProcess(app, 0);
  TerminateProcess(floor, 0);
  TerminateProcess(screen, 0);
  if (failed) return 4;
  PrintFigures("floor", floorMs, rounds);
  PrintFigures("app", appMs, rounds);
  PrintFigures("ratio", ratio, rounds);
  return 0;
}
