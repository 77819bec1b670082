// The start-up work after the first picture. A window timer carries it, one
// step a tick: a timer message comes only when no sent or posted message,
// no input and no paint is waiting, so the main window has painted before
// the first tick, and every step waits again for a queue with nothing else
// in it.
#include "app/mainwindow/after_first_paint_win.h"

#include "app/devices/device_lists_win.h"
#include "app/mainwindow/default_browser_win.h"
#include "app/sendto/send_to_list_win.h"
#include "framework/app/app_win.h"
#include "framework/app/start_trace_win.h"

namespace {

constexpr UINT_PTR kAfterFirstPaintTimer = 0x4237;

struct Step {
  const char* name;  // the trace's phase
  void (*run)();
};

const Step kSteps[] = {
    // The send-to list before the list threads start: beside them the
    // shell's answers come slower, and this thread waits for them.
    {"sendto", ReadSendToList},
    {"device-lists", StartDeviceLists},
    {"tooltips", [] { gApp.CreateTooltips(); }},
    {"daily-jobs", [] { gApp.RunDailyJobs(); }},
    {"browser", FindDefaultBrowser},
};
constexpr int kStepCount = int(sizeof(kSteps) / sizeof(kSteps[0]));

int gNextStep = -1;  // -1 before the schedule, kStepCount when done
bool gPainted = false;

bool SomethingElseWaits() {
  return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE)) != 0;
}

void RunStep() {
  const Step& step = kSteps[gNextStep++];
  step.run();
  StartTraceMark(step.name);
  if (gNextStep == kStepCount) StartTraceFinish();
}

}  // namespace

void ScheduleAfterFirstPaint(HWND mainWindow) {
  gNextStep = 0;
  SetTimer(mainWindow, kAfterFirstPaintTimer, USER_TIMER_MINIMUM, nullptr);
}

bool OnAfterFirstPaintTimer(HWND mainWindow, WPARAM timerId) {
  if (timerId != kAfterFirstPaintTimer) return false;
  if (!gPainted) {
    // The first tick only notes the picture: the steps begin a tick later,
    // so the program has been idle, ready for the user, before any of them.
    gPainted = true;
    StartTraceMark("first-paint");
    return true;
  }
  if (gNextStep >= 0 && gNextStep < kStepCount && !SomethingElseWaits()) RunStep();
  if (gNextStep < 0 || gNextStep >= kStepCount) KillTimer(mainWindow, kAfterFirstPaintTimer);
  return true;
}
