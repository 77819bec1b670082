#pragma once
// The replace page's list of colour pairs in a profile, and the Edit Color
// box's working pair. A pair's flag means "all colours except this one".
#include <cstdint>

#include "app/records/program_records.h"

// The pairs in use, held to 0..16 whatever the record says.
int32_t ColorPairCount(const ProfileRecord& profile);
// Appends a pair; false, changing nothing, when all 16 are in use.
bool AddColorPair(ProfileRecord* profile, const ColorEntry& oldColor, const ColorEntry& newColor);
// Replaces pair index; false when there is no such pair.
bool SetColorPair(ProfileRecord* profile, int32_t index, const ColorEntry& oldColor,
                  const ColorEntry& newColor);
// Removes the selected pair (a selection past the end takes the last one);
// the later pairs move up by one. Returns the selection afterwards, held to
// the last pair (-1 when none is left). Without a selection or a pair
// nothing changes and the selection is returned as it was.
int32_t DeleteColorPair(ProfileRecord* profile, int32_t selected);

// The pair as Edit Color holds it: two COLORREFs (0x00BBGGRR), the flag in
// the old colour's top byte. GDI and the colour picker read a COLORREF with
// a top byte as a palette index, so every such use masks it off.
struct WorkingPair {
  uint32_t oldColor;
  uint32_t newColor;
};
constexpr uint32_t kColorRefMask = 0x00FFFFFF;

WorkingPair PairToWorking(const ColorEntry& oldColor, const ColorEntry& newColor);
void WorkingToPair(const WorkingPair& pair, ColorEntry* oldColor, ColorEntry* newColor);
// A COLORREF's red (0), green (1) or blue (2), and one with that byte
// replaced by value (held to 0..255); the top byte is kept.
int32_t ColorComponent(uint32_t colorRef, int component);
uint32_t WithColorComponent(uint32_t colorRef, int component, int32_t value);
