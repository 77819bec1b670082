/*
 * Holds the pure geometry behind monitor handling. It fills a MonitorLayout, finds the monitor for
 * a point, and works out which strips to repaint after a resize. The Windows side reads the system
 * and passes its numbers in.
 */
#include "framework/screen/monitor_geometry.h"

#include <cstring>

void ResetMonitorLayout(MonitorLayout* layout, int left, int top, int width, int height) {
  // Zeroing also resets iCount, so the next enumeration starts from an empty list.
  std::memset(layout, 0, sizeof(*layout));
  layout->iVirtualLeft = left;
  layout->iVirtualTop = top;
  layout->iVirtualWidth = width;
  layout->iVirtualHeight = height;
  layout->rcVirtual.left = left;
  layout->rcVirtual.top = top;
  layout->rcVirtual.right = left + width;
  layout->rcVirtual.bottom = top + height;
}

bool AddMonitorToLayout(MonitorLayout* layout, const RECT& rect, const char* device, UINT dpi) {
  if (layout->iCount >= kMaxMonitors) return false;
  int i = layout->iCount++;
  layout->rcMonitor[i] = rect;
  layout->uDpi[i] = dpi;
  // Device names come as "\\.\DISPLAY1"; only the name itself is kept.
  const char* name = device ? device : "";
  while (*name == '\\' || *name == '.') ++name;
  // strncpy leaves no terminator when the name fills all 31 characters, so one is written
  // explicitly.
  std::strncpy(layout->szDevice[i], name, kMonitorNameSize - 1);
  layout->szDevice[i][kMonitorNameSize - 1] = '\0';
  // This returns false after the 16th monitor is added. That monitor is kept, and the enumeration
  // stops there.
  return layout->iCount < kMaxMonitors;
}

bool PointInRectHalfOpen(const RECT& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Only corners are measured, not edges. For the rectangle 0,0,100,100 and the point 150,50, the
// result is 50²+50²=5000, from corner 100,0 or 100,100.
int64_t SquaredCornerDistance(const RECT& rect, int x, int y) {
  // Coordinates are 32-bit; their differences and squares are not.
  const int64_t xs[2] = {rect.left, rect.right};
  const int64_t ys[2] = {rect.top, rect.bottom};
  int64_t best = INT64_MAX;
  for (int64_t cx : xs) {
    for (int64_t cy : ys) {
      int64_t dx = cx - x;
      int64_t dy = cy - y;
      int64_t d = dx * dx + dy * dy;
      if (d < best) best = d;
    }
  }
  return best;
}

int FindMonitorIndex(const MonitorLayout& layout, int x, int y) {
  if (layout.iCount <= 1) return 0;
  for (int i = 0; i < layout.iCount; ++i) {
    if (PointInRectHalfOpen(layout.rcMonitor[i], x, y)) return i;
  }
  int best = 0;
  int64_t bestDistance = SquaredCornerDistance(layout.rcMonitor[0], x, y);
  for (int i = 1; i < layout.iCount; ++i) {
    int64_t d = SquaredCornerDistance(layout.rcMonitor[i], x, y);
    // Strict less-than keeps the earlier monitor on a tie.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

int ComputeGrownStrips(int newWidth, int newHeight, int storedWidth, int storedHeight,
                       RECT strips[2]) {
  int n = 0;
  // From a stored 800x600 to 1024x600, there is one strip: columns 800 to 1024, rows 0 to 600. A
  // shrink to 640 gives columns 640 to 800.
  if (newWidth != storedWidth) {
    RECT& r = strips[n++];
    r.left = newWidth < storedWidth ? newWidth : storedWidth;
    r.right = newWidth < storedWidth ? storedWidth : newWidth;
    r.top = 0;
    r.bottom = newHeight;
  }
  if (newHeight != storedHeight) {
    RECT& r = strips[n++];
    r.left = 0;
    r.right = newWidth;
    r.top = newHeight < storedHeight ? newHeight : storedHeight;
    r.bottom = newHeight < storedHeight ? storedHeight : newHeight;
  }
  return n;
}
