#include "tests/support/unix_command_win.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/support/test_paths.h"

namespace {

std::string ReadSmallFile(const std::string& path) {
  std::string text;
  if (FILE* in = fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), in)) > 0) text.append(buffer, count);
    fclose(in);
  }
  return text;
}

}  // namespace

std::string UnixArg(const std::string& localPath) {
  return "\"" + LocalPathToHost(localPath) + "\"";
}

bool RunUnixCommand(const std::string& command, DWORD milliseconds,
                    const std::function<void()>& idle, bool quiet) {
  static std::atomic<int> serial{0};
  const std::string done = TestOutputPath("unix" + std::to_string(++serial) + ".done");
  DeleteFileA(done.c_str());
  // Wine starts a Unix program itself when the executable is one: no
  // cmd.exe or start.exe in between, two Windows processes fewer per call.
  std::string line = "Z:\\bin\\sh " + UnixArg(TestSourcePath("support/run_unix.sh")) + " " +
                     UnixArg(done) + " " + command;
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    fprintf(stderr, "could not start: %s (%lu)\n", line.c_str(), GetLastError());
    return false;
  }
  // Wine gives no process handle for a Unix program, and then leaves a
  // stale value in hThread: closing it could close a handle of this test
  // (seen: the program's own process handle, with a blank in the path).
  if (process.hProcess) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  const bool ended = WaitFor([&] {
    return GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES;
  }, milliseconds, idle);
  const std::string code = ended ? ReadSmallFile(done) : "";
  if (code.rfind("0\n", 0) == 0) return true;
  if (!quiet)
    fprintf(stderr, "%s: %s\n%s\n", ended ? "failed" : "did not end", command.c_str(),
          ReadSmallFile(done + ".log").c_str());
  return false;
}

bool BringToFront(HWND window, DWORD milliseconds) {
  if (GetForegroundWindow() != window) SetForegroundWindow(window);
  return WaitFor([&] { return GetForegroundWindow() == window; }, milliseconds);
}

bool RunXrandr(const std::string& arguments) {
  std::string command = "/usr/bin/xrandr";
  const char* display = std::getenv("BW_DUAL_DISPLAY");
  if (display && *display) command += std::string(" --display ") + display;
  return RunUnixCommand(command + " " + arguments, 20000);
}

bool RunXdotool(const std::string& chain, const std::function<void()>& idle) {
  return RunUnixCommand("/usr/bin/xdotool " + chain, 30000, idle);
}

bool RunXdotoolFocused(HWND window, const std::string& chain,
                       const std::function<void()>& idle) {
  HWND top = GetAncestor(window, GA_ROOT);
  if (!top) top = window;
  // Wine's X11 driver names each top-level window's X window in this
  // property; it makes a new one when a window changes its kind.
  auto command = [&] {
    const auto id = reinterpret_cast<uintptr_t>(GetPropA(top, "__wine_x11_whole_window"));
    return "/usr/bin/xdotool windowfocus --sync " + std::to_string(id) + " " + chain;
  };
  // The X focus only decides which of the prefix's programs reads the keys
  // from the X server; Wine hands them on to its own foreground window, and
  // with no window manager the X focus never moves that. A window of another
  // program that was in front (one the test opened and closed, say, after
  // which Wine puts its desktop in front) would take them: the window's
  // program is brought to the front first, as a click on it would.
  DWORD process = 0, front = 0;
  GetWindowThreadProcessId(top, &process);
  GetWindowThreadProcessId(GetForegroundWindow(), &front);
  if (front != process) {
    SetForegroundWindow(top);
    if (!WaitFor([&] {
          GetWindowThreadProcessId(GetForegroundWindow(), &front);
          return front == process;
        }, 5000, idle))
      fprintf(stderr, "window %p: its program did not come to the front\n", static_cast<void*>(top));
  }
  bool done = false;
  WaitFor([&] {
    return IsWindowVisible(top) && !IsIconic(top) &&
           (done = RunUnixCommand(command(), 30000, idle, true));
  }, 10000, idle);
  if (!done)
    fprintf(stderr, "window %p: visible %d, minimized %d\n", static_cast<void*>(top),
            IsWindowVisible(top), IsIconic(top));
  return done || RunUnixCommand(command(), 30000, idle);
}
