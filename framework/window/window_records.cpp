// Placement and bar-state rules: defaults, clamping, monitor fitting.
#include "framework/window/window_records.h"

#include <cstring>

#include "framework/window/window_flags.h"

namespace {

// Keeps a coordinate inside the free room [0, room); without room (a window
// as large as its monitor) it takes the monitor's own edge.
int32_t WrapIntoRoom(int32_t value, int32_t room, int32_t edge) {
  // C++ % keeps the sign of the dividend. Examples with room 1920: 2100 gives 180, and -50 gives
  // -50, which the fix-up turns into 1870.
  if (room <= 0) return edge;
  int32_t wrapped = value % room;
  return wrapped < 0 ? wrapped + room : wrapped;
}

// Strict comparisons mean that rectangles which only touch at an edge do not overlap.
bool Overlaps(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A limit of 0 or less means unknown, and no cap is applied.
void LimitTo(int32_t* value, int32_t limit) {
  if (limit > 0 && *value > limit) *value = limit;
}

// A record may say anything up to 65,535 pixels: a docked bar never reaches
// past its frame, a floating one past the monitor under its corner.
void LimitBarSize(const MonitorLayout& monitors, int32_t frameWidth, int32_t frameHeight,
                  BarState* state) {
  // A bar on the left or right side runs along the frame's height, so the two measures swap. A
  // floating bar is capped by the monitor under its top-left corner instead. With no monitors it
  // is not capped.
  bool upright = state->iSide == kSideLeft || state->iSide == kSideRight;
  int32_t along = upright ? frameHeight : frameWidth;
  int32_t across = upright ? frameWidth : frameHeight;
  if (state->iSide == kBarFloating) {
    if (monitors.iCount <= 0) return;
    const RECT& monitor = monitors.rcMonitor[FindMonitorIndex(monitors, state->iX, state->iY)];
    along = monitor.right - monitor.left;
    across = monitor.bottom - monitor.top;
  }
  LimitTo(&state->iLength, along);
  LimitTo(&state->iThickness, across);
}

}  // namespace

// An x or y of exactly 0 counts as unset, so it is replaced too. Example: a 1920x1080 monitor at
// 0,0, id 1 and all zeros give 1280x720. Then x = 320 + 40 = 360 with room 640, which stays 360,
// and y = 180 + 40 = 220 with room 360, which stays 220.
void ApplyPlacementDefaults(const RECT& monitor, uint16_t id, WindowPlacement* p) {
  int32_t monitorWidth = monitor.right - monitor.left;
  int32_t monitorHeight = monitor.bottom - monitor.top;
  if (p->iWidth <= 0) p->iWidth = monitorWidth * 2 / 3;
  if (p->iHeight <= 0) p->iHeight = monitorHeight * 2 / 3;
  if (p->iX == 0) p->iX = (monitorWidth - p->iWidth) / 2 + 40 * id;
  if (p->iY == 0) p->iY = (monitorHeight - p->iHeight) / 2 + 40 * id;
  p->iX = WrapIntoRoom(p->iX, monitor.right - p->iWidth, monitor.left);
  p->iY = WrapIntoRoom(p->iY, monitor.bottom - p->iHeight, monitor.top);
}

// Examples: 47 gives 40, -5 gives 0, 95 gives 90.
int ClampTransparency(int percent) {
  if (percent < 0) return 0;
  if (percent > 90) return 90;
  return percent / 10 * 10;
}

bool KeepRectOnMonitor(const MonitorLayout& monitors, RECT* rect) {
  if (monitors.iCount <= 0) return false;
  // The centre is summed in 64 bits, so two large coordinates cannot overflow.
  int64_t centreX = (int64_t(rect->left) + rect->right) / 2;
  int64_t centreY = (int64_t(rect->top) + rect->bottom) / 2;
  const RECT& target = monitors.rcMonitor[FindMonitorIndex(monitors, int(centreX), int(centreY))];
  int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
  // The size is capped first, so the later clamp of the near edge cannot push the far edge off the
  // monitor. Example: on 0..1920, left 1800 with width 400 becomes left 1520.
  if (width > target.right - target.left) width = target.right - target.left;
  if (height > target.bottom - target.top) height = target.bottom - target.top;
  int32_t left = rect->left, top = rect->top;
  if (left + width > target.right) left = target.right - width;
  if (left < target.left) left = target.left;
  if (top + height > target.bottom) top = target.bottom - height;
  if (top < target.top) top = target.top;
  RECT moved = {left, top, left + width, top + height};
  bool changed = moved.left != rect->left || moved.top != rect->top ||
                 moved.right != rect->right || moved.bottom != rect->bottom;
  *rect = moved;
  return changed;
}

// Any overlap, even a single pixel, leaves the rectangle alone and returns false. The scan also
// stops at kMaxMonitors.
bool FitRectOnMonitors(const MonitorLayout& monitors, RECT* rect) {
  if (monitors.iCount <= 0) return false;
  for (int i = 0; i < monitors.iCount && i < kMaxMonitors; ++i)
    if (Overlaps(*rect, monitors.rcMonitor[i])) return false;
  KeepRectOnMonitor(monitors, rect);
  return true;
}

bool ApplyPlacementRecord(const uint8_t* bytes, int size, const MonitorLayout& monitors,
                          WindowPlacement* p) {
  // A short record is what is left of an interrupted or foreign write:
  // taking part of it would mix two placements.
  if (!bytes || size < int(sizeof(WindowPlacementRecord))) return false;
  WindowPlacementRecord record;
  // The bytes are copied into a local record, so unaligned input is never read through the packed
  // struct.
  memcpy(&record, bytes, sizeof(record));
  // Position and size are taken only together and only when both sizes are nonzero. Flags and
  // transparency are read in any case.
  if (record.width && record.height) {
    p->iX = record.x;
    p->iY = record.y;
    p->iWidth = record.width;
    p->iHeight = record.height;
  }
  p->ulFlags = (p->ulFlags & ~kWindowUserBits) | (record.flags & kWindowUserBits);
  // Only the low byte is read: 255 gives 90 and 45 gives 40.
  p->iTransparency = ClampTransparency(record.wTransparency & 0xFF);
  p->bGhost = (record.wTransparency & kGhostBit) != 0;
  // The rectangle is built from the final values, so a default placement can be moved as well.
  RECT rect = {p->iX, p->iY, p->iX + p->iWidth, p->iY + p->iHeight};
  if (FitRectOnMonitors(monitors, &rect)) {
    p->iX = rect.left;
    p->iY = rect.top;
    p->iWidth = rect.right - rect.left;
    p->iHeight = rect.bottom - rect.top;
  }
  return true;
}

WindowPlacementRecord MakePlacementRecord(const WindowPlacement& p) {
  // The empty initialiser leaves wReserved zero. The casts keep only 16 bits of each coordinate
  // and size.
  WindowPlacementRecord record = {};
  record.x = int16_t(p.iX);
  record.y = int16_t(p.iY);
  record.width = uint16_t(p.iWidth);
  record.height = uint16_t(p.iHeight);
  record.flags = p.ulFlags;
  record.wTransparency = uint16_t((ClampTransparency(p.iTransparency) & 0xFF) |
                                  (p.bGhost ? kGhostBit : 0));
  return record;
}

bool ApplyBarRecord(const uint8_t* bytes, int size, const MonitorLayout& monitors,
                    int32_t frameWidth, int32_t frameHeight, BarState* state) {
  if (!bytes || size < int(sizeof(BarStateRecord))) return false;
  BarStateRecord record;
  memcpy(&record, bytes, sizeof(record));
  // A side outside 0-3 and kBarFloating, or a record of another frame, leaves the state untouched.
  if ((record.side > 3 && record.side != kBarFloating) || record.frameId != state->wFrameId)
    return false;
  state->iX = record.x;
  state->iY = record.y;
  // A zero in the record keeps the caller's default.
  if (record.length) state->iLength = record.length;
  if (record.thickness) state->iThickness = record.thickness;
  state->iSide = record.side;
  // A row at or above kMaxBayRows becomes the last row.
  state->iRow = record.row < kMaxBayRows ? record.row : kMaxBayRows - 1;
  state->wFlags = uint16_t((state->wFlags & ~kBarUserBits) | (record.flags & kBarUserBits));
  // The size is capped first, so the floating bar's monitor fit works with the capped length and
  // thickness.
  LimitBarSize(monitors, frameWidth, frameHeight, state);
  // Only floating bars are moved; docked bars keep their stored x and y as they are.
  if (state->iSide == kBarFloating) {
    RECT rect = {state->iX, state->iY, state->iX + state->iLength, state->iY + state->iThickness};
    if (FitRectOnMonitors(monitors, &rect)) {
      state->iX = rect.left;
      state->iY = rect.top;
    }
  }
  return true;
}

// The fields mirror those that ApplyBarRecord reads back; kBarFloating fits in the 16-bit side.
BarStateRecord MakeBarRecord(const BarState& state) {
  BarStateRecord record = {};
  record.x = int16_t(state.iX);
  record.y = int16_t(state.iY);
  record.length = uint16_t(state.iLength);
  record.thickness = uint16_t(state.iThickness);
  record.frameId = state.wFrameId;
  record.side = uint16_t(state.iSide);
  record.row = uint16_t(state.iRow);
  record.flags = state.wFlags;
  return record;
}
