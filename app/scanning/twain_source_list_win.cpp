// The sources the options pages offer and Scan needs, listed once at
// start-up on a thread of their own.
#include <cstdlib>

#include "app/host/main_window_handle_win.h"
#include "app/operations/operation_runner.h"
#include "app/scanning/scanning_win.h"
#include "app/scanning/twain_client_win.h"

char (*gaTwainSources)[kTwainSourceNameChars] = nullptr;
std::atomic<int32_t> giTwainSourceCount{0};

namespace {

constexpr DWORD kMainWindowPollMs = 100;

static_assert(kTwainSourceNameChars == kTwainNameChars, "one width for source names");

// The names in the manager's order, or null with *count 0.
char (*ListedSources(int32_t* count))[kTwainNameChars] {
  // Held throughout: a scan started meanwhile neither clears the client
  // under the listing nor meets it in the manager.
  CTwainSession session;
  // A scan before this one shut the manager down again.
  TwainInit(GetModuleHandleA(nullptr));
  TwainSetFocusWindow(ghwndMain);
  TwainCheck();
  char(*names)[kTwainNameChars] = nullptr;
  if (TwainListSources(nullptr, count) == 0 && *count > 0) {
    names = static_cast<char(*)[kTwainNameChars]>(calloc(size_t(*count), kTwainNameChars));
    if (!names || TwainListSources(names, count) != 0) {
      free(names);
      names = nullptr;
    }
  }
  TwainCloseSource();
  if (!names) *count = 0;
  return names;
}

}  // namespace

void FillTwainSourceList() {
  while (!ghwndMain && !gbAbort) Sleep(kMainWindowPollMs);
  if (gbAbort) return;
  int32_t count = 0;
  char(*names)[kTwainNameChars] = ListedSources(&count);
  gaTwainSources = names;
  giTwainSourceCount = count;
  // Nothing else refreshes Scan's state once the window is up.
  if (HWND main = ghwndMain) PostMessageA(main, MSG_DEVICE_LIST_READY, 0, 0);
}
