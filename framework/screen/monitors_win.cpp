/*
 * Keeps the current and previous monitor layouts in globals and answers monitor and DPI questions
 * from them. ReadMonitorLayout enumerates displays into a MonitorLayout, and each monitor's DPI
 * comes from GetRectDpi. The DPI helpers choose the newest function gDpiApi offers and otherwise
 * fall back to a device context's LOGPIXELSX, so LoadDpiApi must have filled the table first. A
 * display change moves the current layout to the previous one before reading again.
 */
#include "framework/screen/monitors_win.h"

#include "framework/screen/dpi_api_win.h"

MonitorLayout gMonitorLayout;
MonitorLayout gPreviousMonitorLayout;

namespace {

constexpr UINT kDefaultDpi = 96;

UINT DeviceContextDpi(HWND window) {
  HDC dc = GetDC(window);
  // GetDC with a null window gives the screen's device context. A failure, or a non-positive
  // answer, gives 96.
  if (!dc) return kDefaultDpi;
  int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(window, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

UINT MonitorDpi(HMONITOR monitor) {
  UINT dpiX = 0;
  UINT dpiY = 0;
  // This calls the table entry without checking it, so it is only reached when pfnGetDpiForMonitor
  // is non-null.
  if (!monitor || FAILED(gDpiApi.pfnGetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) ||
      dpiX == 0) {
    return kDefaultDpi;
  }
  return dpiX;
}

BOOL CALLBACK MonitorEnumProc(HMONITOR monitor, HDC, LPRECT monitorRect, LPARAM param) {
  MonitorLayout* layout = reinterpret_cast<MonitorLayout*>(param);
  MONITORINFOEXA info = {};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoA(monitor, &info)) info.szDevice[0] = '\0';
  // Returning AddMonitorToLayout's answer stops the enumeration once 16 monitors are stored. A
  // failed GetMonitorInfoA leaves the device name empty.
  return AddMonitorToLayout(layout, *monitorRect, info.szDevice, GetRectDpi(monitorRect, monitor));
}

void ReadMonitorLayout(MonitorLayout* layout) {
  ResetMonitorLayout(layout, GetSystemMetrics(SM_XVIRTUALSCREEN),
                     GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
                     GetSystemMetrics(SM_CYVIRTUALSCREEN));
  EnumDisplayMonitors(nullptr, nullptr, MonitorEnumProc, reinterpret_cast<LPARAM>(layout));
  // This keeps iCount at least 1 after any read, so rcMonitor[index] in GetMonitorRect always
  // names a stored monitor.
  if (layout->iCount == 0) {
    // No monitor enumeration: the desktop window stands for the one screen.
    RECT desktop = {};
    GetWindowRect(GetDesktopWindow(), &desktop);
    AddMonitorToLayout(layout, desktop, "", GetRectDpi(&desktop, nullptr));
  }
}

}  // namespace

void GetMonitorRects() {
  bool first = gMonitorLayout.iCount == 0;
  ReadMonitorLayout(&gMonitorLayout);
  // On the first read, the previous layout is a copy of the current one, so questions about the
  // previous layout have an answer before any display change.
  if (first) gPreviousMonitorLayout = gMonitorLayout;
}

void UpdateMonitorsForDisplayChange() {
  // The layout is read first when it was never read, so that the previous layout becomes a real
  // one rather than the empty record.
  if (gMonitorLayout.iCount == 0) GetMonitorRects();
  gPreviousMonitorLayout = gMonitorLayout;
  ReadMonitorLayout(&gMonitorLayout);
}

int GetMonitorRect(int x, int y, RECT* rect, bool previous) {
  // Before start-up has read the layout, the first question reads it.
  if (gMonitorLayout.iCount == 0) GetMonitorRects();
  // previous=true answers from the layout as it was before the last display change.
  const MonitorLayout& layout = previous ? gPreviousMonitorLayout : gMonitorLayout;
  int index = FindMonitorIndex(layout, x, y);
  if (rect) *rect = layout.rcMonitor[index];
  return index;
}

UINT GetWindowDpi(HWND window) {
  // Order of preference: the window's own DPI, then its nearest monitor's effective DPI, then the
  // device context. A zero answer falls back to 96.
  if (gDpiApi.pfnGetDpiForWindow) {
    UINT dpi = gDpiApi.pfnGetDpiForWindow(window);
    return dpi ? dpi : kDefaultDpi;
  }
  if (gDpiApi.pfnGetDpiForMonitor) {
    return MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
  }
  return DeviceContextDpi(window);
}

UINT GetRectDpi(const RECT* rect, HMONITOR monitor) {
  if (gDpiApi.pfnGetDpiForMonitor) {
    // Without a monitor handle, the monitor nearest the rectangle is used. With neither a handle
    // nor a rectangle, MonitorDpi gives 96.
    if (!monitor && rect) monitor = MonitorFromRect(rect, MONITOR_DEFAULTTONEAREST);
    return MonitorDpi(monitor);
  }
  if (!rect) return DeviceContextDpi(nullptr);
  // Without the monitor function, the DPI comes from the window under the rectangle's centre. For
  // 0,0,1920,1080 that is the window at 960,540.
  POINT centre = {rect->left + (rect->right - rect->left) / 2,
                  rect->top + (rect->bottom - rect->top) / 2};
  return DeviceContextDpi(WindowFromPoint(centre));
}

BOOL AdjustWindowRectHook(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle, UINT dpi) {
  if (gDpiApi.pfnAdjustWindowRectExForDpi) {
    return gDpiApi.pfnAdjustWindowRectExForDpi(rect, style, hasMenu, exStyle, dpi);
  }
  // This fallback can't take a DPI, so the dpi argument is ignored here.
  return AdjustWindowRectEx(rect, style, hasMenu, exStyle);
}

bool IsCursorOverWindow(HWND window) {
  POINT cursor;
  if (!window || !GetCursorPos(&cursor)) return false;
  // WindowFromPoint answers the window under the cursor, which may be a child window. In that case
  // the result is false for its parent.
  return WindowFromPoint(cursor) == window;
}

void InvalidateGrownArea(HWND window, int newWidth, int newHeight, int* storedWidth,
                         int* storedHeight) {
  RECT strips[2];
  int n = ComputeGrownStrips(newWidth, newHeight, *storedWidth, *storedHeight, strips);
  // The stored size is updated after the strips are invalidated, so the next call compares against
  // this size.
  for (int i = 0; i < n; ++i) InvalidateRect(window, &strips[i], TRUE);
  *storedWidth = newWidth;
  *storedHeight = newHeight;
}
