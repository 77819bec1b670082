// The printer list's start-up thread and Print: with an image already in
// the main window, Print turns enabled when the list thread ends, with no
// other event reaching the window. (A program driven from outside cannot
// show this: its list ends before any image could arrive.)
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/document/history.h"
#include "app/host/command_ids.h"
#include "app/mainwindow/main_window_win.h"
#include "app/printing/printing_win.h"
#include "framework/app/app_win.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_printer_win.h"

namespace {

bool PrintEnabled() { return (gApp.GetCommandFlags(kCmdPrint) & kCommandEnabled) != 0; }

// A thread function of the system's calling convention (stdcall in a
// 32-bit build).
DWORD WINAPI FillPrinterListThread(LPVOID) {
  FillPrinterList();
  return 0;
}

TEST(PrinterList, PrintTurnsEnabledWhenTheListThreadEnds) {
  ASSERT_EQ("", AddTestPrinter("BW-List", LocalPathToHost(TestOutputPath("list.ps")), false));
  ASSERT_EQ(0, gApp.AddCommand(kCmdPrint, kItemButton, 0, kSameAsId, kSameAsId, nullptr));
  CImage* image = new CImage;
  ASSERT_TRUE(image->Create(8, 6, 24, 0));
  ASSERT_EQ(0, AddToHistory(image, "shot", 0));

  WNDCLASSA kind = {};
  kind.lpfnWndProc = MainWndProc;
  kind.hInstance = GetModuleHandleA(nullptr);
  kind.lpszClassName = "PrinterListMain";
  ASSERT_NE(0, RegisterClassA(&kind));
  ghwndMain = CreateWindowA(kind.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                            nullptr, kind.hInstance, nullptr);
  ASSERT_NE(nullptr, ghwndMain);

  // The state the window's start leaves: the list running, Print disabled.
  giPrinterCount = -1;
  UpdateStatusBar(0);
  ASSERT_FALSE(PrintEnabled());
  HANDLE list = CreateThread(nullptr, 0, FillPrinterListThread, nullptr, 0, nullptr);
  ASSERT_NE(nullptr, list);
  // Only what reaches the window's queue runs here.
  const DWORD start = GetTickCount();
  while (!PrintEnabled() && GetTickCount() - start < 5000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  EXPECT_TRUE(PrintEnabled()) << "Print stayed disabled after the list";
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(list, 5000));
  CloseHandle(list);
  EXPECT_GT(giPrinterCount, 0);
  EXPECT_GE(FindPrinter("bw-list"), 0);

  DestroyWindow(ghwndMain);
  ghwndMain = nullptr;
  ClearHistory();
  gApp.RemoveCommand(kCmdPrint);
  free(gaPrinters);
  gaPrinters = nullptr;
  giPrinterCount = 0;
}

}  // namespace
