// The page layout, worked out by hand: every expected box below is the
// arithmetic of the printer's metrics, the margins and the image's size.
#include <gtest/gtest.h>

#include <vector>

#include "app/printing/print_layout.h"

namespace {

// A4 landscape at 300 dpi with an 18-point border all round (a PostScript
// printer's page), and a borderless sheet of 1,000 x 800 pixels.
constexpr PrinterMetrics kA4 = {3358, 2329, 300, 300, 3508, 2479, 75, 75};
constexpr PrinterMetrics kSheet = {1000, 800, 300, 300, 1000, 800, 0, 0};
// At 254 dpi a centimetre is 100 pixels exactly.
constexpr PrinterMetrics kSheet254 = {1000, 800, 254, 254, 1000, 800, 0, 0};

struct Case {
  const char* what;
  PrinterMetrics device;
  float margins[4];
  int32_t imageW, imageH, imageDpi, zoom;
  uint8_t mode;
  float zoomW, zoomH;
  uint8_t noClip;
  uint16_t position;
  PrintBox image;
  PrintBox clip;
};

const Case kCases[] = {
    // The nine cells of a 100 x 50 image on the sheet.
    {"top left", kSheet, {}, 100, 50, 300, 100, 0, 0, 0, 0, 1, {0, 0, 100, 50}, {0, 0, 1000, 800}},
    {"top centre", kSheet, {}, 100, 50, 300, 100, 0, 0, 0, 0, 2, {450, 0, 550, 50}, {0, 0, 1000, 800}},
    {"top right", kSheet, {}, 100, 50, 300, 100, 0, 0, 0, 0, 4, {900, 0, 1000, 50}, {0, 0, 1000, 800}},
    {"middle left", kSheet, {}, 100, 50, 300, 100, 0, 0, 0, 0, 8, {0, 375, 100, 425}, {0, 0, 1000, 800}},
    {"centre", kSheet, {}, 100, 50, 300, 100, 0, 0, 0, 0, 16, {450, 375, 550, 425}, {0, 0, 1000, 800}},
    {"middle right", kSheet, {}, 100, 50, 300, 100, 0, 0, 0, 0, 32, {900, 375, 1000, 425}, {0, 0, 1000, 800}},
    {"bottom left", kSheet, {}, 100, 50, 300, 100, 0, 0, 0, 0, 64, {0, 750, 100, 800}, {0, 0, 1000, 800}},
    {"bottom centre", kSheet, {}, 100, 50, 300, 100, 0, 0, 0, 0, 128, {450, 750, 550, 800}, {0, 0, 1000, 800}},
    {"bottom right", kSheet, {}, 100, 50, 300, 100, 0, 0, 0, 0, 256, {900, 750, 1000, 800}, {0, 0, 1000, 800}},
    // Zero margins are raised to the 75-pixel border; 1.5 cm (177.17 px) on
    // the left is kept, and the printable area starts 102.17 px in.
    {"raised margins", kA4, {}, 300, 300, 300, 100, 0, 0, 0, 0, 1, {0, 0, 300, 300}, {0, 0, 3358, 2329}},
    {"kept margin", kA4, {1.5f, 0, 0, 0}, 300, 300, 300, 100, 0, 0, 0, 0, 1, {102, 0, 402, 300}, {102, 0, 3358, 2329}},
    // The image's own resolution: 150 dpi doubles it on a 300-dpi page.
    {"image resolution", kSheet, {}, 100, 50, 150, 100, 0, 0, 0, 0, 1, {0, 0, 200, 100}, {0, 0, 1000, 800}},
    // Fit page: 1,000 x 500 on 4,000 x 6,000 becomes 4,000 x 2,000.
    {"fit page", {4000, 6000, 300, 300, 4000, 6000, 0, 0}, {}, 1000, 500, 300, 100, 3, 0, 0, 0, 1, {0, 0, 4000, 2000}, {0, 0, 4000, 6000}},
    // Zoom 200 %: cut at the printable rectangle, or reduced to fit it.
    {"zoom cut", kSheet, {}, 2000, 1000, 300, 200, 0, 0, 0, 0, 1, {0, 0, 4000, 2000}, {0, 0, 1000, 800}},
    {"zoom reduced", kSheet, {}, 2000, 1000, 300, 200, 0, 0, 0, 1, 1, {0, 0, 1000, 500}, {0, 0, 1000, 800}},
    // Max and Exact at 254 dpi: 3 cm = 300 px, 1.5 cm = 150 px, 6 cm = 600 px.
    {"max width", kSheet254, {}, 600, 300, 254, 100, 1, 3.0f, 0, 0, 1, {0, 0, 300, 150}, {0, 0, 1000, 800}},
    {"max height", kSheet254, {}, 600, 600, 254, 100, 1, 0, 3.0f, 0, 1, {0, 0, 300, 300}, {0, 0, 1000, 800}},
    {"max both", kSheet254, {}, 600, 600, 254, 100, 1, 3.0f, 1.5f, 0, 1, {0, 0, 150, 150}, {0, 0, 1000, 800}},
    {"max smaller stays", kSheet254, {}, 200, 100, 254, 100, 1, 3.0f, 3.0f, 0, 1, {0, 0, 200, 100}, {0, 0, 1000, 800}},
    {"exact width", kSheet254, {}, 300, 150, 254, 100, 2, 6.0f, 0, 0, 1, {0, 0, 600, 300}, {0, 0, 1000, 800}},
    {"exact height", kSheet254, {}, 300, 150, 254, 100, 2, 0, 3.0f, 0, 1, {0, 0, 600, 300}, {0, 0, 1000, 800}},
    {"exact both", kSheet254, {}, 100, 100, 254, 100, 2, 3.0f, 1.5f, 0, 1, {0, 0, 300, 150}, {0, 0, 1000, 800}},
};

TEST(PrintLayout, BoxesFollowMarginsSizeModesAndCells) {
  for (const Case& c : kCases) {
    PrintLayoutInput in = {};
    in.device = c.device;
    for (int i = 0; i < 4; ++i) in.marginCm[i] = c.margins[i];
    in.imageWidth = c.imageW;
    in.imageHeight = c.imageH;
    in.imageDpiX = in.imageDpiY = c.imageDpi;
    in.screenDpi = 96;
    in.zoomPercent = c.zoom;
    in.sizeMode = c.mode;
    in.zoomWidthCm = c.zoomW;
    in.zoomHeightCm = c.zoomH;
    in.noClip = c.noClip;
    in.position = c.position;
    const PrintLayout out = LayoutPrintedImage(in);
    const PrintBox& i = out.image;
    const PrintBox& k = out.clip;
    EXPECT_EQ((std::vector<int32_t>{c.image.left, c.image.top, c.image.right, c.image.bottom}),
              (std::vector<int32_t>{i.left, i.top, i.right, i.bottom})) << c.what;
    EXPECT_EQ((std::vector<int32_t>{c.clip.left, c.clip.top, c.clip.right, c.clip.bottom}),
              (std::vector<int32_t>{k.left, k.top, k.right, k.bottom})) << c.what;
  }
}

TEST(PrintLayout, AnImageWithoutResolutionTakesTheOtherAxisOrTheScreens) {
  PrintLayoutInput in = {};
  in.device = kSheet;
  in.imageWidth = 100;
  in.imageHeight = 50;
  in.screenDpi = 96;
  in.zoomPercent = 100;
  in.position = kPrintTopLeft;
  const int32_t resolutions[][4] = {{0, 150, 200, 100}, {150, 0, 200, 100}, {0, 0, 312, 156}};
  for (const auto& r : resolutions) {
    in.imageDpiX = r[0];
    in.imageDpiY = r[1];
    const PrintLayout out = LayoutPrintedImage(in);
    EXPECT_EQ(r[2], out.image.right) << r[0] << " x " << r[1];
    EXPECT_EQ(r[3], out.image.bottom) << r[0] << " x " << r[1];
  }
}

TEST(PrintLayout, CellsOfCollectedAndConstantPages) {
  struct Step {
    uint16_t mask;
    int32_t position;
    uint16_t flag;
    int32_t next;
  };
  const uint16_t diagonal = kPrintTopLeft | kPrintCentre | kPrintBottomRight;
  const Step steps[] = {
      {diagonal, 0, kPrintTopLeft, 1},
      {diagonal, 1, kPrintCentre, 5},
      {diagonal, 5, kPrintBottomRight, kPrintPageComplete},
      {0, 0, kPrintTopRight, kPrintPageComplete},        // empty mask: one image a page
      {kPrintTopLeft, 0, kPrintTopLeft, kPrintPageComplete},
      {uint16_t(0xFE00 | kPrintTopCentre), 0, kPrintTopCentre, kPrintPageComplete},  // bits past the grid
  };
  for (const Step& s : steps) {
    const PrintPositionStep got = NextCollectPosition(s.mask, s.position);
    EXPECT_EQ(s.flag, got.flag) << s.mask << " from " << s.position;
    EXPECT_EQ(s.next, got.next) << s.mask << " from " << s.position;
  }
  EXPECT_EQ(kPrintTopLeft, ConstantPrintPosition(0));
  EXPECT_EQ(kPrintTopLeft, ConstantPrintPosition(0xFE00));
  EXPECT_EQ(kPrintCentre, ConstantPrintPosition(kPrintCentre | kPrintBottomLeft));
  // The header font at the printer's resolution, rounded as MulDiv does
  // (a whole-number quotient would be 0 on a printer coarser than the screen).
  EXPECT_EQ(-50, ScaleFontHeight(-16, 300, 96));
  EXPECT_EQ(-12, ScaleFontHeight(-16, 72, 96));
  EXPECT_EQ(-13, ScaleFontHeight(-25, 1, 2));
}

}  // namespace
