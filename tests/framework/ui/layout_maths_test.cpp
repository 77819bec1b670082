// The placing maths of popups, items, value items, boxes and dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/ui/file_filter.h"
#include "framework/ui/message_box_layout.h"
#include "framework/ui/popup_placement.h"
#include "framework/ui/ui_item_layout.h"
#include "framework/ui/value_item_math.h"
#include "framework/ui/window_centring.h"

namespace {

// True when a width by height box placed at (x, y) lies wholly within outer; right and bottom are
// exclusive, so a box ending exactly on outer.right still counts as inside.
bool Inside(const RECT& outer, LONG x, LONG y, int width, int height) {
  return x >= outer.left && y >= outer.top && x + width <= outer.right &&
         y + height <= outer.bottom;
}

// Each case gives the anchor, the popup size, whether it opens beside the anchor, and the expected
// top-left. Traced: 1260 - 200 = 1060 right-aligns the second; the third cannot fit below (924 +
// 300 > 994), so it goes above at 900 - 300 = 600; beside at 500 - 2 and 100 - 2 gives 498, 98;
// 1200 + 200 would pass 1280, so the fifth goes left to 1000 - 200 = 800; the sixth ends at 924,
// giving 624.
TEST(PopupPlacement, FlipsAtTheEdgesAndStaysInTheWorkArea) {
  const RECT monitor = {0, 0, 1280, 1024};
  const RECT work = {0, 0, 1280, 994};
  const struct {
    RECT anchor;
    int width, height;
    bool beside;
    LONG x, y;
  } cases[] = {
      {{100, 100, 160, 124}, 200, 300, false, 100, 124},   // below the entry
      {{1200, 100, 1260, 124}, 200, 300, false, 1060, 124}, // right-aligned with the entry
      {{100, 900, 160, 924}, 200, 300, false, 100, 600},   // above the entry
      {{300, 100, 500, 124}, 200, 300, true, 498, 98},     // beside, overlapping by 2
      {{1000, 100, 1200, 124}, 200, 300, true, 800, 98},   // beside, on the left
      {{300, 900, 500, 924}, 200, 300, true, 498, 624},    // beside, ending at the entry's bottom
      {{100, 500, 160, 524}, 200, 4000, false, 100, 0},    // taller than the screen: from the top
  };
  for (const auto& c : cases) {
    POINT at = PlacePopup(c.anchor, c.width, c.height, c.beside, monitor, work);
    EXPECT_EQ(c.x, at.x) << c.anchor.left << "," << c.anchor.top;
    EXPECT_EQ(c.y, at.y) << c.anchor.left << "," << c.anchor.top;
    // Only popups no taller than the 994-pixel work area can be checked for containment; the
    // 4000-pixel one is only pinned to y = 0.
    if (c.height <= 994) {
      EXPECT_TRUE(Inside(work, at.x, at.y, c.width, c.height));
    }
  }
  const PopupEntrySize entries[] = {{100, 24, 16}, {140, 24, 0}, {90, 30, 24}};
  int column = PopupImageColumn(entries, 3);
  EXPECT_EQ(28, column);  // the widest image column (24) over the first height, plus 4
  // The content width is the widest entry (140) plus the image column.
  EXPECT_EQ(140 + 28, PopupContentWidth(entries, 3, column));
  // With no entries, the column is only the 4-pixel margin.
  EXPECT_EQ(4, PopupImageColumn(entries, 0));
}

TEST(ItemLayout, SizeAndPartsFollowTheMeasuredParts) {
  // An image and a label at 144 DPI with a 6-pixel unit.
  ItemParts parts = {16, 16, 0, 0, 50, 20, 30, 20, 0, 0};
  // At 144 DPI sizes grow by 144 / 96, so the 16-pixel image becomes 24; the label's 50 grows by
  // half of its 20-pixel height, giving 60.
  ItemSize size = FinishItemLayout(&parts, 144, 6, 0.5f, 0.0f);
  EXPECT_EQ(24, parts.imageWidth);
  EXPECT_EQ(24, size.imageColumn);
  EXPECT_EQ(60, parts.textWidth);  // widened by half its height
  // The height is the scaled image height plus two units of 6.
  EXPECT_EQ(24 + 12, size.height);
  EXPECT_EQ(6 + (24 + 6) + (60 + 6) + (30 + 24), size.width);
  // Laid out in a popup: the label starts at the popup's column, the
  // shortcut ends before the arrow part.
  parts.arrowWidth = 36;
  RECT rect = {0, 0, 300, size.height};
  // The shortcut ends one unit (6) before the 36-pixel arrow part at the rect's right edge, and it
  // keeps its measured width of 30.
  ItemPartRects r = LayoutItemParts(parts, size.width, rect, 0, false, true, 40, false, 6);
  EXPECT_EQ(6, r.image.left);
  EXPECT_EQ(40, r.text.left);
  EXPECT_EQ(300 - 36 - 6, r.shortcut.right);
  EXPECT_EQ(r.shortcut.right - 30, r.shortcut.left);
  // Each part is centred across.
  EXPECT_EQ((rect.bottom - (r.image.bottom - r.image.top)) / 2, r.image.top);
  // A stretched label fills up to the shortcut; pressed contents move by one.
  ItemPartRects stretched = LayoutItemParts(parts, size.width, rect, 1, false, true, 40, true, 6);
  EXPECT_EQ(300 - 36 - 30 - 6, stretched.text.right);
  EXPECT_EQ(r.image.left + 1, stretched.image.left);
  EXPECT_EQ(r.image.top + 1, stretched.image.top);
  // Outside popups a centred item's contents sit in the middle.
  ItemPartRects centred = LayoutItemParts(parts, size.width, {0, 0, 400, 36}, 0, true, false, 0,
                                          false, 6);
  // The item is centred in 400 pixels, and the image keeps its one-unit inset from the left edge
  // of the centred block.
  EXPECT_EQ((400 - size.width) / 2 + 6, centred.image.left);
}

// Each case maps a set of command bits, inside or outside a popup, to the expected background,
// text kind, centring and press offset. Adding 0x400 to 0x201 changes the background from 1 to 2
// and turns on the offset. 0x11 centres the item only outside a popup.
TEST(ItemLayout, DrawStateOfTheCommandBits) {
  const struct {
    uint32_t flags;
    bool inPopup;
    int background, text;
    bool centred;
    int offset;
  } cases[] = {
      {0x1, false, 0, 1, false, 0},       {0x0, false, 0, 0, false, 0},
      {0x201, false, 1, 2, false, 0},     {0x601, false, 2, 2, false, 1},
      {0x801, false, 6, 1, false, 0},     {0x800, false, 7, 0, false, 0},
      {0x11, false, 0, 1, true, 0},       {0x11, true, 0, 1, false, 0},
  };
  for (const auto& c : cases) {
    ItemDrawState s = ItemDrawStateOf(c.flags, c.inPopup);
    EXPECT_EQ(c.background, s.background) << std::hex << c.flags;
    EXPECT_EQ(c.text, s.textKind) << std::hex << c.flags;
    EXPECT_EQ(c.centred, s.centred) << std::hex << c.flags;
    EXPECT_EQ(c.offset, s.pressOffset) << std::hex << c.flags;
  }
  // The 0x40 bit turns on bold.
  EXPECT_TRUE(ItemDrawStateOf(0x41, false).bold);
}

// The cases cover positive, negative, one-value and 1000-wide ranges. For each, the thumb at the
// lowest, middle and highest value must lie wholly on the 140-pixel track.
TEST(ValueItems, SliderStaysOnItsTrackForAnyRange) {
  const int left = 10, width = 140, height = 20;
  for (auto range : {std::pair<int, int>{0, 10}, {-50, 50}, {100, 100}, {5, 1005}, {-7, -3}}) {
    double step = SliderStep(width, height, range.first, range.second);
    ASSERT_GT(step, 0);
    for (int v : {range.first, (range.first + range.second) / 2, range.second}) {
      int thumb = SliderThumbLeft(left, v, range.first, step);
      EXPECT_GE(thumb, left) << range.first << ".." << range.second << " at " << v;
      EXPECT_LE(thumb + height, left + width) << range.first << ".." << range.second << " at " << v;
      // Dragging the thumb's centre gives its value back.
      int centre = thumb + height / 2;
      // The track leaves 140 - 20 = 120 pixels of travel. A value can only come back from a drag
      // when each value gets at least a pixel, so the 5..1005 range is skipped here.
      if (range.second - range.first <= width - height) {
        EXPECT_EQ(v, SliderDragValue(centre, left, height, step, range.first, range.second));
      }
    }
    // Drags far past either end clamp to the range's ends.
    EXPECT_EQ(range.first, SliderDragValue(-1000, left, height, step, range.first, range.second));
    EXPECT_EQ(range.second, SliderDragValue(5000, left, height, step, range.first, range.second));
  }
}

// dy is the upward movement (the pointer goes from 500 to 500 - dy). Each full 5 pixels is one
// step: 14 gives 2 steps (7), 15 gives 3 (8), 4 gives none, and -14 gives -2 (3). Large moves
// clamp to 1..50.
TEST(ValueItems, BrushSizeMovesFivePixelsAStep) {
  const struct {
    int start, dy, value;
  } cases[] = {{5, 14, 7}, {5, 15, 8}, {5, 4, 5}, {5, -14, 3}, {5, 400, 50}, {5, -400, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(c.value, BrushDragValue(c.start, 500, 500 - c.dy, 1, 50)) << c.dy;
}

// None of the grids divides evenly into the cells, so filling every pixel checks how the remainder
// is shared out. Top-left is cell 0 and bottom-right is cell 15. Top-right is 7 in the wide layout
// and 1 in the tall one, so the wide layout has 8 columns and the tall one has 2.
TEST(ValueItems, PaletteCellsCoverTheGridWithoutSeams) {
  for (bool tall : {false, true}) {
    for (RECT grid : {RECT{3, 4, 131, 28}, RECT{0, 0, 101, 25}, RECT{5, 5, 30, 128}}) {
      RECT cells[kPaletteCells];
      LayoutPaletteCells(grid, tall, cells);
      for (int y = grid.top; y < grid.bottom; ++y)
        for (int x = grid.left; x < grid.right; ++x)
          ASSERT_GE(PaletteCellAt(cells, x, y), 0) << x << "," << y << (tall ? " tall" : "");
      EXPECT_EQ(0, PaletteCellAt(cells, grid.left, grid.top));
      EXPECT_EQ(15, PaletteCellAt(cells, grid.right - 1, grid.bottom - 1));
      EXPECT_EQ(tall ? 1 : 7, PaletteCellAt(cells, grid.right - 1, grid.top));
    }
  }
}

// Each style gives the expected number of buttons, default button ID and Escape result. Adding
// 4096 moves the default to 7 only where there is a second button; 16 | 4096 keeps 1.
TEST(MessageBoxLayout, ButtonSetsDefaultsAndEscape) {
  const struct {
    unsigned style;
    int count, defaultId, escape;
  } cases[] = {
      {16, 1, 1, 1},          {32, 2, 1, 2},        {64, 2, 6, 0},        {128, 3, 6, 2},
      {64 | 4096, 2, 7, 0},   {32 | 1024, 2, 2, 2}, {16 | 4096, 1, 1, 1}, {273, 1, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.count, BoxButtonCount(c.style)) << c.style;
    EXPECT_EQ(c.defaultId, BoxDefaultButton(c.style)) << c.style;
    EXPECT_EQ(c.escape, BoxEscapeResult(c.style)) << c.style;
  }
}

TEST(MessageBoxLayout, TextLinesAndPlaces) {
  char text[32];
  // CRLF pairs become single LFs, and the blank line still counts, so four lines come back.
  EXPECT_EQ(4, PrepareBoxText("One\r\nTwo\n\nThree", text, sizeof(text)));
  EXPECT_STREQ("One\nTwo\n\nThree", text);
  int length = 0;
  EXPECT_EQ(0, strncmp("Three", BoxLine(text, 3, &length), 5));
  EXPECT_EQ(5, length);
  BoxLine(text, 2, &length);
  EXPECT_EQ(0, length);
  // However long, the whole text (a text too tall for the screen scrolls).
  std::string many(5000, 'x');
  many += "\r\nend";
  std::string shown(many.size() + 1, '-');
  // The buffer is one byte longer than the input, so the whole converted text fits; the 5000 x's
  // come back uncut.
  EXPECT_EQ(2, PrepareBoxText(many.c_str(), &shown[0], shown.size()));
  EXPECT_EQ(std::string(5000, 'x') + "\nend", shown.c_str());
  const int widths[] = {100, 700, 40};
  // The widest line (700) is capped at 320. With only the first width (100), the result is 100
  // plus 8.
  EXPECT_EQ(320, BoxTextWidth(widths, 3, 320));
  EXPECT_EQ(108, BoxTextWidth(widths, 1, 320));

  BoxTemplate t = {{15, 16, 48, 49}, 63, 20, 75, 23, 95, 10};
  const int one[] = {18};
  // A single line becomes a bold heading with no text. Its middle lines up with the icon's middle,
  // (16 + 49) / 2, and the buttons stay at the template's 95.
  BoxLayout b = LayoutMessageBox(t, one, 1, 200, 1, 900);
  EXPECT_FALSE(b.hasText);
  EXPECT_EQ((16 + 49) / 2, (b.heading.top + b.heading.bottom) / 2);
  EXPECT_EQ(95, b.buttonTop);
  const int twenty[] = {18, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15};
  // The first line becomes the heading and the other 19 lines, 15 pixels each, become the text.
  // The buttons sit below the heading top (20), plus 27, plus 285.
  b = LayoutMessageBox(t, twenty, 20, 200, 2, 900);
  EXPECT_TRUE(b.hasText);
  EXPECT_EQ(20, b.heading.top);
  EXPECT_EQ(19 * 15, b.text.bottom - b.text.top);
  EXPECT_EQ(20 + 27 + 19 * 15, b.buttonTop);
  EXPECT_EQ(b.buttonTop + 23 + 10, b.clientHeight);
  // Two 75-pixel buttons with a 7-pixel gap are centred across the client area.
  EXPECT_EQ((b.clientWidth - (2 * 75 + 7)) / 2, b.buttonsLeft);
  EXPECT_FALSE(b.scrolling);
  // Taller than the screen: the text scrolls in the room that is left.
  b = LayoutMessageBox(t, twenty, 20, 200, 2, 200);
  EXPECT_TRUE(b.scrolling);
  EXPECT_LE(b.clientHeight, 200);
}

// The first case is centred plainly: the reference's middle (300, 250) minus half of 200 by 100
// gives (200, 200). The second would start at x = 1140 but is clamped to 1280 - 200 = 1080. An
// off-monitor reference clamps to (0, 0). A window wider than the monitor starts at its left edge.
TEST(DialogGeometry, CentringKeepsTheWindowOnItsMonitor) {
  const RECT monitor = {0, 0, 1280, 1024};
  const struct {
    RECT rect, reference;
    LONG x, y;
  } cases[] = {
      {{0, 0, 200, 100}, {100, 100, 500, 400}, 200, 200},
      {{0, 0, 200, 100}, {1200, 900, 1280, 1024}, 1080, 912},
      {{0, 0, 200, 100}, {-300, -50, -100, 50}, 0, 0},
      {{0, 0, 2000, 100}, {100, 100, 500, 400}, 0, 200},  // wider than the monitor
  };
  for (const auto& c : cases) {
    POINT at = CenterRectOver(c.rect, c.reference, monitor);
    EXPECT_EQ(c.x, at.x);
    EXPECT_EQ(c.y, at.y);
  }
}

TEST(FileFilter, DefaultExtensionOfTheChosenFilter) {
  // The filter string is made of NUL-separated name and pattern pairs. The fourth pair's pattern
  // "name" has no dot.
  const char filters[] = "Bitmap\0*.bmp;*.dib\0Profiles\0*.BWP\0All files\0*.*\0Odd\0name\0";
  const struct {
    int index;
    const char* extension;
  } cases[] = {{0, "bmp"}, {1, "BWP"}, {2, ""}, {3, ""}, {4, ""}, {-1, ""}};
  for (const auto& c : cases) {
    // The buffer starts as "junk" so the test shows that every call overwrites it.
    char extension[16] = "junk";
    DefaultExtensionOfFilter(filters, c.index, extension, sizeof(extension));
    EXPECT_STREQ(c.extension, extension) << c.index;
  }
}

}  // namespace
