// The hotkey field's portable rules: a word's name, the word the key list's
// OK makes, and the list item's column arithmetic.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "framework/base/key_names.h"
#include "framework/ui/hotkey_names.h"
#include "framework/ui/list_columns.h"

namespace {

TEST(HotkeyRules, NamesJoinTheModifiersInTheirOrder) {
  // Names as Wine's layout gives them, Print Screen's under the keypad's.
  const struct { unsigned key; const char* local; } names[] = {
      {17, "Control"}, {16, "Shift"}, {18, "Alt"}, {91, "Super_L"}, {'P', "P"},
      {44, "KP_Multiply"}, {123, "F12"}};
  for (const auto& n : names) snprintf(gaKeyNames[n.key].szLocal, 32, "%s", n.local);
  gaKeyNames[unsigned('P')].szChar[0] = 'P';
  const struct { uint16_t hotkey; const char* name; } cases[] = {
      {0x0650, "Control + Shift + P"},
      {0x0F50, "Control + Shift + Alt + Super_L + P"},
      {0x002C, "Print Screen"},
      {0x012C, "Alt + Print Screen"},
      {0x007B, "F12"},
      {0x0200, "Control + "},  // Ctrl with Backspace: key 0 has no name
      {0x00FF, ""},            // beyond the table
      {0x0013, "VK_PAUSE"},    // no character, no layout name
  };
  for (const auto& c : cases) {
    char out[260];
    FormatHotkeyName(c.hotkey, out, sizeof(out));
    EXPECT_STREQ(c.name, out) << std::hex << c.hotkey;
    EXPECT_STREQ(c.name, GetHotkeyName(c.hotkey));
  }
  char small[8];
  FormatHotkeyName(0x0650, small, sizeof(small));
  EXPECT_STREQ("Control", small);  // cut, still terminated
}

TEST(HotkeyRules, TheKeyListsChoiceMakesOneWord) {
  const struct {
    unsigned boxes;
    std::vector<uint8_t> keys;
    uint16_t hotkey;
  } cases[] = {
      {0, {}, 0},
      {kHotkeyCtrl, {}, 0},
      {kHotkeyCtrl | kHotkeyShift, {'P'}, 0x0650},
      {kHotkeyCtrl, {17, 'A'}, 0x0241},          // Ctrl's row beside A: the box counts
      {0, {'A', 'B', 17}, 0x0042},               // the last other key
      {0, {164, 17}, 0x02A4},                    // left Alt with Ctrl
      {kHotkeyAlt | kHotkeyCtrl, {164, 17}, 0x02A4},  // the key's own box is taken out
      {0, {91, 160, 18, 162}, 0x075B},           // Win with Shift, Alt, Ctrl
      {0, {161, 163}, 0x02A1},                   // right Shift with right Ctrl
      {kHotkeyShift, {17}, 0x0411},              // Ctrl alone keeps the boxes
      {0, {16, 160}, 0x0010},                    // the first Shift key counts
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.hotkey, BuildHotkey(c.boxes, c.keys.data(), int(c.keys.size())))
        << std::hex << c.hotkey;
  std::vector<uint8_t> many(20, 'A');
  many[17] = 'Z';  // beyond the 16 rows read
  EXPECT_EQ(0x0041, BuildHotkey(0, many.data(), int(many.size())));
}

TEST(HotkeyRules, ColumnsRoundToTheNearestPixelAndLoseNone) {
  const struct {
    std::vector<double> fractions;
    int32_t width;
    std::vector<int32_t> lefts, widths;
  } cases[] = {
      {{0.5, 0.3, 0.2}, 400, {0, 200, 320}, {200, 120, 80}},
      {{1 / 3.0, 1 / 3.0, 1 / 3.0}, 100, {0, 33, 67}, {33, 34, 33}},
      {{0.08, 0.2, 0.24, 0.24, 0.24}, 399, {0, 32, 112, 207, 303}, {32, 80, 95, 96, 96}},
      {{0.5, 0.5}, 0, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> lefts(c.fractions.size()), widths(c.fractions.size());
    const int32_t total = LayoutListColumns(c.fractions.data(), int(c.fractions.size()), c.width,
                                            lefts.data(), widths.data());
    EXPECT_EQ(c.lefts, lefts) << c.width;
    EXPECT_EQ(c.widths, widths) << c.width;
    EXPECT_EQ(c.width, total);
  }
  // A column dragged to 151 pixels keeps them; the next keeps its width.
  const double dragged[] = {151 / 400.0, 0.3, 0.2};
  int32_t lefts[3], widths[3];
  LayoutListColumns(dragged, 3, 400, lefts, widths);
  EXPECT_EQ(151, widths[0]);
  EXPECT_EQ(120, widths[1]);
  EXPECT_EQ(0, ClampListScroll(-5, 500, 400));
  EXPECT_EQ(100, ClampListScroll(250, 500, 400));
  EXPECT_EQ(0, ClampListScroll(30, 300, 400));
}

}  // namespace
