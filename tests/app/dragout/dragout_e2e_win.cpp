// Dragging the image out of Brightwarden.exe as a file, as a user does:
// a press on the Info Bar's Dimensions pane and a drag onto another Windows
// program that takes dropped files (drop_target), which copies what it gets.
// Escape over the program and a release over the bare desktop drop nothing,
// and the file made for the drag goes at once. Input is real (xdotool moves
// and buttons, Escape as input to the window in front); the dropped file is
// compared with the picture by ImageMagick.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/records/program_records.h"
#include "app/records/settings_store.h"
#include "framework/settings/data_folder.h"
#include "tests/app/app_driver_win.h"
#include "tests/app/dib_picture_win.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kDimensionsPane = 3680;
constexpr int kTargetX = 1300, kTargetY = 300;  // the drop target's window, 240 x 200

std::string Num(long v) { return std::to_string(v); }

std::string Title(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

struct PaneSearch {
  HWND found;
};

BOOL CALLBACK FindPane(HWND window, LPARAM lParam) {
  char name[32] = {};
  GetClassNameA(window, name, sizeof(name));
  if (lstrcmpiA(name, "ORVAppUIItem") != 0 || GetDlgCtrlID(window) != kDimensionsPane ||
      !IsWindowVisible(window))
    return TRUE;
  reinterpret_cast<PaneSearch*>(lParam)->found = window;
  return FALSE;
}

// Files of the folder whose names start with prefix.
std::vector<std::string> FilesStarting(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (const std::string& name : ListFiles(folder))
    if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
  return names;
}

// Flat blocks of a few colours: the optimised format rule saves it as PNG.
DibPicture Blocks() {
  DibPicture p = NewPicture(64, 48, 24);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.Set(x, y, (x / 16 + y / 16) % 2 ? 0x2060C0 : 0xF0D020);
  return p;
}

class DragOutE2E : public testing::Test {
 protected:
  void SetUp() override {
    InstallProgram();
    root_ = TestOutputPath("dragout");
    RemoveTree(root_);
    for (const char* sub : {"\\data", "\\tmp", "\\drops"}) MakeFolders(root_ + sub);
    WriteInstallRecord(1326, root_ + "\\data", false);
    ASSERT_TRUE(SetDataFolder((root_ + "\\data").c_str()));
    // The program's temporary folder, where it saves what it drags.
    SetEnvironmentVariableA("TMP", (root_ + "\\tmp").c_str());
    SetEnvironmentVariableA("TEMP", (root_ + "\\tmp").c_str());
    InitProgramRecords();
    gOptions.iConfirm = 0;
    gOptions.iTrayIcon = 0;
    gOptions.iLaunchHL = 0;
    gOptions.iPrtNumber = 0;
    snprintf(gSysProfile.szDefDropName, sizeof(gSysProfile.szDefDropName), "shot_%%N");
    ASSERT_TRUE(SerializeOptions(1));
    ASSERT_TRUE(SerializeProfile(1, kSysProfileSection, -1, &gSysProfile));
  }
  void TearDown() override {
    if (main_) PostMessageA(main_, WM_CLOSE, 0, 0);
    if (app_.hProcess) WaitForSingleObject(app_.hProcess, 5000);
    KillApp(&app_);
    if (target_.hProcess) {
      if (HWND window = FindAppWindow("DropTargetWindow", target_.dwProcessId)) PostMessageA(window, WM_CLOSE, 0, 0);
      WaitForSingleObject(target_.hProcess, 5000);
      KillApp(&target_);
    }
  }

  void StartTarget() {
    const char* exe = getenv("BW_DROP_TARGET");
    ASSERT_NE(exe, nullptr);
    std::string line = "\"" + HostPathToLocal(exe) + "\" \"" + root_ + "\\drops\" " + Num(kTargetX) + " " +
                       Num(kTargetY);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    CloseHandle(info.hThread);
    target_.hProcess = info.hProcess;
    target_.dwProcessId = info.dwProcessId;
    ASSERT_NE(nullptr, WaitForAppWindow("DropTargetWindow", target_.dwProcessId, 10000)) << "no drop target";
  }

  std::string Drops() { return ReadFileText(root_ + "\\drops\\drops.txt"); }

  // The press on the Dimensions pane and a move off it: the drag begins
  // with the file saved for it. Its name in the temporary folder.
  std::string BeginDrag(const std::string& expected) {
    PaneSearch search = {nullptr};
    EnumChildWindows(main_, FindPane, LPARAM(&search));
    EXPECT_NE(search.found, nullptr) << "no Dimensions pane";
    if (!search.found) return "";
    RECT pane;
    GetWindowRect(search.found, &pane);
    const long x = (pane.left + pane.right) / 2, y = (pane.top + pane.bottom) / 2;
    SetForegroundWindow(main_);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == main_; }, 5000));
    EXPECT_TRUE(Xdotool("mousemove " + Num(x) + " " + Num(y) + " mousedown 1 mousemove " + Num(x) + " " +
                        Num(y - 30) + " sleep 0.05 mousemove " + Num(x) + " " + Num(y - 80)));
    std::vector<std::string> made;
    EXPECT_TRUE(WaitFor([&] { return !(made = FilesStarting(root_ + "\\tmp", expected)).empty(); }, 10000))
        << "no file saved for the drag";
    return made.empty() ? "" : made[0];
  }

  // Moves in steps from where the pointer is to (x, y), then lets go there.
  void DropAt(long x, long y) {
    POINT from;
    GetCursorPos(&from);
    std::string chain;
    for (int i = 1; i <= 10; ++i)
      chain += "mousemove " + Num(from.x + (x - from.x) * i / 10) + " " + Num(from.y + (y - from.y) * i / 10) +
               " sleep 0.05 ";
    ASSERT_TRUE(Xdotool(chain + "sleep 0.2 mouseup 1"));
  }

  AppProcess app_, target_;
  HWND main_ = nullptr;
  std::string root_;
};

