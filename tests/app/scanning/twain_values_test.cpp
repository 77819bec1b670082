// The client's values against the standard's container bytes, written out
// here by hand, the frame's TW_FIX32 arithmetic and the brightness mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/scanning/twain_values.h"

namespace {

// Little-endian fields of one width each, one part after another.
std::vector<uint8_t> Le(std::initializer_list<std::pair<std::vector<int64_t>, int>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts)
    for (int64_t f : part.first)
      for (int i = 0; i < part.second; ++i) out.push_back(uint8_t(uint64_t(f) >> (8 * i)));
  return out;
}

TwainCapValue Range(int16_t lo, int16_t hi) {
  // Zero-initialised because the round trip below compares whole structs with memcmp, so every
  // field a container does not carry must be zero on both sides.
  TwainCapValue v = {};
  v.wConType = TWON_RANGE;
  // The default stays 0 from the zero fill, so step, default and current are the last three 4-byte
  // fields of the range row below.
  v.iMin = lo, v.iMax = hi, v.iStep = 1, v.iCurrentValue = 50;
  return v;
}

TwainCapValue Enum(std::initializer_list<int16_t> items, uint16_t current) {
  TwainCapValue v = {};
  v.wConType = TWON_ENUMERATION;
  for (int16_t item : items) v.aItems[v.wCount++] = item;
  // wCurrent is an index into aItems, not a value: Enum({9, 70}, 0) makes 9 current.
  v.wCurrent = current;
  return v;
}

