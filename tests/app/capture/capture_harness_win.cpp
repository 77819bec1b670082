/*
 * Paints a known pattern onto real windows, drives the capture overlay from a second thread with
 * xdotool, and checks each captured image against both the pattern and a readback of the display.
 * SetUpCaptureHarness must run first. It fills gApp, registers the two window classes, creates the
 * pattern windows and a message-only hotkey window, and routes gCaptureHost's hotkey and tool
 * callbacks into the globals the tests read. CaptureDriven pairs CaptureScreen on this thread with
 * a COverlayDriver thread. ExpectCaptured then compares the newest history image with PatternAt
 * and ImportRect.
 */
#include "tests/app/capture/capture_harness_win.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/capture/capture_host.h"
#include "app/capture/capture_overlay_win.h"
#include "app/capture/capture_win.h"
#include "app/capture/screen_area_win.h"
#include "app/document/history.h"
#include "framework/app/app_win.h"
#include "framework/draw/memory_dc_win.h"
#include "framework/screen/dpi_api_win.h"
#include "tests/support/test_paths.h"

HWND gBackground, gHelper, gChild, gHotkeyWindow;
std::vector<int> gHotkeyCalls;
int gToolSelected = -1;
ProfileRecord gNestedProfile;
OperationError gNestedResult;

// Shifting by 2048 and masking to 12 bits keeps u and v in 0..4095. Red takes the low byte of u,
// green the low byte of v, and blue takes the high nibbles of u and v. For example, (300, 200)
// gives u = 0x92C and v = 0x8C8, so the result is 0x2CC898.
uint32_t PatternAt(int x, int y) {
  const unsigned u = unsigned(x + 2048) & 4095, v = unsigned(y + 2048) & 4095;
  return ((u & 255) << 16) | ((v & 255) << 8) | ((u >> 8) << 4) | (v >> 8);
}

namespace {

// Each pixel comes from its screen position via ClientToScreen, so overlapping pattern windows
// agree wherever they meet, and a capture can be checked without knowing which window lay
// underneath.
LRESULT CALLBACK PatternProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    const int w = client.right, h = client.bottom;
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = PatternAt(origin.x + x, origin.y + y);
    BITMAPINFO info = TopDown32Info(w, h);
    SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
    EndPaint(window, &paint);
    return 0;
  }
  // Claims the erase, so nothing but the pattern is ever drawn into the window.
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK HotkeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A SendMessage from the driver thread is delivered on the thread that created this window. The
  // nested CaptureScreen therefore runs on the UI thread while the first capture is still open.
  if (message == WM_NESTED_CAPTURE) {
    gNestedResult = CaptureScreen(gNestedProfile);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Stands in for the main window's hotkey registration. It logs every call into gHotkeyCalls and
// uses hotkey id 0 on gHotkeyWindow. The second argument is ignored.
void TestRegisterHotkeys(int on, int) {
  gHotkeyCalls.push_back(on);
  if (on) RegisterHotKey(gHotkeyWindow, 0, 0, VK_SNAPSHOT);
  else UnregisterHotKey(gHotkeyWindow, 0);
}

}  // namespace

void SetUpCaptureHarness() {
  gApp.m_hInstance = GetModuleHandleA(nullptr);
  gApp.m_dwProcessId = GetCurrentProcessId();
  gApp.m_dwUiThreadId = GetCurrentThreadId();
  LoadDpiApi();
  UpdateMultiMonitorFlag();
  ResetProgramRecords(kDefaultScreenDpi);
  RegisterCaptureOverlayClass();
  // One WNDCLASSA serves both registrations; only the procedure and the name change between them.
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PatternProc;
  wc.hInstance = gApp.m_hInstance;
  wc.lpszClassName = "CapturePattern";
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  RegisterClassA(&wc);
  wc.lpfnWndProc = HotkeyProc;
  wc.lpszClassName = "CaptureHotkeys";
  RegisterClassA(&wc);
  // HWND_MESSAGE makes this window message-only, so it can hold the hotkey without ever appearing
  // on screen.
  gHotkeyWindow = CreateWindowA("CaptureHotkeys", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                gApp.m_hInstance, nullptr);
  // Starts at 10 x 10; PlacePatternWindows then stretches it over the virtual screen.
  gBackground = CreateWindowA("CapturePattern", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              gApp.m_hInstance, nullptr);
  gHelper = CreateWindowA("CapturePattern", "helper", WS_POPUP, 300, 200, 520, 330, nullptr,
                          nullptr, gApp.m_hInstance, nullptr);
  gChild = CreateWindowA("CapturePattern", "", WS_CHILD | WS_VISIBLE, 60, 50, 210, 130, gHelper,
                         nullptr, gApp.m_hInstance, nullptr);
  PlacePatternWindows();
  gCaptureHost.pfnRegisterHotkeys = TestRegisterHotkeys;
  gCaptureHost.pfnSelectDrawTool = [](int tool) { gToolSelected = tool; };
  // Holds Print Screen from the start, so another thread fails to take it until the overlay gives
  // it up.
  TestRegisterHotkeys(1, 0);
}

