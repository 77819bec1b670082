// The options dialog's rules that need no window: walking the present pages
// (wrapping round to the remembered page), where rows hang in the tree when
// a record lacks a row above, the steps a source or output switches, the
// save page's extensions and the print cells of both position modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/options/options_pages.h"
#include "app/options/page_rules.h"

namespace {

constexpr uint32_t Bits(std::initializer_list<int> bits) {
  uint32_t mask = 0;
  for (int bit : bits) mask |= 1u << bit;
  return mask;
}

TEST(OptionsRules, PresentPagesWrapRoundAndStepBothWays) {
  struct Case {
    uint32_t mask;
    int start, first, next, previous;
  } const cases[] = {
      {0x100887, 0, 0, 1, -1},      // the template: Source, Capture ...
      {0x100887, 3, 7, 11, 2},      // a remembered page the profile lacks
      {0x100887, 20, 20, -1, 11},   // the last page: nothing after it
      {Bits({2, 5}), 6, 2, 5, -1},  // nothing at or after 6: round to 2
      {0, 4, -1, -1, -1},
  };
  const int count = CountOptionsPages(kProfilePageSet);
  for (const Case& c : cases) {
    const int first = FirstPresentPage(c.mask, count, c.start);
    EXPECT_EQ(c.first, first) << std::hex << c.mask << " from " << c.start;
    if (first < 0) continue;
    EXPECT_EQ(c.next, NextPresentPage(c.mask, count, first)) << std::hex << c.mask;
    EXPECT_EQ(c.previous, PreviousPresentPage(c.mask, count, first)) << std::hex << c.mask;
  }
  EXPECT_EQ(21, count);
  EXPECT_EQ(13, CountOptionsPages(kProgramPageSet));
  EXPECT_EQ(3, CountOptionsPages(kPrintPageSet));
  EXPECT_EQ(2, CountOptionsPages(kTwainPageSet));
}

TEST(OptionsRules, TreeRowsHangUnderTheLevelAboveElseTheRoot) {
  struct Case {
    uint32_t mask;
    int row, parent;
  } const cases[] = {
      {0x1FFFFF, 1, 0},           {0x1FFFFF, 16, 15},    {0x1FFFFF, 17, 15}, {0x1FFFFF, 12, 11},
      {0x1FFFFF, 11, -1},         {Bits({1, 2}), 1, -1},  // no Image Source: under the root
      {Bits({11, 16}), 16, -1},                           // Print Options without Printer
      {Bits({0, 1, 7, 8}), 8, 7},
  };
  const OptionsPage* pages = GetOptionsPages(kProfilePageSet);
  for (const Case& c : cases) {
    int parents[kMaxOptionsPages];
    FindTreeParents(pages, CountOptionsPages(kProfilePageSet), c.mask, parents);
    EXPECT_EQ(c.parent, parents[c.row]) << std::hex << c.mask << " row " << std::dec << c.row;
  }
}

TEST(OptionsRules, SourcesAndOutputsSwitchTheirSteps) {
  const uint32_t all = Bits({0, 1, 2, 3, 4, 5, 6, 7, 20});
  EXPECT_EQ(Bits({0, 3, 7, 20}), ApplySourceChoice(all, kSourceOpen));
  EXPECT_EQ(Bits({0, 5, 6, 7, 20}), ApplySourceChoice(all, kSourceScan));
  EXPECT_EQ(Bits({0, 7, 20}), ApplySourceChoice(all, kSourceCurrent));
  EXPECT_EQ(kSourceCapture, SourceChoiceOf(all));
  EXPECT_EQ(kSourcePaste, SourceChoiceOf(Bits({4})));
  EXPECT_EQ(kSourceCurrent, SourceChoiceOf(Bits({0, 20})));
  EXPECT_EQ(Bits({15, 16, 17}), OutputBoxBits(3));
  EXPECT_EQ(0u, OutputBoxBits(6));
}

TEST(OptionsRules, SaveExtensionsFollowTheType) {
  struct Case {
    const char* name;
    int type;           // what the name chooses
    int chosen;         // a type chosen afterwards
    const char* after;  // the renamed file, or null: unchanged
  } const cases[] = {
      {"shot_%N.bmp", 0, 3, "shot_%N.png"},
      {"a.JPEG", 2, 4, "a.tif"},
      {"b.Tiff", 4, 5, "b.opt"},
      {"c.opt", 5, 1, "c.gif"},
      {"noext", -1, 2, nullptr},
      {"d.txt", -1, 0, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.type, SaveTypeOfName(c.name)) << c.name;
    char name[32];
    snprintf(name, sizeof(name), "%s", c.name);
    EXPECT_EQ(c.after != nullptr, ReplaceSaveExtension(name, sizeof(name), c.chosen)) << c.name;
    EXPECT_STREQ(c.after ? c.after : c.name, name);
  }
  char tight[8] = "abc.bm";  // no known extension
  EXPECT_FALSE(ReplaceSaveExtension(tight, sizeof(tight), 3));
  char full[7] = "ab.gif";  // ".jpeg" would not fit, ".jpg" does
  EXPECT_TRUE(ReplaceSaveExtension(full, sizeof(full), 2));
  EXPECT_STREQ("ab.jpg", full);
}

TEST(OptionsRules, PrintCellsOfBothModes) {
  uint16_t positions[2] = {1, 1};
  ClickPrintCell(0, 4, positions);  // Constant: one cell
  ClickPrintCell(0, 8, positions);
  EXPECT_EQ(0x100, positions[0]);
  ClickPrintCell(1, 4, positions);  // Collect: cells toggle
  ClickPrintCell(1, 8, positions);
  ClickPrintCell(1, 0, positions);
  EXPECT_EQ(0x110, positions[1]);
  EXPECT_EQ(0x100, ShownPrintCells(0, positions));
  EXPECT_EQ(0x110, ShownPrintCells(1, positions));
  ClickPrintCell(1, 9, positions);  // beyond the grid: nothing
  EXPECT_EQ(0x110, positions[1]);
  EXPECT_TRUE(PrintSizeMissing(2, 0, 0));
  EXPECT_FALSE(PrintSizeMissing(2, 3.5, 0));
  EXPECT_FALSE(PrintSizeMissing(3, 0, 0));
}

}  // namespace
