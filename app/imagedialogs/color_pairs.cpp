/*
 * Edits the colour pairs that a profile keeps in two parallel arrays with a count, and converts a
 * pair to and from its packed COLORREF form. Every edit first clamps the stored count to 16, so an
 * oversized count in the record never indexes past the arrays.
 */
#include "app/imagedialogs/color_pairs.h"

int32_t ColorPairCount(const ProfileRecord& profile) {
  return profile.iICNumRCol > kColorPairs ? kColorPairs : profile.iICNumRCol;
}

bool AddColorPair(ProfileRecord* profile, const ColorEntry& oldColor, const ColorEntry& newColor) {
  const int32_t count = ColorPairCount(*profile);
  if (count >= kColorPairs) return false;
  profile->rgbICCol1[count] = oldColor;
  profile->rgbICCol2[count] = newColor;
  profile->iICNumRCol = uint8_t(count + 1);
  return true;
}

bool SetColorPair(ProfileRecord* profile, int32_t index, const ColorEntry& oldColor,
                  const ColorEntry& newColor) {
  if (index < 0 || index >= ColorPairCount(*profile)) return false;
  profile->rgbICCol1[index] = oldColor;
  profile->rgbICCol2[index] = newColor;
  return true;
}

// Example: with count 3 and selected 5, index is 2, nothing moves, the count becomes 2 and 1 is
// returned. With selected 0 of 3, pairs 1 and 2 move up and 0 is returned. With one pair, -1 is
// returned.
int32_t DeleteColorPair(ProfileRecord* profile, int32_t selected) {
  const int32_t count = ColorPairCount(*profile);
  if (selected < 0 || count == 0) return selected;
  const int32_t index = selected < count ? selected : count - 1;
  for (int32_t i = index; i + 1 < count; ++i) {
    profile->rgbICCol1[i] = profile->rgbICCol1[i + 1];
    profile->rgbICCol2[i] = profile->rgbICCol2[i + 1];
  }
  profile->iICNumRCol = uint8_t(count - 1);
  return index < count - 1 ? index : count - 2;
}

WorkingPair PairToWorking(const ColorEntry& oldColor, const ColorEntry& newColor) {
  WorkingPair pair;
  pair.oldColor = uint32_t(oldColor.r) | uint32_t(oldColor.g) << 8 | uint32_t(oldColor.b) << 16 |
                  uint32_t(oldColor.f ? 1 : 0) << 24;
  pair.newColor = uint32_t(newColor.r) | uint32_t(newColor.g) << 8 | uint32_t(newColor.b) << 16;
  return pair;
}

void WorkingToPair(const WorkingPair& pair, ColorEntry* oldColor, ColorEntry* newColor) {
  *oldColor = ColorEntry{uint8_t(pair.oldColor), uint8_t(pair.oldColor >> 8),
                         uint8_t(pair.oldColor >> 16), uint8_t(pair.oldColor >> 24 ? 1 : 0)};
  *newColor = ColorEntry{uint8_t(pair.newColor), uint8_t(pair.newColor >> 8),
                         uint8_t(pair.newColor >> 16), newColor->f};
}

int32_t ColorComponent(uint32_t colorRef, int component) {
  return int32_t((colorRef >> (8 * component)) & 0xFF);
}

uint32_t WithColorComponent(uint32_t colorRef, int component, int32_t value) {
  // Example: WithColorComponent(0x00112233, 1, 300) clamps 300 to 255 and gives 0x0011FF33.
  if (value < 0) value = 0;
  if (value > 255) value = 255;
  const int shift = 8 * component;
  return (colorRef & ~(0xFFu << shift)) | uint32_t(value) << shift;
}