void PlacePatternWindows() {
  // The virtual screen's origin can be negative, for example -1280 when the right monitor is
  // primary, so the background follows the system metrics. The helper, by contrast, stays at fixed
  // coordinates.
  SetWindowPos(gBackground, HWND_TOP, GetSystemMetrics(SM_XVIRTUALSCREEN),
               GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
               GetSystemMetrics(SM_CYVIRTUALSCREEN), SWP_SHOWWINDOW);
  SetWindowPos(gHelper, HWND_TOP, 300, 200, 520, 330, SWP_SHOWWINDOW);
  InvalidateRect(gBackground, nullptr, FALSE);
  InvalidateRect(gHelper, nullptr, FALSE);
  InvalidateRect(gChild, nullptr, FALSE);
  // Gives the invalidated windows time to repaint before any capture reads them.
  Pump(300);
}

void TearDownCaptureHarness() {
  // Unregisters while gHotkeyWindow still exists. gChild is destroyed together with its parent
  // gHelper.
  TestRegisterHotkeys(0, 0);
  gCaptureHost = CaptureHost{};
  DestroyWindow(gHelper);
  DestroyWindow(gBackground);
  DestroyWindow(gHotkeyWindow);
  ClearHistory();
}

void Pump(int ms) {
  DWORD start = GetTickCount();
  // do/while makes at least one pass even when ms is 0. Unsigned tick subtraction still measures
  // correctly if the counter wraps.
  do {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (GetTickCount() - start < DWORD(ms));
}

DWORD OtherThreadTakesPrint() {
  DWORD error = 0;
  // A separate thread is needed because the hotkey is held on this one. On success the key is
  // released at once and 0 is returned; otherwise GetLastError is returned, for example
  // ERROR_HOTKEY_ALREADY_REGISTERED.
  std::thread([&] {
    if (RegisterHotKey(nullptr, 7, 0, VK_SNAPSHOT)) UnregisterHotKey(nullptr, 7);
    else error = GetLastError();
  }).join();
  return error;
}

std::string MoveTo(int x, int y) {
  char text[64];
  // Translates to xdotool's origin at the virtual screen's top-left. With the virtual left at
  // -1280, screen x -200 becomes 1080.
  snprintf(text, sizeof(text), "mousemove %d %d", x - GetSystemMetrics(SM_XVIRTUALSCREEN),
           y - GetSystemMetrics(SM_YVIRTUALSCREEN));
  return text;
}

HWND FindOverlay() {
  HWND overlay = FindWindowA(kCaptureOverlayClass, nullptr);
  // A hidden overlay window counts as gone.
  return overlay && IsWindowVisible(overlay) ? overlay : nullptr;
}

RECT WindowRectInclusive(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  // GetWindowRect's right and bottom are exclusive; ExpectCaptured wants them inclusive.
  return RECT{r.left, r.top, r.right - 1, r.bottom - 1};
}

COverlayDriver::COverlayDriver(std::string chain, std::function<void()> before)
    : thread_([this, chain, before] {
        HWND overlay = nullptr;
        // Waits up to 10 s for an overlay whose update region is empty, meaning it has painted,
        // before any input is sent to it.
        seen = WaitFor([&] {
          overlay = FindOverlay();
          return overlay && !GetUpdateRect(overlay, nullptr, FALSE);
        }, 10000);
        focused = seen && RunXdotoolFocused(overlay, "");
        if (before) before();
        sent = RunXdotool(chain);
        // If the overlay outlives the chain by 5 s, Escape is posted and stuck is set, so
        // CaptureScreen returns and the test does not hang.
        WaitFor([] { return FindOverlay() == nullptr; }, 5000);
        if (HWND left = FindOverlay()) {
          stuck = true;
          PostMessageA(left, WM_KEYDOWN, VK_ESCAPE, 0);
        }
      }) {}

OperationError CaptureDriven(const ProfileRecord& profile, const std::string& chain,
                             std::function<void()> before) {
  // The driver must start before CaptureScreen, which blocks while the overlay runs.
  COverlayDriver driver(chain, before);
  OperationError result = CaptureScreen(profile);
  // The flags are only final after the join.
  driver.Join();
  EXPECT_TRUE(driver.seen) << "no overlay appeared";
  EXPECT_TRUE(driver.focused) << "the overlay did not take the X focus";
  EXPECT_TRUE(driver.sent) << "xdotool did not finish";
  EXPECT_FALSE(driver.stuck) << "the input did not end the overlay";
  EXPECT_EQ(FindWindowA(kCaptureOverlayClass, nullptr), nullptr) << "the overlay stayed";
  EXPECT_EQ(gApp.m_iModalCount, 0) << "busy mode did not end";
  return result;
}

std::vector<uint32_t> ImportRect(const RECT& r) {
  const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  char geometry[64];
  // For example, {120, 90, 331, 247} with the virtual origin at (0, 0) gives "212x158+120+90".
  snprintf(geometry, sizeof(geometry), "%dx%d+%d+%d", w, h,
           int(r.left) - GetSystemMetrics(SM_XVIRTUALSCREEN),
           int(r.top) - GetSystemMetrics(SM_YVIRTUALSCREEN));
  const std::string file = TestOutputPath("root.ppm");
  // Deleting first means a stale file from an earlier call cannot pass for this readback.
  DeleteFileA(file.c_str());
  if (!RunUnixCommand("/bin/sh " + UnixArg(TestSourcePath("app/capture/root_crop.sh")) + " " +
                      UnixArg(file) + " " + geometry))
    return {};
  FILE* in = fopen(file.c_str(), "rb");
  if (!in) return {};
  int fw = 0, fh = 0, max = 0;
  std::vector<uint32_t> pixels;
  // Any mismatch in the header leaves pixels empty, which ExpectCaptured reports as no picture.
  if (fscanf(in, "P6 %d %d %d", &fw, &fh, &max) == 3 && fw == w && fh == h && max == 255) {
    // Skips the single whitespace byte between the header and the binary pixel data.
    fgetc(in);
    pixels.resize(size_t(w) * h);
    for (uint32_t& p : pixels) {
      int red = fgetc(in), green = fgetc(in), blue = fgetc(in);
      p = (uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue);
    }
  }
  fclose(in);
  return pixels;
}

uint32_t ImagePixel(const CImage& image, int x, int y) {
  // Reads row height-1-y, so that y counts from the top.
  RGBQUAD c = image.GetPixelColor(x, image.GetHeight() - 1 - y);
  return (uint32_t(c.rgbRed) << 16) | (uint32_t(c.rgbGreen) << 8) | c.rgbBlue;
}

void ExpectCaptured(const RECT& rect, int statesBefore, const std::vector<RECT>& checked) {
  // Exactly one new history state is expected per capture.
  ASSERT_EQ(gaImageHistory.count, statesBefore + 1);
  const CImage* image = GetHistoryImage(giCurrentImage);
  ASSERT_NE(image, nullptr);
  const int w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
  ASSERT_EQ(image->GetWidth(), w);
  ASSERT_EQ(image->GetHeight(), h);
  EXPECT_STREQ(image->szName, "(Unnamed)");
  EXPECT_EQ(image->rcSelection.right, w - 1);
  EXPECT_EQ(image->rcSelection.bottom, h - 1);
  EXPECT_EQ(gToolSelected, 0);
  Pump(100);  // the overlay's area repainted
  const std::vector<uint32_t> shown = ImportRect(rect);
  ASSERT_EQ(shown.size(), size_t(w) * h) << "import gave no picture";
  // Only points inside checked are compared; the dual-monitor test passes the monitor rectangles
  // so that screen area outside them is skipped.
  const std::vector<RECT> areas = checked.empty() ? std::vector<RECT>{rect} : checked;
  int patternOff = 0, importOff = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const POINT at = {rect.left + x, rect.top + y};
      bool inside = false;
      for (const RECT& a : areas)
        inside |= at.x >= a.left && at.x <= a.right && at.y >= a.top && at.y <= a.bottom;
      if (!inside) continue;
      const uint32_t p = ImagePixel(*image, x, y);
      // Counts every mismatch but reports only the first of each kind.
      if (p != PatternAt(at.x, at.y) && patternOff++ == 0)
        ADD_FAILURE() << "first pattern difference at " << at.x << "," << at.y << ": " << std::hex
                      << p << " != " << PatternAt(at.x, at.y);
      if (p != shown[size_t(y) * w + x] && importOff++ == 0)
        ADD_FAILURE() << "first import difference at " << at.x << "," << at.y;
    }
  }
  EXPECT_EQ(patternOff, 0);
  EXPECT_EQ(importOff, 0);
}
