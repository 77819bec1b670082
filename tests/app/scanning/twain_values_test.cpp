// The client's values against the bytes of the standard's containers,
// written out here by hand, the frame's TW_FIX32 arithmetic and the
// brightness and contrast mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/scanning/twain_values.h"

namespace {

std::vector<uint8_t> Le(std::initializer_list<int64_t> fields, int bytes) {
  std::vector<uint8_t> out;
  for (int64_t f : fields)
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(uint64_t(f) >> (8 * i)));
  return out;
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TwainCapValue Range(int16_t lo, int16_t hi, int16_t step, int16_t def, int16_t cur) {
  TwainCapValue v = {};
  v.wConType = TWON_RANGE;
  v.iMin = lo, v.iMax = hi, v.iStep = step, v.iDefaultValue = def, v.iCurrentValue = cur;
  return v;
}

TwainCapValue Enum(std::initializer_list<int16_t> items, uint16_t current, uint16_t def) {
  TwainCapValue v = {};
  v.wConType = TWON_ENUMERATION;
  for (int16_t item : items) v.aItems[v.wCount++] = item;
  v.wCurrent = current, v.wDefault = def;
  return v;
}

bool Same(const TwainCapValue& a, const TwainCapValue& b) {
  return memcmp(&a, &b, sizeof a) == 0;
}

// Both directions: the value makes exactly these bytes, and the bytes read
// back as the value.
TEST(TwainValues, ContainersOfEachKindAndItemTypeBothWays) {
  struct Row {
    const char* what;
    TwainCapValue value;
    uint16_t itemType;
    std::vector<uint8_t> bytes;
  };
  const Row rows[] = {
      {"one INT16 -1", TwainOneValue(-1), TWTY_INT16, Cat({Le({1}, 2), Le({-1}, 4)})},
      {"one UINT16 300", TwainOneValue(300), TWTY_UINT16, Cat({Le({4}, 2), Le({300}, 4)})},
      {"one FIX32 300", TwainOneValue(300), TWTY_FIX32, Cat({Le({7}, 2), Le({300}, 4)})},
      {"one FIX32 -2", TwainOneValue(-2), TWTY_FIX32, Cat({Le({7}, 2), Le({0xFFFE}, 4)})},
      {"one BOOL", TwainOneValue(1), TWTY_BOOL, Cat({Le({6}, 2), Le({1}, 4)})},
      {"one INT32", TwainOneValue(-7), TWTY_INT32, Cat({Le({2}, 2), Le({-7}, 4)})},
      {"one UINT8", TwainOneValue(200), TWTY_UINT8, Cat({Le({3}, 2), Le({200}, 4)})},
      {"range FIX32", Range(-1000, 1000, 1, 0, 50), TWTY_FIX32,
       Cat({Le({7}, 2), Le({0xFC18, 1000, 1, 0, 50}, 4)})},
      {"range INT16", Range(-5, 5, 1, -1, 2), TWTY_INT16,
       Cat({Le({1}, 2), Le({-5, 5, 1, -1, 2}, 4)})},
      {"enumeration UINT16", Enum({0, 1, 2}, 1, 0), TWTY_UINT16,
       Cat({Le({4}, 2), Le({3, 1, 0}, 4), Le({0, 1, 2}, 2)})},
      {"enumeration FIX32", Enum({75, 150, 300, 600}, 2, 1), TWTY_FIX32,
       Cat({Le({7}, 2), Le({4, 2, 1}, 4), Le({75, 150, 300, 600}, 4)})},
      {"enumeration INT8", Enum({-5, 7}, 0, 1), TWTY_INT8,
       Cat({Le({0}, 2), Le({2, 0, 1}, 4), Le({-5, 7}, 1)})},
      {"enumeration UINT32", Enum({9, 70}, 1, 1), TWTY_UINT32,
       Cat({Le({5}, 2), Le({2, 1, 1}, 4), Le({9, 70}, 4)})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const uint16_t conType = row.value.wConType;
    ASSERT_EQ(TwainContainerSize(row.value, row.itemType), row.bytes.size());
    std::vector<uint8_t> written(row.bytes.size(), 0);
    ASSERT_TRUE(WriteTwainContainer(row.value, row.itemType, written.data(), written.size()));
    EXPECT_EQ(written, row.bytes);
    EXPECT_FALSE(WriteTwainContainer(row.value, row.itemType, written.data(), written.size() - 1));
    TwainCapValue read;
    ASSERT_TRUE(ReadTwainContainer(conType, row.bytes.data(), row.bytes.size(), &read));
    EXPECT_TRUE(Same(read, row.value));
  }
}

// What a source may send: more items than the client keeps, indices past
// them, fewer bytes than it claims, fractions, types a 16-bit value cannot
// hold.
TEST(TwainValues, ContainersFromASourceAreReadWithinTheirBlock) {
  std::vector<int64_t> items;
  for (int i = 0; i < 25; ++i) items.push_back(i * 10);
  std::vector<uint8_t> full = Cat({Le({7}, 2), Le({25, 20, 24}, 4)});
  for (int64_t item : items) {
    const std::vector<uint8_t> b = Le({item}, 4);
    full.insert(full.end(), b.begin(), b.end());
  }
  TwainCapValue v;
  ASSERT_TRUE(ReadTwainContainer(TWON_ENUMERATION, full.data(), full.size(), &v));
  EXPECT_EQ(v.wCount, 18);
  EXPECT_EQ(v.aItems[17], 170);
  EXPECT_EQ(v.wCurrent, 17) << "index 20 points past the 18 kept";
  EXPECT_EQ(v.wDefault, 17);

  // Claims 25 items, holds 3.
  ASSERT_TRUE(ReadTwainContainer(TWON_ENUMERATION, full.data(), 14 + 3 * 4, &v));
  EXPECT_EQ(v.wCount, 3);
  EXPECT_EQ(v.wCurrent, 2);

  const std::vector<uint8_t> fraction = Cat({Le({7}, 2), Le({0x80000002}, 4)});
  ASSERT_TRUE(ReadTwainContainer(TWON_ONEVALUE, fraction.data(), fraction.size(), &v));
  EXPECT_EQ(v.iOneValue, 2) << "the whole part of 2.5";

  const std::vector<uint8_t> str32 = Cat({Le({9}, 2), Le({0}, 4)});
  EXPECT_FALSE(ReadTwainContainer(TWON_ONEVALUE, str32.data(), str32.size(), &v));
  const std::vector<uint8_t> one = Cat({Le({4}, 2), Le({1}, 4)});
  EXPECT_FALSE(ReadTwainContainer(TWON_ONEVALUE, one.data(), one.size() - 1, &v));
  EXPECT_FALSE(ReadTwainContainer(3, one.data(), one.size(), &v)) << "an array";
  EXPECT_FALSE(ReadTwainContainer(TWON_RANGE, one.data(), one.size(), &v));

  EXPECT_EQ(TwainItemType(ICAP_BRIGHTNESS), TWTY_FIX32);
  EXPECT_EQ(TwainItemType(CAP_FEEDERLOADED), TWTY_BOOL);
  EXPECT_EQ(TwainItemType(0x7777), TWTY_UINT16);
}

TEST(TwainValues, FramesInThousandthsBecomeFix32WithinTheirLimits) {
  struct Row {
    int32_t in[4];
    bool sent;
    TW_FIX32 out[4];
  };
  const Row rows[] = {
      {{0, 0, 8267, 11692}, true, {{0, 0}, {0, 0}, {8, 17498}, {11, 45351}}},
      {{1500, 250, 2999, 1001}, true, {{1, 32768}, {0, 16384}, {2, 65470}, {1, 66}}},
      {{0, 0, 32767999, 1}, true, {{0, 0}, {0, 0}, {32767, 65470}, {0, 66}}},
      {{0, 0, 32768000, 1000}, false, {}},
      {{-1, 0, 1000, 1000}, false, {}},
      {{500, 0, 500, 1000}, false, {}},
      {{0, 900, 1000, 800}, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in[2]);
    TW_FRAME frame = {};
    ASSERT_EQ(MakeTwainFrame(row.in, &frame), row.sent);
    if (!row.sent) continue;
    const TW_FIX32 got[4] = {frame.Left, frame.Top, frame.Right, frame.Bottom};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(got[i].Whole, row.out[i].Whole) << i;
      EXPECT_EQ(got[i].Frac, row.out[i].Frac) << i;
    }
  }

  const float frame[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  int32_t t[4];
  ASSERT_TRUE(ProfileFrameThousandths(0, 21.0f, 29.7f, frame, t));
  EXPECT_EQ((std::vector<int32_t>{t[0], t[1], t[2], t[3]}), (std::vector<int32_t>{0, 0, 8267, 11692}));
  ASSERT_TRUE(ProfileFrameThousandths(1, 21.0f, 29.7f, frame, t));
  EXPECT_EQ((std::vector<int32_t>{t[0], t[1], t[2], t[3]}),
            (std::vector<int32_t>{393, 787, 1181, 1574}));
  // The template's "whole page" (-1) is a frame that is never sent.
  ASSERT_TRUE(ProfileFrameThousandths(0, -1.0f, -1.0f, frame, t));
  TW_FRAME unused;
  EXPECT_FALSE(MakeTwainFrame(t, &unused));
  EXPECT_FALSE(ProfileFrameThousandths(0, NAN, 1.0f, frame, t));
  EXPECT_FALSE(ProfileFrameThousandths(0, 1e30f, 1.0f, frame, t));
}

TEST(TwainValues, ChangesMapOntoTheRangeOnlyFromARange) {
  struct Row {
    TwainCapValue answer;
    int change;
    bool sent;
    int16_t value;
  };
  const Row rows[] = {
      {Range(-1000, 1000, 1, 0, 0), -100, true, -1000},
      {Range(-1000, 1000, 1, 0, 0), 50, true, 500},
      {Range(-1000, 1000, 1, 0, 0), 100, true, 1000},
      {Range(-1000, 1000, 1, 0, 0), 0, false, 0},
      {Range(0, 255, 1, 128, 128), 50, true, 191},
      {Range(0, 255, 1, 128, 128), -99, true, 1},
      {TwainOneValue(20), 50, false, 0},
      {Enum({-100, 0, 100}, 1, 1), 50, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    TwainCapValue send = {};
    ASSERT_EQ(MapChangeToRange(row.answer, row.change, &send), row.sent);
    if (!row.sent) continue;
    EXPECT_EQ(send.wConType, TWON_ONEVALUE);
    EXPECT_EQ(send.iOneValue, row.value);
  }
}

}  // namespace
