/*
 * Estimates the screen's dots per inch from the primary screen's pixel counts and a monitor's
 * physical size in centimetres. GetScreenDpi chooses that size with GetMonitorSize from the
 * options' row, then ComputeScreenDpi averages the horizontal and vertical figures.
 */
#include "app/document/screen_dpi.h"

#include <cmath>

#include "app/records/program_records.h"

const MonitorSize gaMonitorSizes[kMonitorSizeRows] = {
    {32.0f, 24.0f, "Custom"}, {26.4f, 19.8f, "14 \""}, {28.2f, 21.2f, "15 \""},
    {32.0f, 24.0f, "17 \""},  {35.8f, 26.8f, "19 \""}, {37.6f, 28.2f, "20 \""},
    {39.5f, 29.6f, "21 \""},  {51.7f, 32.3f, "24 \""}, {64.0f, 40.0f, "30 \""},
};

namespace {

bool IsUsableSize(float v) { return std::isfinite(v) && v > 0.0f; }

// Truncated dots per inch, limited so that the sum of two stays in 32 bits.
int64_t DotsPerInch(int32_t pixels, float centimetres) {
  // For example, 1024 pixels across 32 cm is 1024 / 12.598 inches, about 81.28, which truncates to
  // 81.
  const double dpi = double(pixels) / (double(centimetres) / 2.54);
  // Also catches NaN, which compares false.
  if (!(dpi > 0)) return 0;
  return dpi >= 1e9 ? int64_t(1e9) : int64_t(dpi);
}

}  // namespace

void GetMonitorSize(int32_t row, float customWidth, float customHeight, float* width,
                    float* height) {
  // A negative row or a row past the table keeps row 0's table size.
  float w = gaMonitorSizes[0].fWidth, h = gaMonitorSizes[0].fHeight;
  if (row == 0) {
    w = customWidth;
    h = customHeight;
  } else if (row > 0 && row < kMonitorSizeRows) {
    w = gaMonitorSizes[row].fWidth;
    h = gaMonitorSizes[row].fHeight;
  }
  // A custom size that is zero, negative or not finite falls back to row 0's table size.
  if (!IsUsableSize(w) || !IsUsableSize(h)) {
    w = gaMonitorSizes[0].fWidth;
    h = gaMonitorSizes[0].fHeight;
  }
  *width = w;
  *height = h;
}

int32_t ComputeScreenDpi(int32_t pixelsX, int32_t pixelsY, float width, float height) {
  // For example, 1024 x 768 on 32 x 24 cm gives (81 + 81) / 2 = 81.
  return int32_t((DotsPerInch(pixelsX, width) + DotsPerInch(pixelsY, height)) / 2);
}

int32_t GetScreenDpi() {
  int32_t pixelsX, pixelsY;
  GetPrimaryScreenPixels(&pixelsX, &pixelsY);
  float width, height;
  // Row 0 is the user's own size, straight from the options.
  GetMonitorSize(gOptions.iMonSize, gOptions.fMonWidth, gOptions.fMonHeight, &width, &height);
  return ComputeScreenDpi(pixelsX, pixelsY, width, height);
}
