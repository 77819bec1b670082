#pragma once
// The installed program while a test drives it with second starts, as a
// user's scripts and shortcuts would: started, its stored profiles run with
// "-EXECUTE", its error boxes read, ended with "-QUIT".
#include <windows.h>

#include <functional>
#include <string>

#include "tests/app/app_driver_win.h"

class CRunningApp {
 public:
  ~CRunningApp();
  // Starts the program and waits for its main window to show.
  bool Start();
  // A second start with -QUIT; the program must end without a box, or,
  // when the image was not delivered, after asking whether to discard it.
  void Quit(bool imageChanged = false);
  // Runs the stored profile through a second start and waits until `done`
  // says the run is over. A run that found the program still finishing
  // the one before is dismissed with the busy note and started again.
  void Execute(const std::string& profile, const std::function<bool()>& done);
  // The box the program shows (heading and text), closed with OK.
  std::string TakeBox();
  bool HasBox() const { return FindBox(app_.dwProcessId) != nullptr; }
  HWND Main() const { return main_; }
  const AppProcess& Process() const { return app_; }

 private:
  AppProcess app_;
  HWND main_ = nullptr;
};
