/*
 * Converts the resize size between units, always by way of pixels. ToPixels turns a length or
 * percent of one side into pixels and FromPixels turns pixels back; each refuses when the divisor
 * it needs, the resolution or that side's image size, is 0. The aspect helpers work on pixel
 * ratios and scale by the image's W / H only in percent.
 */
#include "app/imagedialogs/resize_units.h"

namespace {

int32_t SideSize(const ResizeFrame& frame, int side) {
  return side == 0 ? frame.width : frame.height;
}

bool ToPixels(double* value, int32_t unit, int side, const ResizeFrame& frame) {
  if (unit == kUnitLength) {
    // A length becomes pixels: 10 cm at 300 dpi gives 10 x 300 / 2.54, about 1181 pixels.
    if (frame.dpi == 0) return false;
    *value = *value * frame.dpi / LengthFactor(frame.inches);
  } else if (unit == kUnitPercent) {
    // A percent refers to that side of the image: 50 % of an 800-pixel width is 400.
    if (SideSize(frame, side) == 0) return false;
    *value = SideSize(frame, side) * *value / 100;
  }
  return true;
}

bool FromPixels(double* value, int32_t unit, int side, const ResizeFrame& frame) {
  if (unit == kUnitLength) {
    if (frame.dpi == 0) return false;
    *value = *value / frame.dpi * LengthFactor(frame.inches);
  } else if (unit == kUnitPercent) {
    if (SideSize(frame, side) == 0) return false;
    *value = *value * 100 / SideSize(frame, side);
  }
  return true;
}

}  // namespace

double LengthFactor(bool inches) { return inches ? 1.0 : 2.54; }

bool ConvertResizeValue(double* value, int32_t from, int32_t to, int side, const ResizeFrame& frame) {
  // The same unit needs no conversion, so it succeeds even with a frame of zeros.
  if (from == to) return true;
  double converted = *value;
  // Both steps work on a copy, so a failure at the second step leaves *value as it was.
  if (!ToPixels(&converted, from, side, frame) || !FromPixels(&converted, to, side, frame))
    return false;
  *value = converted;
  return true;
}

void ConvertResizeSize(float* width, float* height, int32_t from, int32_t to,
                       const ResizeFrame& frame) {
  float* sides[2] = {width, height};
  for (int side = 0; side < 2; ++side) {
    double value = *sides[side];
    // A zero side is skipped, and a failed conversion keeps its float unchanged.
    if (value != 0 && ConvertResizeValue(&value, from, to, side, frame))
      *sides[side] = float(value);
  }
}

void ResizeStartValues(const ResizeFrame& frame, int32_t unit, float* width, float* height) {
  // Percent starts at 100 on both sides, with or without an image.
  if (unit == kUnitPercent) {
    *width = 100;
    *height = 100;
    return;
  }
  double w = frame.width, h = frame.height;
  // Pixels take the image's size as is; a length also needs the resolution, and without it both
  // values stay as given.
  if (unit == kUnitLength &&
      (!FromPixels(&w, kUnitLength, 0, frame) || !FromPixels(&h, kUnitLength, 1, frame)))
    return;
  *width = float(w);
  *height = float(h);
}

namespace {

// Pixels per percent of the width over those of the height.
double PercentScale(int32_t unit, const ResizeFrame& frame) {
  return unit == kUnitPercent ? AspectOfImage(frame.width, frame.height) : 1.0;
}

}  // namespace

double HeightForWidth(double width, double aspect, int32_t unit, const ResizeFrame& frame) {
  if (aspect == 0) return width;
  // In percent on a 400 x 200 image with aspect 2, a width of 50 % gives 50 x 2 / 2 = 50 %, so
  // both sides are halved.
  return width * PercentScale(unit, frame) / aspect;
}

double WidthForHeight(double height, double aspect, int32_t unit, const ResizeFrame& frame) {
  if (aspect == 0) return height;
  return height * aspect / PercentScale(unit, frame);
}

float AspectOfSides(double width, double height, int32_t unit, const ResizeFrame& frame) {
  return width != 0 && height != 0 ? float(width * PercentScale(unit, frame) / height) : 1.0f;
}

float AspectOfImage(int32_t width, int32_t height) {
  return width > 0 && height > 0 ? float(double(width) / height) : 1.0f;
}
