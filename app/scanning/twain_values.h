#pragma once
// The client's own form of a capability value and its exchange with the
// standard's containers, the scan frame as TW_FIX32, and the mapping of a
// profile's brightness or contrast change onto the range a source reports.
// Portable: the containers are plain bytes here.
#include <cstddef>
#include <cstdint>

#include "app/scanning/twain_defs.h"

constexpr int kTwainCapItems = 18;

// Values are 16 bits wide; a TW_FIX32 item keeps its whole part.
struct TwainCapValue {
  uint16_t wConType;  // TWON_ENUMERATION, TWON_ONEVALUE or TWON_RANGE
  int16_t iOneValue;
  int16_t aItems[kTwainCapItems];
  uint16_t wCount;
  uint16_t wCurrent;
  uint16_t wDefault;
  int16_t iMin, iMax, iStep, iCurrentValue, iDefaultValue;
};

// The item type the client uses for a capability (TWTY_UINT16 for one it
// does not know).
uint16_t TwainItemType(uint16_t cap);

// Reads a container of type conType from size bytes, by the item type it
// names itself: at most kTwainCapItems items, the indices clamped into them.
// False for another container, an item type the client cannot hold, or a
// container longer than size.
bool ReadTwainContainer(uint16_t conType, const void* data, size_t size, TwainCapValue* value);
// Bytes of the container the value makes with itemType; 0 when its
// container type is none of the three.
size_t TwainContainerSize(const TwainCapValue& value, uint16_t itemType);
// Writes that container into out (size bytes, zeroed by the caller); a
// TW_FIX32 item gets the whole part and a zero fraction. False when it does
// not fit.
bool WriteTwainContainer(const TwainCapValue& value, uint16_t itemType, void* out, size_t size);

inline TwainCapValue TwainOneValue(int16_t v) {
  TwainCapValue value = {};
  value.wConType = TWON_ONEVALUE;
  value.iOneValue = v;
  return value;
}

// The frame in thousandths of the current unit (left, top, right, bottom)
// as TW_FIX32: whole = value / 1000, fraction = the rest x 65536 / 1000
// rounded. False, and nothing to send, when a value is negative, right <=
// left, bottom <= top, or a value passes 32,767 units.
bool MakeTwainFrame(const int32_t thousandths[4], TW_FRAME* frame);
// The profile's scan frame in thousandths of an inch (centimetres x 1000 /
// 2.54, truncated): area 0 the size from the top-left corner, 1 the frame.
// False when a value is not a number or too large to send.
bool ProfileFrameThousandths(int area, float width, float height, const float frame[4],
                             int32_t thousandths[4]);

// The one value to send for a change of -100..100 over the range the source
// answered: -100 its minimum, 0 its middle, 100 its maximum. False, nothing
// to send, for a change of 0 or an answer that is not a range.
bool MapChangeToRange(const TwainCapValue& answer, int change, TwainCapValue* send);
