#pragma once
// The resize page's numbers: the new size in pixels, a length (centimetres
// or inches, by the options) or percent of the current image, converted
// through pixels, and the aspect rules. The page also lives in the options
// dialog, where there may be no image and no resolution: a conversion that
// would divide by 0 is not made and the value stays as it was.
#include <cstdint>

enum : int32_t { kUnitPixel = 0, kUnitLength = 1, kUnitPercent = 2 };

struct ResizeFrame {
  int32_t width;   // the current image's, 0 without one
  int32_t height;
  int32_t dpi;     // the resize's resolution (iIGDpi), 0 when not known
  bool inches;     // lengths in inches, else centimetres
};

// The length factor f: 1 for inches, 2.54 for centimetres.
double LengthFactor(bool inches);

// One side's value (side 0 the width, 1 the height) from unit `from` into
// unit `to`; false, and the value unchanged, when a step has no divisor or
// no size to refer to.
bool ConvertResizeValue(double* value, int32_t from, int32_t to, int side, const ResizeFrame& frame);
// Both sides of the new size; zero values are left as they are.
void ConvertResizeSize(float* width, float* height, int32_t from, int32_t to,
                       const ResizeFrame& frame);
// The new size a resize dialog starts with, by unit: the image's size as a
// length, 100 % or its pixels. A length without a resolution keeps the
// values given.
void ResizeStartValues(const ResizeFrame& frame, int32_t unit, float* width, float* height);

// The aspect is a ratio of pixel sizes, whatever unit shows them: a length
// is the same number of pixels per unit on both sides, while a percent is
// of the image's own side, so in percent the sides differ by the image's
// W / H: height % = width % x (W / H) / aspect. Without an image the
// percent sides are taken as of a square. The other side while the aspect
// is kept:
double HeightForWidth(double width, double aspect, int32_t unit, const ResizeFrame& frame);
double WidthForHeight(double height, double aspect, int32_t unit, const ResizeFrame& frame);
// The aspect of the sides shown in `unit` (1 unless both are non-zero), and
// of the image (1 without a size).
float AspectOfSides(double width, double height, int32_t unit, const ResizeFrame& frame);
float AspectOfImage(int32_t width, int32_t height);
