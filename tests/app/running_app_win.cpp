/*
 * Drives the program from outside through extra starts: CRunningApp keeps the first started
 * process and its main window, and each request, whether quitting or running a profile, is a short
 * second start that acts on that first process. Boxes are found by that process's id, told apart
 * by their text and closed with OK.
 */
#include "tests/app/running_app_win.h"

#include <gtest/gtest.h>

namespace {
const char kBusyText[] = "currently busy";
}

CRunningApp::~CRunningApp() {
  if (app_.hProcess) Quit();
  KillApp(&app_);
}

bool CRunningApp::Start() {
  app_ = StartApp("");
  return WaitMainWindowShown(app_.dwProcessId, &main_);
}

void CRunningApp::Quit(bool imageChanged) {
  // A run's file is on disk a moment before the run has ended and the image
  // counts as saved: a -QUIT in that moment would rightly ask to discard it.
  if (main_) WaitProgramIdle(main_);
  AppProcess quit = StartApp("-QUIT");
  WaitExit(&quit, 10000, true);
  if (imageChanged) {
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindBox(app_.dwProcessId)) != nullptr; }, 10000));
    EXPECT_EQ("The current image will be discarded!\nDo you want to continue?", BoxText(box));
    PostMessageA(box, WM_COMMAND, IDYES, 0);
  }
  EXPECT_EQ(0, WaitExit(&app_, 15000)) << "the program did not end on -QUIT";
  // Clearing app_ keeps the destructor from sending a second -QUIT for a program that has already
  // ended.
  app_ = AppProcess();
  main_ = nullptr;
}

void CRunningApp::Execute(const std::string& profile, const std::function<bool()>& done) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    AppProcess second = StartApp("-EXECUTE \"" + profile + "\"");
    ASSERT_EQ(0, WaitExit(&second, 15000, true)) << profile;
    HWND busy = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      busy = FindBox(app_.dwProcessId);
      // Only a box whose text holds kBusyText counts as busy; any other box leaves busy null, so
      // the wait goes on until done() says the run is over.
      if (busy && BoxText(busy).find(kBusyText) == std::string::npos) busy = nullptr;
      return busy || done();
    }, 20000)) << profile << " did not end";
    // No busy box means done() ended the wait; otherwise the box is closed and the profile is
    // started again, at most three times in all.
    if (!busy) return;
    PressOk(busy);
    WaitFor([&] { return !HasBox(); }, 5000);
  }
  ADD_FAILURE() << profile << ": the program stayed busy";
}

std::string CRunningApp::TakeBox() {
  HWND box = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (box = FindBox(app_.dwProcessId)) != nullptr; }, 20000))
      << "no box";
  if (!box) return "";
  const std::string text = BoxText(box);
  PressOk(box);
  WaitFor([&] { return !HasBox(); }, 5000);
  return text;
}
