/*
 * Decisions for the main window that need no window: each function maps plain numbers or a name to
 * a choice, and the window code applies the result.
 */
#include "app/mainwindow/main_window_rules.h"

#include <cstdio>
#include <cstring>

#include "app/host/command_ids.h"
#include "app/operations/operation_rules.h"

namespace {

// The window messages a notification-area icon reports.
constexpr uint32_t kLeftButtonUp = 0x0202;
constexpr uint32_t kLeftDoubleClick = 0x0203;
constexpr uint32_t kRightButtonUp = 0x0205;

// Steps of a profile, by bit.
constexpr uint32_t kStepOpen = 1u << 3;
constexpr uint32_t kStepPaste = 1u << 4;
constexpr uint32_t kStepScan = 1u << 5;
constexpr uint32_t kStepPrint = 1u << 15;

constexpr int kZoomSteps = 12;

}  // namespace

bool CommandPassesWhileBusy(uint16_t id) { return id == kCmdHide || id == kCmdExit; }

// Example: step 4 of 10 in phase 1 of 2 gives 5*100/10/2 = 25, plus 1*100/2 = 50, so 75. The +1 is
// there because step counts from zero.
int ProgressPercent(int step, int count, int base, int phases) {
  if (count <= 0 || phases <= 0) return 0;
  // In 64 bits: a caller's step may be any int.
  long long percent = (static_cast<long long>(step) + 1) * 100 / count / phases +
                      static_cast<long long>(base) * 100 / phases;
  if (percent < 0) return 0;
  if (percent > 100) return 100;
  return int(percent);
}

int ZoomIndexAfterWheel(int index, int wheelDelta) {
  if (wheelDelta == 0) return -1;
  // A positive delta steps towards index 0, so from index 0 it becomes -1; the range check then
  // returns -1 and the caller ignores the turn.
  int next = wheelDelta > 0 ? index - 1 : index + 1;
  return next >= 0 && next < kZoomSteps ? next : -1;
}

TrayAction DecideTrayAction(uint32_t mouseMessage, int trayClick, int trayAction) {
  if (mouseMessage == kRightButtonUp) return kTrayMenu;
  // Only a trayClick of 1 waits for a double click; any other value acts on the left button's
  // release.
  const uint32_t click = trayClick == 1 ? kLeftDoubleClick : kLeftButtonUp;
  if (mouseMessage != click) return kTrayNothing;
  return trayAction ? kTrayRunProfile : kTrayToggleWindow;
}

uint16_t SourceStepImage(uint32_t steps) {
  // Scan is tested first, so it wins over paste and open; print changes the command only when scan
  // is also set.
  if (steps & kStepScan) return (steps & kStepPrint) ? kCmdPhotocopy : kCmdScan;
  if (steps & kStepPaste) return kCmdPaste;
  if (steps & kStepOpen) return kCmdOpen;
  return kCmdNew;
}

void DragOutFileName(const char* expanded, char* out, int size) {
  if (!out || size <= 0) return;
  const char* name = expanded && expanded[0] ? expanded : "Brightwarden.opt";
  // A negative index means the name's extension is none of the known formats, so ".opt" is
  // appended; snprintf cuts the result to size.
  if (GetExtensionIndex(name) >= 0)
    snprintf(out, size_t(size), "%s", name);
  else
    snprintf(out, size_t(size), "%s.opt", name);
}