// Each container kind and item type both ways: the value makes exactly
// these bytes, and the bytes read back as the value.
TEST(TwainValues, ContainersOfEachItemTypeBothWays) {
  struct Row {
    TwainCapValue value;
    uint16_t itemType;
    std::vector<uint8_t> bytes;
  };
  // Each row opens with the 2-byte TWAIN item type. A one-value then holds one 4-byte item, a
  // range holds five 4-byte fields, and an enumeration holds its count, current index and default
  // index before items of the type's own width. A FIX32 whole of -2 lands in the low two bytes as
  // 0xFFFE, with a zero fraction above it.
  const Row rows[] = {
      {TwainOneValue(-1), TWTY_INT16, Le({{{1}, 2}, {{-1}, 4}})},
      {TwainOneValue(300), TWTY_UINT16, Le({{{4}, 2}, {{300}, 4}})},
      {TwainOneValue(-2), TWTY_FIX32, Le({{{7}, 2}, {{0xFFFE}, 4}})},
      {TwainOneValue(1), TWTY_BOOL, Le({{{6}, 2}, {{1}, 4}})},
      {TwainOneValue(-7), TWTY_INT32, Le({{{2}, 2}, {{-7}, 4}})},
      {TwainOneValue(200), TWTY_UINT8, Le({{{3}, 2}, {{200}, 4}})},
      {Range(-1000, 1000), TWTY_FIX32, Le({{{7}, 2}, {{0xFC18, 1000, 1, 0, 50}, 4}})},
      {Enum({0, 1, 2}, 1), TWTY_UINT16, Le({{{4}, 2}, {{3, 1, 0}, 4}, {{0, 1, 2}, 2}})},
      {Enum({-5, 7}, 1), TWTY_INT8, Le({{{0}, 2}, {{2, 1, 0}, 4}, {{-5, 7}, 1}})},
      {Enum({9, 70}, 0), TWTY_UINT32, Le({{{5}, 2}, {{2, 0, 0}, 4}, {{9, 70}, 4}})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(&row - rows);
    // The size is header plus items: three UINT16 items give 2 + 3 * 4 + 3 * 2 = 20 bytes.
    ASSERT_EQ(TwainContainerSize(row.value, row.itemType), row.bytes.size());
    std::vector<uint8_t> written(row.bytes.size(), 0);
    ASSERT_TRUE(WriteTwainContainer(row.value, row.itemType, written.data(), written.size()));
    EXPECT_EQ(written, row.bytes);
    // A buffer one byte too small must be refused.
    EXPECT_FALSE(WriteTwainContainer(row.value, row.itemType, written.data(), written.size() - 1));
    TwainCapValue read;
    ASSERT_TRUE(ReadTwainContainer(row.value.wConType, row.bytes.data(), row.bytes.size(), &read));
    EXPECT_EQ(0, memcmp(&read, &row.value, sizeof read));
  }
  // A source's block holds fewer items than it claims, its index points past
  // them; strings are no value of the client's.
  const std::vector<uint8_t> claims25 = Le({{{7}, 2}, {{25, 20, 0}, 4}, {{10, 20, 30}, 4}});
  TwainCapValue v;
  ASSERT_TRUE(ReadTwainContainer(TWON_ENUMERATION, claims25.data(), claims25.size(), &v));
  // 26 bytes less the 14-byte enumeration header leave room for three FIX32 items, so the count
  // follows the bytes and not the claimed 25.
  EXPECT_EQ(3, v.wCount);
  // The current index 20 lies past the three items and is read as 2, the last one.
  EXPECT_EQ(2, v.wCurrent);
  const std::vector<uint8_t> str32 = Le({{{9}, 2}, {{0}, 4}});
  EXPECT_FALSE(ReadTwainContainer(TWON_ONEVALUE, str32.data(), str32.size(), &v));
}

TEST(TwainValues, FramesBecomeFix32WithinTheirLimits) {
  struct Row {
    int32_t in[4];
    bool sent;
    int out[8];  // whole and fraction of left, top, right, bottom
  };
  // Inputs are divided by 1000 into a whole and a rounded 1/65536 fraction: 11692 gives 11 and
  // 0.692 * 65536 = 45350.9, so 45351, while 1001 gives 65.5, so 66. A whole of 32768 no longer
  // fits TW_FIX32, and a negative edge, a zero width or a top past its bottom are refused.
  const Row rows[] = {
      {{0, 0, 8267, 11692}, true, {0, 0, 0, 0, 8, 17498, 11, 45351}},
      {{1500, 250, 2999, 1001}, true, {1, 32768, 0, 16384, 2, 65470, 1, 66}},
      {{0, 0, 32767999, 1}, true, {0, 0, 0, 0, 32767, 65470, 0, 66}},
      {{0, 0, 32768000, 1000}, false, {}},
      {{-1, 0, 1000, 1000}, false, {}},
      {{500, 0, 500, 1000}, false, {}},
      {{0, 900, 1000, 800}, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(&row - rows);
    TW_FRAME f = {};
    ASSERT_EQ(MakeTwainFrame(row.in, &f), row.sent);
    if (row.sent) {
      EXPECT_EQ((std::vector<int>(row.out, row.out + 8)),
                (std::vector<int>{f.Left.Whole, f.Left.Frac, f.Top.Whole, f.Top.Frac, f.Right.Whole,
                                  f.Right.Frac, f.Bottom.Whole, f.Bottom.Frac}));
    }
  }
  const float frame[4] = {1, 2, 3, 4};
  int32_t t[4];
  ASSERT_TRUE(ProfileFrameThousandths(1, 21.0f, 29.7f, frame, t));
  // With these arguments the expected values are each frame value times 1000 / 2.54, cut toward
  // zero: 4 gives 1574.8, expected 1574.
  EXPECT_EQ((std::vector<int32_t>{393, 787, 1181, 1574}), std::vector<int32_t>(t, t + 4));
  EXPECT_FALSE(ProfileFrameThousandths(0, NAN, 1, frame, t));
  EXPECT_FALSE(ProfileFrameThousandths(0, 1e30f, 1, frame, t));
}

TEST(TwainValues, ChangesMapOntoARangeOnly) {
  struct Row {
    TwainCapValue answer;
    int change;
    bool sent;
    int16_t value;
  };
  // The expected values put a change of -100 to 100 onto the range from its middle: for 0..255,
  // 127.5 + 0.5 * 127.5 = 191.25, sent as 191. A change of 0, a one-value or an enumeration sends
  // nothing.
  const Row rows[] = {
      {Range(-1000, 1000), -100, true, -1000}, {Range(-1000, 1000), 50, true, 500},
      {Range(-1000, 1000), 100, true, 1000},   {Range(-1000, 1000), 0, false, 0},
      {Range(0, 255), 50, true, 191},          {TwainOneValue(20), 50, false, 0},
      {Enum({-100, 0, 100}, 1), 50, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(&row - rows);
    TwainCapValue send = {};
    ASSERT_EQ(MapChangeToRange(row.answer, row.change, &send), row.sent);
    if (row.sent) {
      EXPECT_EQ(TWON_ONEVALUE, send.wConType);
      EXPECT_EQ(row.value, send.iOneValue);
    }
  }
}

}  // namespace
