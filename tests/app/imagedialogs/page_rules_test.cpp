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

  // With the image's own aspect kept in percent both sides are the same number.
  EXPECT_NEAR(HeightForWidth(50, 800.0 / 600.0, kUnitPercent, cm), 50, 1e-4);
  EXPECT_NEAR(HeightForWidth(400, 800.0 / 600.0, kUnitPixel, cm), 300, 1e-9);
  EXPECT_NEAR(WidthForHeight(300, 800.0 / 600.0, kUnitPixel, cm), 400, 1e-9);

  // The box ticked over the sides shown in one unit, then the unit changed
  // and one side typed: the pixels keep the proportions they had when the
  // box was ticked (worked out by hand for each row).
  struct AspectRow {
    ResizeFrame frame;
    int32_t tickUnit;
    float width, height;  // shown when the box is ticked
    int32_t typeUnit;
    bool typeWidth;
    double typed;
    double pixelWidth, pixelHeight;
  };
  const AspectRow rows[] = {
      // 50 % x 100 % of 1280 x 1024 is 640 x 1024; 4 inches at 96 dpi are 384 pixels.
      {{1280, 1024, 96, true}, kUnitPercent, 50, 100, kUnitLength, true, 4, 384, 614.4},
      // 640 x 1024 pixels, then 25 % of the width.
      {{1280, 1024, 96, true}, kUnitPixel, 640, 1024, kUnitPercent, true, 25, 320, 512},
      // 10 x 5 cm is 2 : 1; then 50 % of the 600 pixels high.
      {{800, 600, 96, false}, kUnitLength, 10, 5, kUnitPercent, false, 50, 600, 300},
  };
  for (const AspectRow& r : rows) {
    const float aspect = AspectOfSides(r.width, r.height, r.tickUnit, r.frame);
    float w = r.width, h = r.height;
    ConvertResizeSize(&w, &h, r.tickUnit, r.typeUnit, r.frame);
    double sides[2] = {w, h};
    sides[r.typeWidth ? 0 : 1] = r.typed;
    sides[r.typeWidth ? 1 : 0] = r.typeWidth ? HeightForWidth(r.typed, aspect, r.typeUnit, r.frame)
                                             : WidthForHeight(r.typed, aspect, r.typeUnit, r.frame);
    for (int side = 0; side < 2; ++side)
      ASSERT_TRUE(ConvertResizeValue(&sides[side], r.typeUnit, kUnitPixel, side, r.frame));
    EXPECT_NEAR(sides[0], r.pixelWidth, 1e-3) << r.tickUnit << " -> " << r.typeUnit;
    EXPECT_NEAR(sides[1], r.pixelHeight, 1e-3) << r.tickUnit << " -> " << r.typeUnit;
  }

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
