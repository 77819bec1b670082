#pragma once
// Unix programs (xdotool, ImageMagick, the Python checkers) started from a
// test under Wine, on the test's own display, and the waits around them.
// Wine hands out no handle of a Unix process: run_unix.sh leaves a file with
// the exit code once the command has ended, and the caller waits for it.
#include <windows.h>

#include <functional>
#include <string>

// Polls `condition` until it holds or `milliseconds` have passed; between
// polls `idle` runs (a thread with windows pumps its messages there) or the
// thread sleeps 20 ms.
template <class Condition>
bool WaitFor(Condition condition, DWORD milliseconds, const std::function<void()>& idle = nullptr) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start >= milliseconds) return false;
    if (idle) idle();
    else Sleep(20);
  }
  return true;
}

// A local path (Z:\...) as one Unix argument, quoted: paths may hold blanks.
std::string UnixArg(const std::string& localPath);

// Runs `command` (a program and its arguments, quoted where they hold
// blanks); true when it ended with exit code 0 within `milliseconds`.
// A failure prints the command and its output unless `quiet`.
bool RunUnixCommand(const std::string& command, DWORD milliseconds = 30000,
                    const std::function<void()>& idle = nullptr, bool quiet = false);

// Makes `window` Wine's foreground window, which is where Wine sends the
// keys, and waits until it is; false when it did not become it in time.
bool BringToFront(HWND window, DWORD milliseconds = 5000);

// Runs xrandr on the two-monitor display (BW_DUAL_DISPLAY) when the run
// has one, else on the test's own; true when it ended with exit code 0.
bool RunXrandr(const std::string& arguments);

// Runs an xdotool command chain.
bool RunXdotool(const std::string& chain, const std::function<void()>& idle = nullptr);

// Runs an xdotool chain after giving `window` (its top-level window) the X
// input focus, its program first brought to the front when another
// program's window is in front. Keys and hotkeys reach Wine only through an
// X window of the prefix that holds the focus, and without a window manager
// nothing else gives it reliably: a window shown a moment ago may not have
// it yet, and after a window hides no window has it. Wine then gives the
// keys to its own foreground window, which the X focus does not move. A
// window whose program has not yet mapped it on the X server refuses the
// focus before any of the chain's input is sent; the chain is then tried
// again.
bool RunXdotoolFocused(HWND window, const std::string& chain,
                       const std::function<void()>& idle = nullptr);

// Presses `keys` (xdotool key names, such as "ctrl+z" or "alt+Print") with
// `window` focused first.
inline bool PressKeys(HWND window, const std::string& keys,
                      const std::function<void()>& idle = nullptr) {
  return RunXdotoolFocused(window, "key " + keys, idle);
}
