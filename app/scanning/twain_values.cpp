/*
 * Converts between the client's TwainCapValue and the bytes of the one-value, range and
 * enumeration containers, and derives the values an acquisition sends. Containers are read and
 * written byte by byte, little-endian, at fixed offsets rather than through the packed structures;
 * every item narrows to 16 bits on reading and widens to its type's word on writing. TwainItemType
 * chooses the type a write uses, TwainContainerSize tells a caller how much to allocate, and the
 * frame and range helpers turn profile values into a TW_FRAME or a one-value to send.
 */
#include "app/scanning/twain_values.h"

#include <cmath>
#include <cstring>

namespace {

struct CapItemType {
  uint16_t cap;
  uint16_t type;
};

// The item type written for each capability the client sets; any capability not listed is written
// as TWTY_UINT16.
const CapItemType kCapItemTypes[] = {
    {ICAP_PIXELTYPE, TWTY_UINT16},    {ICAP_UNITS, TWTY_UINT16},
    {ICAP_XRESOLUTION, TWTY_FIX32},   {ICAP_YRESOLUTION, TWTY_FIX32},
    {ICAP_BRIGHTNESS, TWTY_FIX32},    {ICAP_CONTRAST, TWTY_FIX32},
    {CAP_DUPLEXENABLED, TWTY_BOOL},   {ICAP_SUPPORTEDSIZES, TWTY_UINT16},
    {CAP_FEEDERENABLED, TWTY_BOOL},   {CAP_FEEDERLOADED, TWTY_BOOL},
};

// 14: where enumeration items start, and the smallest enumeration block the reader accepts.
constexpr size_t kEnumHeader = offsetof(TW_ENUMERATION, ItemList);

// Bytes of one item in an enumeration; 0 for the types a 16-bit value
// cannot hold (frames, strings).
size_t ItemBytes(uint16_t type) {
  switch (type) {
    case TWTY_INT8: case TWTY_UINT8: return 1;
    case TWTY_INT16: case TWTY_UINT16: case TWTY_BOOL: return 2;
    case TWTY_INT32: case TWTY_UINT32: case TWTY_FIX32: return 4;
    default: return 0;
  }
}

// Builds the word from the highest byte down, so p[0] ends least significant: bytes 34 12 read as
// 0x1234.
uint32_t ReadLe(const uint8_t* p, size_t bytes) {
  uint32_t v = 0;
  for (size_t i = bytes; i-- > 0;) v = v << 8 | p[i];
  return v;
}

void WriteLe(uint8_t* p, uint32_t v, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i, v >>= 8) p[i] = uint8_t(v);
}

// Saturates instead of wrapping: 40000 becomes 32767, -40000 becomes -32768.
int16_t Clamp16(int64_t v) {
  return int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

// An item's value from its bytes (a TW_FIX32 keeps its whole part, the low
// half of the little-endian word).
int16_t ItemValue(uint16_t type, uint32_t raw) {
  switch (type) {
    case TWTY_INT8: return int8_t(raw & 0xFF);
    case TWTY_UINT8: return int16_t(raw & 0xFF);
    case TWTY_INT16: case TWTY_FIX32: return int16_t(raw & 0xFFFF);
    // Values above 32767 saturate: 65535 reads as 32767.
    case TWTY_UINT16: case TWTY_BOOL: return Clamp16(raw & 0xFFFF);
    // Sign comes first: 0xFFFFFFFF reads as -1, 100000 as 32767.
    case TWTY_INT32: return Clamp16(int32_t(raw));
    // A UINT32 stays unsigned, so 0xFFFFFFFF reads as 32767.
    default: return Clamp16(raw);
  }
}

// An item's word: signed types sign-extended, a TW_FIX32 with a zero fraction.
uint32_t ItemWord(uint16_t type, int16_t v) {
  switch (type) {
    case TWTY_UINT8: return uint8_t(v);
    case TWTY_UINT16: case TWTY_BOOL: return uint16_t(v);
    // A negative value becomes 0 rather than a large word.
    case TWTY_UINT32: return v < 0 ? 0 : uint32_t(v);
    // Only the low half is set, so Frac, the high half, is zero; -1 becomes Whole -1.
    case TWTY_FIX32: return uint16_t(v);
    default: return uint32_t(int32_t(v));
  }
}

}  // namespace

uint16_t TwainItemType(uint16_t cap) {
  for (const CapItemType& row : kCapItemTypes)
    if (row.cap == cap) return row.type;
  return TWTY_UINT16;
}

bool ReadTwainContainer(uint16_t conType, const void* data, size_t size, TwainCapValue* value) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  *value = TwainCapValue{};
  if (!p || size < 2) return false;
  const uint16_t type = uint16_t(ReadLe(p, 2));
  // The width comes from the type the block names, not from TwainItemType, so the source decides
  // how items are read.
  if (ItemBytes(type) == 0) return false;
  value->wConType = conType;
  if (conType == TWON_ONEVALUE) {
    if (size < sizeof(TW_ONEVALUE)) return false;
    value->iOneValue = ItemValue(type, ReadLe(p + 2, 4));
    return true;
  }
  if (conType == TWON_RANGE) {
    if (size < sizeof(TW_RANGE)) return false;
    int16_t* fields[] = {&value->iMin, &value->iMax, &value->iStep, &value->iDefaultValue,
                         &value->iCurrentValue};
    // Each field is the 32-bit word at 2 + 4 * i, in struct order: min, max, step, default,
    // current.
    for (size_t i = 0; i < 5; ++i) *fields[i] = ItemValue(type, ReadLe(p + 2 + 4 * i, 4));
    return true;
  }
  if (conType != TWON_ENUMERATION || size < kEnumHeader) return false;
  const size_t bytes = ItemBytes(type);
  // Only the items the block holds, and no more than the client keeps.
  uint64_t items = ReadLe(p + 2, 4);
  // Caps NumItems by what the bytes hold: a 30-byte block of 2-byte items yields (30 - 14) / 2 = 8
  // items even if NumItems says 100.
  if (items > (size - kEnumHeader) / bytes) items = (size - kEnumHeader) / bytes;
  value->wCount = uint16_t(items < kTwainCapItems ? items : kTwainCapItems);
  for (uint16_t i = 0; i < value->wCount; ++i)
    value->aItems[i] = ItemValue(type, ReadLe(p + kEnumHeader + i * bytes, bytes));
  // With 5 stored items a CurrentIndex of 9 becomes 4; with none both indices become 0.
  const uint32_t last = value->wCount ? value->wCount - 1u : 0u;
  const uint32_t current = ReadLe(p + 6, 4), fallback = ReadLe(p + 10, 4);
  value->wCurrent = uint16_t(current < last ? current : last);
  value->wDefault = uint16_t(fallback < last ? fallback : last);
  return true;
}

