// The pages' portable rules: the square slider scale, the resize units with
// the aspect, and the list of colour pairs.
#include <gtest/gtest.h>

#include "app/imagedialogs/color_pairs.h"
#include "app/imagedialogs/resize_units.h"
#include "app/imagedialogs/slider_scale.h"

namespace {

TEST(PageRules, SliderScale) {
  struct Case {
    bool toValue;
    int32_t in, out;
  };
  const Case cases[] = {{true, 50, 25}, {false, 25, 50}, {false, -100, -100}, {false, 1, 10},
                        {true, -7, 0},  {true, 100, 100}, {true, -100, -100}, {false, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(c.toValue ? SliderToValue(c.in) : ValueToSlider(c.in), c.out) << c.in;
  for (int32_t v = -100; v <= 100; ++v) {
    const int32_t p = ValueToSlider(v);
    ASSERT_TRUE(p >= -100 && p <= 100) << v;
    const int32_t back = SliderToValue(p);
    ASSERT_TRUE(back >= -100 && back <= 100) << v;
    ASSERT_LE(back < 0 ? -back : back, v < 0 ? -v : v) << v;  // truncation never grows a value
  }
}

TEST(PageRules, ResizeUnitsAndAspect) {
  const ResizeFrame cm = {800, 600, 96, false};
  struct Step {
    int32_t from, to;
    double expected;
  };
  // 800 pixels wide at 96 dpi, through centimetres and percent back to pixels.
  const Step steps[] = {{kUnitPixel, kUnitLength, 21.1667}, {kUnitLength, kUnitPercent, 100},
                        {kUnitPercent, kUnitPixel, 800}};
  double width = 800;
  for (const Step& s : steps) {
    ASSERT_TRUE(ConvertResizeValue(&width, s.from, s.to, 0, cm));
    EXPECT_NEAR(width, s.expected, 1e-3) << s.from << " -> " << s.to;
  }
  double inches = 800;
  ASSERT_TRUE(ConvertResizeValue(&inches, kUnitPixel, kUnitLength, 0, ResizeFrame{800, 600, 96, true}));
  EXPECT_NEAR(inches, 8.3333, 1e-3);

  // With the aspect kept in percent both sides are the same number.
  EXPECT_EQ(HeightForWidth(50, 800.0 / 600.0, kUnitPercent), 50);
  EXPECT_NEAR(HeightForWidth(400, 800.0 / 600.0, kUnitPixel), 300, 1e-9);
  EXPECT_NEAR(WidthForHeight(300, 800.0 / 600.0, kUnitPixel), 400, 1e-9);

  // No image or no resolution: nothing is divided, the values stay.
  const ResizeFrame noImage = {0, 0, 96, false}, noDpi = {800, 600, 0, false};
  const struct {
    const ResizeFrame* frame;
    int32_t from, to;
  } refused[] = {{&noImage, kUnitPixel, kUnitPercent}, {&noImage, kUnitPercent, kUnitPixel},
                 {&noDpi, kUnitPixel, kUnitLength},   {&noDpi, kUnitLength, kUnitPercent}};
  for (const auto& r : refused) {
    float w = 123.5f, h = 45.25f;
    ConvertResizeSize(&w, &h, r.from, r.to, *r.frame);
    EXPECT_EQ(w, 123.5f) << r.from << " -> " << r.to;
    EXPECT_EQ(h, 45.25f) << r.from << " -> " << r.to;
  }
}

TEST(PageRules, ColorPairs) {
  ProfileRecord profile = {};
  for (int i = 0; i < kColorPairs; ++i)
    EXPECT_TRUE(AddColorPair(&profile, ColorEntry{uint8_t(i), 0, 0, 0}, ColorEntry{0, uint8_t(i), 0, 0}));
  EXPECT_FALSE(AddColorPair(&profile, ColorEntry{99, 0, 0, 0}, ColorEntry{}));
  EXPECT_EQ(profile.iICNumRCol, kColorPairs);

  profile.iICNumRCol = 3;
  EXPECT_EQ(DeleteColorPair(&profile, -1), -1);  // none selected: nothing happens
  EXPECT_EQ(profile.iICNumRCol, 3);
  EXPECT_EQ(DeleteColorPair(&profile, 0), 0);
  ASSERT_EQ(profile.iICNumRCol, 2);
  EXPECT_EQ(profile.rgbICCol1[0].r, 1);
  EXPECT_EQ(profile.rgbICCol1[1].r, 2);
  EXPECT_EQ(profile.rgbICCol2[1].g, 2);
  EXPECT_EQ(DeleteColorPair(&profile, 5), 0);  // past the end: the last pair goes
  EXPECT_EQ(profile.iICNumRCol, 1);
  EXPECT_EQ(profile.rgbICCol1[0].r, 1);
}

}  // namespace
