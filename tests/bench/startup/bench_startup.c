/* Times Brightwarden's start-up under Wine the way a user waits for it,
 * beside two floors timed the same way: from the process start until the
 * process's main window shows, every visible window of the process has no
 * update region left and a WM_NULL sent to the main window has come back
 * (its thread is idle); nobody exits inside the time. The floors: a plain
 * program showing one window, and one making and painting the windows of
 * Brightwarden's shown main window (read from a running instance first).
 * The three programs are started in turn, the first of each round rotating,
 * and each ratio is the median of the rounds' own ratios, so that the
 * machine's load weighs on all alike.
 * Also: a second start handing its command line over, against a floor
 * program making the same hand-off, the two in turn; a -QUIT start to the
 * instance's exit; and the program's own trace of its starts
 * (BW_START_TRACE): each phase's milliseconds, windows made and paints.
 * Usage: bench_startup.exe <Brightwarden.exe> <plain floor> <same-windows
 * floor> <hand-off floor> <rounds> <trace file> <layout file> <data folder>
 * <instance key, hex> */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_ROUNDS 64
#define MAX_PHASES 80
#define HAND_OFF_LINE "-PROFILE Rectangle"

static double Now(void) {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}

static HANDLE Start(const char* exe, const char* args, DWORD* pid) {
  char line[2048];
  snprintf(line, sizeof(line), "\"%s\" %s", exe, args);
  STARTUPINFOA s = {0};
  s.cb = sizeof(s);
  PROCESS_INFORMATION p = {0};
  if (!CreateProcessA(exe, line, 0, 0, FALSE, 0, 0, 0, &s, &p)) {
    fprintf(stderr, "cannot start %s\n", exe);
    exit(2);
  }
  CloseHandle(p.hThread);
  if (pid) *pid = p.dwProcessId;
  return p.hProcess;
}

/* ---- The complete picture ---- */

typedef struct {
  DWORD pid;
  const char* mainClass;
  HWND main;
  HWND box;     /* a message box or dialog the process shows */
  int visible;  /* visible windows of the process, children included */
  int dirty;    /* of them, those with an update region */
} Picture;

static void Look(Picture* p, HWND w) {
  if (!IsWindowVisible(w)) return;
  ++p->visible;
  if (GetUpdateRect(w, NULL, FALSE)) ++p->dirty;
}

static BOOL CALLBACK LookAtChild(HWND w, LPARAM l) {
  Look((Picture*)l, w);
  return TRUE;
}

static BOOL CALLBACK LookAtTop(HWND w, LPARAM l) {
  Picture* p = (Picture*)l;
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (owner != p->pid || !IsWindowVisible(w)) return TRUE;
  char name[64] = "";
  GetClassNameA(w, name, sizeof(name));
  if (!p->main && !strcmp(name, p->mainClass)) p->main = w;
  if (!strcmp(name, "#32770")) p->box = w;
  Look(p, w);
  EnumChildWindows(w, LookAtChild, l);
  return TRUE;
}

static void LookAtProcess(Picture* p) {
  p->main = p->box = NULL;
  p->visible = p->dirty = 0;
  EnumWindows(LookAtTop, (LPARAM)p);
}

/* The main window shows with at least `windows` visible windows, none has
 * anything left to paint, and the thread has come back to its queue. */
static int Complete(Picture* p, int windows) {
  HWND main = FindWindowExA(NULL, NULL, p->mainClass, NULL);
  if (!main) return 0;
  LookAtProcess(p);
  if (!p->main || p->visible < windows || p->dirty) return 0;
  DWORD_PTR ignored;
  if (!SendMessageTimeoutA(p->main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored)) return 0;
  LookAtProcess(p);
  return p->main && p->visible >= windows && !p->dirty;
}

static BOOL CALLBACK PrintText(HWND w, LPARAM l) {
  (void)l;
  char text[256] = "";
  if (GetWindowTextA(w, text, sizeof(text)) > 0) fprintf(stderr, "  %s\n", text);
  return TRUE;
}

/* Milliseconds from the start to the complete picture; -1 after 30 s or
 * when the process shows a message box (its texts are printed). */
static double TimeStart(const char* exe, const char* args, const char* mainClass, int windows,
                        HANDLE* process, Picture* picture) {
  picture->mainClass = mainClass;
  double t = Now();
  *process = Start(exe, args, &picture->pid);
  while (!Complete(picture, windows)) {
    if (picture->box) {
      fprintf(stderr, "%s shows a box instead of its window:\n", exe);
      EnumChildWindows(picture->box, PrintText, 0);
      return -1;
    }
    if (Now() - t > 30000) return -1;
    Sleep(1);
  }
  return Now() - t;
}

