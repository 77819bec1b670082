#include "app/imagedialogs/slider_scale.h"

#include <cmath>

int32_t SliderToValue(int32_t position) {
  if (position < kSliderMin) position = kSliderMin;
  if (position > kSliderMax) position = kSliderMax;
  return position * (position < 0 ? -position : position) / 100;
}

int32_t ValueToSlider(int32_t value) {
  const double magnitude = 10.0 * std::sqrt(std::fabs(double(value)));
  int32_t position = int32_t(value < 0 ? -magnitude : magnitude);
  if (position < kSliderMin) position = kSliderMin;
  if (position > kSliderMax) position = kSliderMax;
  return position;
}
