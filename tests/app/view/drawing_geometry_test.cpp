// The drawing tools' arithmetic: the arrow's barbs, and putting the backup
// back over rectangles of odd-width images of every depth (run under the
// sanitizers: a run past its row's end reads or writes past the pixels).
#include <gtest/gtest.h>

#include <vector>

#include "app/document/image.h"
#include "app/view/drawing_geometry.h"

namespace {

TEST(DrawingGeometry, ArrowHeadBarbs) {
  struct Case {
    POINT anchor, end;
    int32_t brush;
    POINT first, second;
  };
  // r = (int)(sqrt(brush) x sqrt(length) / 2); the barbs stand 2r back from
  // the end and r to either side.
  const Case cases[] = {
      {{0, 0}, {40, 0}, 4, {28, 6}, {28, -6}},        // r = 6
      {{100, 20}, {60, 20}, 4, {72, 14}, {72, 26}},   // leftwards
      {{10, 50}, {10, 10}, 9, {19, 28}, {1, 28}},     // upwards, r = 9
      {{3, 4}, {3, 104}, 1, {-2, 94}, {8, 94}},       // downwards, r = 5
      {{5, 7}, {5, 7}, 16, {5, 7}, {5, 7}},           // no length
  };
  for (const Case& c : cases) {
    const ArrowBarbs b = ArrowHead(c.anchor, c.end, c.brush);
    EXPECT_EQ(c.first.x, b.first.x) << c.end.x << "," << c.end.y;
    EXPECT_EQ(c.first.y, b.first.y) << c.end.x << "," << c.end.y;
    EXPECT_EQ(c.second.x, b.second.x) << c.end.x << "," << c.end.y;
    EXPECT_EQ(c.second.y, b.second.y) << c.end.x << "," << c.end.y;
  }
}

uint32_t Value(int bpp, int x, int y, bool backup) {
  const uint32_t v = uint32_t(x * 7 + y * 13 + (backup ? 1 : 0));
  return bpp == 24 ? (v * 2654435761u) & 0xFFFFFF : v % (1u << bpp);
}

void Fill(CImage* image, int bpp, int width, int height, bool backup) {
  ASSERT_TRUE(image->Create(width, height, bpp, 0));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (bpp == 24) image->SetPixelColor(x, height - 1 - y, RgbQuadFromValue(Value(bpp, x, y, backup)));
      else image->SetPixelIndex(x, height - 1 - y, BYTE(Value(bpp, x, y, backup)));
    }
}

uint32_t At(const CImage& image, int bpp, int x, int y) {
  const int stored = image.GetHeight() - 1 - y;
  return bpp == 24 ? RgbQuadToValue(image.GetPixelColor(x, stored)) & 0xFFFFFF
                   : image.GetPixelIndex(x, stored);
}

TEST(DrawingGeometry, BackupRunsCoverOddWidthsAtEveryDepth) {
  constexpr int kWidth = 37, kHeight = 5;
  const RECT copied[] = {{0, 0, 36, 4}, {1, 1, 2, 3}, {35, 0, 36, 4}, {36, 4, 36, 4},
                         {7, 2, 8, 2},  {3, 0, 3, 0}, {0, 4, 0, 4},   {9, 1, 30, 2}};
  const RECT refused[] = {{-1, 0, 3, 3}, {0, 0, 37, 1}, {0, 0, 3, 5}, {5, 1, 4, 1}, {2, 3, 2, 2}};
  for (int bpp : {1, 4, 8, 24}) {
    CImage backup;
    Fill(&backup, bpp, kWidth, kHeight, true);
    for (const RECT& r : copied) {
      SCOPED_TRACE(testing::Message() << bpp << " bits, " << r.left << "," << r.top << " to "
                                      << r.right << "," << r.bottom);
      CImage state;
      Fill(&state, bpp, kWidth, kHeight, false);
      ASSERT_TRUE(CopyFromBackup(&state, backup, r));
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
          // Whole bytes are copied: neighbours sharing one may come along.
          const bool distant = y < r.top || y > r.bottom || x < r.left - 7 || x > r.right + 7;
          if (inside) {
            EXPECT_EQ(Value(bpp, x, y, true), At(state, bpp, x, y)) << x << "," << y;
          }
          if (distant) {
            EXPECT_EQ(Value(bpp, x, y, false), At(state, bpp, x, y)) << x << "," << y;
          }
        }
    }
    for (const RECT& r : refused) {
      CImage state;
      Fill(&state, bpp, kWidth, kHeight, false);
      EXPECT_FALSE(CopyFromBackup(&state, backup, r)) << bpp << " bits, " << r.left << "," << r.top;
      EXPECT_EQ(Value(bpp, 0, 0, false), At(state, bpp, 0, 0));
    }
  }
  // A backup of another size or depth is never copied from.
  CImage wide, deep, state;
  Fill(&wide, 8, kWidth + 1, kHeight, true);
  Fill(&deep, 24, kWidth, kHeight, true);
  Fill(&state, 8, kWidth, kHeight, false);
  EXPECT_FALSE(CopyFromBackup(&state, wide, RECT{0, 0, 3, 3}));
  EXPECT_FALSE(CopyFromBackup(&state, deep, RECT{0, 0, 3, 3}));
  EXPECT_EQ(Value(8, 1, 1, false), At(state, 8, 1, 1));
}

}  // namespace