/* Waits for a process to end; false (and said) after 30 s. */
static int Ended(HANDLE process, const char* what) {
  if (WaitForSingleObject(process, 30000) == WAIT_OBJECT_0) return 1;
  fprintf(stderr, "%s did not end in 30 s\n", what);
  return 0;
}

/* A floor's start timed, then closed outside the time; -1 (said) when it
 * showed no complete picture. */
static double StartFloor(const char* exe, const char* args, const char* mainClass, int windows) {
  Picture picture = {0};
  HANDLE process;
  const double ms = TimeStart(exe, args, mainClass, windows, &process, &picture);
  if (ms < 0) fprintf(stderr, "%s showed no complete picture\n", exe);
  else PostMessageA(picture.main, WM_CLOSE, 0, 0);
  if (ms < 0 || WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
  CloseHandle(process);
  return ms;
}

/* ---- The main window's layout, for the same-windows floor ---- */

typedef struct {
  HWND windows[1024];
  int count;
  FILE* out;
  char census[2048];
} Layout;

static int IndexOf(Layout* l, HWND w) {
  for (int i = 0; i < l->count; ++i)
    if (l->windows[i] == w) return i;
  return -1;
}

static void Write(Layout* l, HWND w, int parent) {
  RECT r;
  GetWindowRect(w, &r);
  if (parent >= 0) MapWindowPoints(NULL, l->windows[parent], (POINT*)&r, 2);
  char text[128] = "";
  GetWindowTextA(w, text, sizeof(text));
  for (char* c = text; *c; ++c)
    if (*c == '\n' || *c == '\r') *c = ' ';
  fprintf(l->out, "%d %lx %lx %ld %ld %ld %ld %s\n", parent, (unsigned long)GetWindowLongA(w, GWL_STYLE),
          (unsigned long)GetWindowLongA(w, GWL_EXSTYLE), r.left, r.top, r.right - r.left,
          r.bottom - r.top, text);
  if (l->count < 1024) l->windows[l->count++] = w;
}

static BOOL CALLBACK WriteChild(HWND w, LPARAM lp) {
  Layout* l = (Layout*)lp;
  Write(l, w, IndexOf(l, GetParent(w)));
  char name[64] = "";
  GetClassNameA(w, name, sizeof(name));
  if (!strstr(l->census, name) && strlen(l->census) + strlen(name) + 2 < sizeof(l->census)) {
    strcat(l->census, " ");
    strcat(l->census, name);
  }
  return TRUE;
}

/* Writes the main window and its descendants (parents before children);
 * the number of them that are visible. */
static int WriteLayout(HWND main, const char* path) {
  static Layout l;
  memset(&l, 0, sizeof(l));
  l.out = fopen(path, "w");
  if (!l.out) return 0;
  Write(&l, main, -1);
  EnumChildWindows(main, WriteChild, (LPARAM)&l);
  fclose(l.out);
  int visible = 0;
  for (int i = 0; i < l.count; ++i) visible += IsWindowVisible(l.windows[i]) != 0;
  printf("the shown main window: %d windows, %d of them visible; classes:%s\n", l.count, visible,
         l.census);
  return visible;
}

/* ---- The program's trace ---- */

typedef struct {
  char name[40];
  int n;
  double ms[MAX_ROUNDS], windows[MAX_ROUNDS], paints[MAX_ROUNDS];
} Phase;
static Phase phases[MAX_PHASES];
static int phaseCount;
static double toPicture[MAX_ROUNDS], toLoop[MAX_ROUNDS];
static int traced;

static Phase* PhaseNamed(const char* name) {
  for (int i = 0; i < phaseCount; ++i)
    if (!strcmp(phases[i].name, name)) return &phases[i];
  if (phaseCount == MAX_PHASES) return NULL;
  Phase* p = &phases[phaseCount++];
  snprintf(p->name, sizeof(p->name), "%s", name);
  return p;
}

/* Waits for the trace (written once the start-up work is done), reads it
 * and deletes it. 0 when none came. */
static int ReadTrace(const char* path) {
  for (int waited = 0; GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES; waited += 10) {
    if (waited > 10000) return 0;
    Sleep(10);
  }
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  char name[64], line[256];
  double ms = 0, windows = 0, paints = 0, entry = 0;
  int beforePicture = 1, beforeLoop = 1;
  while (fgets(line, sizeof(line), f) && traced < MAX_ROUNDS) {
    if (sscanf(line, "%63s %lf %lf %lf", name, &ms, &windows, &paints) != 4) continue;
    Phase* p = PhaseNamed(name);
    if (p && p->n < MAX_ROUNDS) {
      p->ms[p->n] = ms;
      p->windows[p->n] = windows;
      p->paints[p->n] = paints;
      ++p->n;
    }
    /* "loader" runs from the process start to the program's entry. */
    if (!strcmp(name, "loader") || !strcmp(name, "total") || !strcmp(name, "windows-painted"))
      continue;
    entry += ms;
    if (beforeLoop && !strcmp(name, "to-loop")) {
      toLoop[traced] = entry;
      beforeLoop = 0;
    }
    if (beforePicture && !strcmp(name, "first-paint")) {
      toPicture[traced] = entry;
      beforePicture = 0;
    }
  }
  fclose(f);
  DeleteFileA(path);
  ++traced;
  return 1;
}

/* ---- Figures ---- */

static int Compare(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

static double Median(const double* values, int n) {
  double v[MAX_ROUNDS];
  memcpy(v, values, sizeof(double) * (size_t)n);
  qsort(v, (size_t)n, sizeof(double), Compare);
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

static double Least(const double* v, int n) {
  double m = v[0];
  for (int i = 1; i < n; ++i) m = v[i] < m ? v[i] : m;
  return m;
}

static double Most(const double* v, int n) {
  double m = v[0];
  for (int i = 1; i < n; ++i) m = v[i] > m ? v[i] : m;
  return m;
}

/* The median of the rounds' ratios a/b, with their spread. */
static void PrintRatio(const char* label, const double* a, const double* b, int n,
                       const char* target) {
  double r[MAX_ROUNDS];
  for (int i = 0; i < n; ++i) r[i] = a[i] / b[i];
  printf("%-40s %5.2fx  (rounds %.2f-%.2f)%s\n", label, Median(r, n), Least(r, n), Most(r, n),
         target);
}

int main(int argc, char** argv) {
  if (argc < 10) return 2;
  const char* app = argv[1];
  const char* plainExe = argv[2];
  const char* windowsExe = argv[3];
  const char* handOffExe = argv[4];
  int rounds = atoi(argv[5]);
  const char* tracePath = argv[6];
  const char* layoutPath = argv[7];
  const char* dataFolder = argv[8];
  const char* key = argv[9];
  if (rounds > MAX_ROUNDS) rounds = MAX_ROUNDS;
  if (rounds < 1) rounds = 1;
  char commandFile[MAX_PATH], handOffArgs[MAX_PATH * 2];
  snprintf(commandFile, sizeof(commandFile), "%s\\(ORV)Cmd.kzc", dataFolder);
  snprintf(handOffArgs, sizeof(handOffArgs), "\"%s\" %s \"%s\"", dataFolder, key, HAND_OFF_LINE);

  /* A start that writes the data files, then one whose settled main window
   * gives the layout and the number of windows a complete picture has. */
  Picture picture = {0};
  HANDLE a;
  int windows = 0;
  for (int warm = 0; warm < 2; ++warm) {
    DeleteFileA(tracePath);
    SetEnvironmentVariableA("BW_START_TRACE", tracePath);
    if (TimeStart(app, "", "ORVWindow", 1, &a, &picture) < 0) {
      fprintf(stderr, "Brightwarden showed no complete picture\n");
      TerminateProcess(a, 1);
      return 3;
    }
    SetEnvironmentVariableA("BW_START_TRACE", NULL);
    if (!ReadTrace(tracePath)) fprintf(stderr, "no start-up trace\n");
    if (warm) {
      windows = WriteLayout(picture.main, layoutPath);
      /* Each second start once before it is timed. */
      HANDLE b = Start(handOffExe, handOffArgs, NULL);
      Ended(b, "the hand-off floor");
      CloseHandle(b);
      b = Start(app, HAND_OFF_LINE, NULL);
      Ended(b, "a second start");
      CloseHandle(b);
    }
    CloseHandle(Start(app, "-QUIT", NULL));
    if (!Ended(a, "the instance told to quit")) return 3;
    CloseHandle(a);
  }
  phaseCount = traced = 0;
  if (windows < 2) return 3;
  /* Each floor once before it is timed, as the program was. */
  if (StartFloor(plainExe, "", "BenchPlainWindow", 1) < 0 ||
      StartFloor(windowsExe, layoutPath, "BenchSameWindows", windows) < 0)
    return 4;

  static double plainMs[MAX_ROUNDS], windowsMs[MAX_ROUNDS], appMs[MAX_ROUNDS];
  static double handMs[MAX_ROUNDS], handFloorMs[MAX_ROUNDS], quitMs[MAX_ROUNDS];
  int handOffsLost = 0;
  for (int r = 0; r < rounds; ++r) {
    for (int k = 0; k < 3; ++k) {
      const int which = (r + k) % 3;
      if (which == 0 && (plainMs[r] = StartFloor(plainExe, "", "BenchPlainWindow", 1)) < 0) return 4;
      if (which == 1 &&
          (windowsMs[r] = StartFloor(windowsExe, layoutPath, "BenchSameWindows", windows)) < 0)
        return 4;
      if (which != 2) continue;
      DeleteFileA(tracePath);
      SetEnvironmentVariableA("BW_START_TRACE", tracePath);
      appMs[r] = TimeStart(app, "", "ORVWindow", windows, &a, &picture);
      SetEnvironmentVariableA("BW_START_TRACE", NULL);
      if (appMs[r] < 0) {
        fprintf(stderr, "round %d: Brightwarden showed no complete picture\n", r + 1);
        TerminateProcess(a, 1);
        return 4;
      }
      if (!ReadTrace(tracePath)) fprintf(stderr, "round %d: no start-up trace\n", r + 1);
      /* The two second starts in turn, the first alternating. */
      for (int h = 0; h < 2; ++h) {
        const int floor = (h + r) % 2;
        double t = Now();
        HANDLE b = floor ? Start(handOffExe, handOffArgs, NULL) : Start(app, HAND_OFF_LINE, NULL);
        if (!Ended(b, "a second start")) return 4;
        (floor ? handFloorMs : handMs)[r] = Now() - t;
        CloseHandle(b);
        if (GetFileAttributesA(commandFile) != INVALID_FILE_ATTRIBUTES) {
          ++handOffsLost;
          DeleteFileA(commandFile);
        }
      }
      double t = Now();
      HANDLE q = Start(app, "-QUIT", NULL);
      if (!Ended(a, "the instance told to quit")) return 4;
      quitMs[r] = Now() - t;
      Ended(q, "the -QUIT start");
      CloseHandle(q);
      CloseHandle(a);
    }
  }

  printf("rounds: %d (medians; a ratio is the median of the rounds' own ratios)\n", rounds);
  printf("start to the complete picture (shown, every window painted, idle):\n");
  printf("  plain window floor (one window)        %7.1f ms\n", Median(plainMs, rounds));
  printf("  same-windows floor (%3d windows shown)  %7.1f ms\n", windows, Median(windowsMs, rounds));
  printf("  Brightwarden                            %7.1f ms\n", Median(appMs, rounds));
  PrintRatio("  Brightwarden / same-windows floor", appMs, windowsMs, rounds, "  target <= 1.2x");
  PrintRatio("  Brightwarden / plain window floor", appMs, plainMs, rounds, "");
  PrintRatio("  same-windows floor / plain window", windowsMs, plainMs, rounds, "");
  if (traced)
    printf("  Brightwarden's own time from its entry to the first complete picture: %.1f ms "
           "(rounds %.1f-%.1f; to the message loop %.1f ms, target <= 150 ms)\n",
           Median(toPicture, traced), Least(toPicture, traced), Most(toPicture, traced),
           Median(toLoop, traced));
  printf("second start handing over \"%s\", to its exit:\n", HAND_OFF_LINE);
  printf("  hand-off floor                          %7.1f ms\n", Median(handFloorMs, rounds));
  printf("  Brightwarden                            %7.1f ms\n", Median(handMs, rounds));
  PrintRatio("  Brightwarden / hand-off floor", handMs, handFloorMs, rounds, "  target <= 1.5x");
  if (handOffsLost) printf("  NOT TAKEN: %d command lines were left behind\n", handOffsLost);
  printf("-QUIT to the exit of the instance:        %7.1f ms\n", Median(quitMs, rounds));

  printf("\nstart-up trace of the program (%d runs; medians; \"loader\" is the process start to its "
         "entry, \"to-loop\" ends at the message loop, \"first-paint\" at the first complete "
         "picture):\n", traced);
  printf("%-24s %9s %8s %7s\n", "phase", "ms", "windows", "paints");
  for (int i = 0; i < phaseCount; ++i) {
    Phase* p = &phases[i];
    if (!p->n) continue;
    double ms = Median(p->ms, p->n), w = Median(p->windows, p->n), pa = Median(p->paints, p->n);
    if (!strcmp(p->name, "windows-painted"))
      printf("%-24s %9s %8s %7.0f   (each painted once when it equals the paints)\n", p->name,
             "", "", pa);
    else
      printf("%-24s %9.1f %8.0f %7.0f\n", p->name, ms, w, pa);
  }
  return handOffsLost ? 5 : 0;
}