size_t TwainContainerSize(const TwainCapValue& value, uint16_t itemType) {
  switch (value.wConType) {
    case TWON_ONEVALUE: return sizeof(TW_ONEVALUE);
    case TWON_RANGE: return sizeof(TW_RANGE);
    case TWON_ENUMERATION: {
      const size_t count = value.wCount < kTwainCapItems ? value.wCount : kTwainCapItems;
      // An unknown item type is still sized at 2 bytes per item, but WriteTwainContainer refuses
      // it because its width is 0.
      return kEnumHeader + count * (ItemBytes(itemType) ? ItemBytes(itemType) : 2);
    }
    default: return 0;
  }
}

bool WriteTwainContainer(const TwainCapValue& value, uint16_t itemType, void* out, size_t size) {
  const size_t need = TwainContainerSize(value, itemType);
  const size_t bytes = ItemBytes(itemType);
  // Nothing is written unless the caller's block holds the whole container.
  if (need == 0 || bytes == 0 || size < need) return false;
  uint8_t* p = static_cast<uint8_t*>(out);
  WriteLe(p, itemType, 2);
  if (value.wConType == TWON_ONEVALUE) {
    WriteLe(p + 2, ItemWord(itemType, value.iOneValue), 4);
  } else if (value.wConType == TWON_RANGE) {
    const int16_t fields[] = {value.iMin, value.iMax, value.iStep, value.iDefaultValue,
                              value.iCurrentValue};
    for (size_t i = 0; i < 5; ++i) WriteLe(p + 2 + 4 * i, ItemWord(itemType, fields[i]), 4);
  } else {
    const uint16_t count = value.wCount < kTwainCapItems ? value.wCount : kTwainCapItems;
    // The count and indices are clamped the way the reader clamps them, so no written index points
    // past the items.
    const uint16_t last = count ? uint16_t(count - 1) : 0;
    WriteLe(p + 2, count, 4);
    WriteLe(p + 6, value.wCurrent < last ? value.wCurrent : last, 4);
    WriteLe(p + 10, value.wDefault < last ? value.wDefault : last, 4);
    for (uint16_t i = 0; i < count; ++i)
      WriteLe(p + kEnumHeader + i * bytes, ItemWord(itemType, value.aItems[i]), bytes);
  }
  return true;
}

bool MakeTwainFrame(const int32_t thousandths[4], TW_FRAME* frame) {
  // The most a TW_FIX32 carries: Whole at most 32767, plus 999 thousandths.
  constexpr int32_t kMaxThousandths = 32767 * 1000 + 999;
  for (int i = 0; i < 4; ++i)
    if (thousandths[i] < 0 || thousandths[i] > kMaxThousandths) return false;
  if (thousandths[2] <= thousandths[0] || thousandths[3] <= thousandths[1]) return false;
  TW_FIX32* fields[] = {&frame->Left, &frame->Top, &frame->Right, &frame->Bottom};
  for (int i = 0; i < 4; ++i) {
    fields[i]->Whole = int16_t(thousandths[i] / 1000);
    // 8500 gives Whole 8 and Frac (500 * 65536 + 500) / 1000 = 32768, half a unit; the largest
    // product, 999 * 65536, fits int32.
    fields[i]->Frac = uint16_t(((thousandths[i] % 1000) * 65536 + 500) / 1000);
  }
  return true;
}

bool ProfileFrameThousandths(int area, float width, float height, const float frame[4],
                             int32_t thousandths[4]) {
  const float corner[4] = {0, 0, width, height};
  // Area 1 takes the profile frame; any other area the rectangle from the origin to width and
  // height.
  const float* cm = area == 1 ? frame : corner;
  for (int i = 0; i < 4; ++i) {
    // 21.0 cm gives 21000 / 2.54 = 8267.7, truncated to 8267.
    const double inches = double(cm[i]) * 1000.0 / 2.54;
    // Outside int32_t the conversion is undefined; such a frame is never sent.
    if (!std::isfinite(inches) || std::fabs(inches) >= 2.0e9) return false;
    thousandths[i] = int32_t(inches);
  }
  return true;
}

bool MapChangeToRange(const TwainCapValue& answer, int change, TwainCapValue* send) {
  if (change == 0 || answer.wConType != TWON_RANGE) return false;
  const double low = answer.iMin, span = double(answer.iMax) - double(answer.iMin);
  // The midpoint plus change two-hundredths of the span: min -1000, max 1000 and change 50 give
  // -1000 + 1000 + 500 = 500, truncated and then clamped to 16 bits.
  const double value = low + span / 200.0 * 100.0 + double(change) * span / 200.0;
  *send = TwainOneValue(Clamp16(int64_t(value)));
  return true;
}
