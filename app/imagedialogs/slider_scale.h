#pragma once
// The colour sliders run on a square scale: small values get most of the
// slider's travel, so that fine changes near 0 are easy to set.
#include <cstdint>

constexpr int32_t kSliderMin = -100;
constexpr int32_t kSliderMax = 100;

// v = p x |p| / 100, truncated.
int32_t SliderToValue(int32_t position);
// p = sign(v) x 10 x sqrt(|v|), truncated and held to -100..100.
int32_t ValueToSlider(int32_t value);