TEST_F(DragOutE2E, DroppedOnAProgramEscapedAndReleasedOverNothing) {
  app_ = StartApp("");
  ASSERT_TRUE(WaitFor([&] {
    main_ = FindAppWindow("ORVWindow", app_.dwProcessId, "Brightwarden");
    return main_ && IsWindowVisible(main_);
  }, 15000)) << MainWindowMissing(app_);
  SetWindowPos(main_, nullptr, 60, 60, 900, 640, SWP_NOZORDER);
  ASSERT_NO_FATAL_FAILURE(StartTarget());
  const DibPicture picture = Blocks();
  const std::string file = root_ + "\\blocks.bmp";
  ASSERT_TRUE(WriteBmpFile(file, picture));
  RECT frame;
  GetWindowRect(main_, &frame);
  ASSERT_TRUE(RunUnix("/usr/bin/python3 " + UnixArg(TestSourcePath("app/mainwindow/xdnd_drop.py")) + " " +
                      Num((frame.left + frame.right) / 2) + " " + Num((frame.top + frame.bottom) / 2) + " " +
                      UnixArg(file)));
  const std::string title = "Brightwarden - " + file;
  ASSERT_TRUE(WaitFor([&] { return Title(main_) == title; }, 10000)) << Title(main_);

  // Onto the drop target: it gets exactly one file, the picture, named by
  // the template with the first running number.
  const std::string made = BeginDrag("shot_0000.");
  ASSERT_FALSE(made.empty());
  ASSERT_NO_FATAL_FAILURE(DropAt(kTargetX + 120, kTargetY + 100));
  ASSERT_TRUE(WaitFor([&] { return Drops().find("done") != std::string::npos; }, 10000)) << "nothing dropped";
  const std::vector<std::string> dropped = FilesStarting(root_ + "\\drops", "shot_");
  ASSERT_EQ(1u, dropped.size());
  EXPECT_TRUE(dropped[0] == "shot_0000.png" || dropped[0] == "shot_0000.jpg") << dropped[0];
  EXPECT_EQ(made, dropped[0]);
  EXPECT_TRUE(RunUnix("/usr/bin/compare -metric AE " + UnixArg(file) + " " +
                      UnixArg(root_ + "\\drops\\" + dropped[0]) + " null:"))
      << "the dropped file is not the picture";
  EXPECT_TRUE(WaitFor([&] { return Title(main_) == title; }, 5000)) << "the title kept " << Title(main_);
  EXPECT_TRUE(FileExists(root_ + "\\tmp\\" + made)) << "a dropped file stays for its target";

  // Escape with the pointer over the program: nothing dropped, the file
  // gone at once.
  const std::string escaped = BeginDrag("shot_0001.");
  ASSERT_FALSE(escaped.empty());
  ASSERT_TRUE(Xdotool("mousemove 400 300"));
  INPUT escape[2] = {};
  escape[0].type = escape[1].type = INPUT_KEYBOARD;
  escape[0].ki.wVk = escape[1].ki.wVk = VK_ESCAPE;
  escape[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ASSERT_EQ(2u, SendInput(2, escape, sizeof(INPUT)));
  EXPECT_TRUE(WaitFor([&] { return !FileExists(root_ + "\\tmp\\" + escaped); }, 10000)) << "Escape left the file";
  ASSERT_TRUE(Xdotool("mouseup 1"));

  // Let go over the bare desktop: no program takes it, the file goes. The
  // next numbered name is taken by a file there already (a target may still
  // read it): the drag takes the number after it and leaves that file alone.
  WriteFileText(root_ + "\\tmp\\shot_0002.png", "kept");
  const std::string released = BeginDrag("shot_0003.");
  ASSERT_FALSE(released.empty());
  ASSERT_NO_FATAL_FAILURE(DropAt(1700, 1000));
  EXPECT_TRUE(WaitFor([&] { return !FileExists(root_ + "\\tmp\\" + released); }, 10000))
      << "a drop on nothing left the file";
  EXPECT_EQ(1u, FilesStarting(root_ + "\\drops", "shot_").size()) << "the target got more";
  EXPECT_EQ("kept", ReadFileText(root_ + "\\tmp\\shot_0002.png"));

  // The running number advanced once a drag and once for the taken name;
  // the kept file goes at exit.
  PostMessageA(main_, WM_CLOSE, 0, 0);
  ASSERT_EQ(0, WaitExit(&app_, 10000));
  main_ = nullptr;
  EXPECT_FALSE(FileExists(root_ + "\\tmp\\" + made)) << "the program left its file at exit";
  ASSERT_TRUE(SerializeOptions(0));
  EXPECT_EQ(4, gOptions.iPrtNumber);
}

}  // namespace
