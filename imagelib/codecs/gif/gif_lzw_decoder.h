#pragma once
// The variable-length-code LZW decoder of GIF image data: the minimum code
// size byte, then data sub-blocks (a count byte and that many bytes) up to an
// empty one. Codes come least significant bit first.
//
// Damaged data is decoded as far as it goes: a code past the next free
// table slot ("bad code") is counted and decoded as the previous string plus
// its first character; strings are cut at 4094 entries, so neither the
// string stack nor the line is ever overrun, whatever the prefix table holds.
// A code of n bits gives at most 2^n pixels, as sound data can: a damaged
// table whose prefixes run in circles is cut there too.
#include <cstdint>

class CRasterReadBuffer;
class CGifRowWriter;

// A code of n bits gives at most 2^n pixels, so the 12-bit codes give the
// most per byte: 4096 pixels for every 12 bits, rounded up.
constexpr int64_t kGifMaxPixelsPerByte = (4096 * 8 + 11) / 12;

class CGifLzwDecoder {
 public:
  CGifLzwDecoder();
  CGifLzwDecoder(const CGifLzwDecoder&) = delete;
  CGifLzwDecoder& operator=(const CGifLzwDecoder&) = delete;

  // Decodes one image's data from the reader's position and hands every
  // line of lineWidth indices to rows (a short last line too). Ends at the
  // end code, an empty sub-block, a read failure, a bad minimum code size or
  // when rows refuses a line; the reader is then behind the last sub-block
  // it used. Returns the number of bad codes.
  int Decode(CRasterReadBuffer* in, int32_t lineWidth, CGifRowWriter* rows);

  // Passes over one image's data, following only the code widths (no
  // strings), to the same end as Decode for sound data. Stops at the first
  // bad code, after which the caller searches for the next image anyway.
  // Returns the number of bad codes (0 or 1).
  static int Skip(CRasterReadBuffer* in);

 private:
  static constexpr int kTableSize = 4096;
  static constexpr int kStackLimit = 4094;

  uint8_t mStack[kTableSize];
  uint8_t mSuffix[kTableSize];
  uint16_t mPrefix[kTableSize];
  uint16_t mLength[kTableSize];  // of each slot's string while the table is sound
};
