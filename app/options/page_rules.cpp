/*
 * Maps the options pages' choices to step bits and back, matches file-name extensions to save
 * types, edits the print position cell masks, and converts colours between the profile's COLORREF
 * order and the wells' 0xTTRRGGBB words. Each function works only from its arguments and the
 * constant tables here, so the pages can call them in any order.
 */
#include "app/options/page_rules.h"

#include <cctype>
#include <cstring>

namespace {

constexpr uint32_t Bit(int n) { return 1u << n; }

// The pages each source choice sets; together the bits every choice clears.
const uint32_t kSourcePages[kSourceChoices] = {
    Bit(1) | Bit(2), Bit(3), Bit(4), Bit(5) | Bit(6), 0,
};
// Kept equal to the OR of every kSourcePages entry, so ApplySourceChoice clears all the other
// sources' pages before it sets the chosen one's.
constexpr uint32_t kAllSourcePages = Bit(1) | Bit(2) | Bit(3) | Bit(4) | Bit(5) | Bit(6);

const uint32_t kOutputBits[kOutputBoxes] = {
    Bit(12), Bit(13), Bit(14), Bit(15) | Bit(16) | Bit(17), Bit(18), Bit(19),
};

const char* const kTypeNames[kSaveTypes] = {"BMP", "GIF", "JPG", "PNG", "TIF", "OPT"};

struct Extension {
  const char* text;
  int type;
};
// Checked in table order and the first match wins; ".tif" does not match "x.tiff" because the last
// four characters differ, so both spellings reach type 4.
const Extension kExtensions[] = {{".bmp", 0}, {".gif", 1}, {".jpg", 2},  {".jpeg", 2},
                                 {".png", 3}, {".tif", 4}, {".tiff", 4}, {".opt", 5}};

constexpr uint16_t kCells = 0x1FF;

// The known extension that ends name, or null.
const Extension* EndingExtension(const char* name) {
  const size_t length = strlen(name);
  for (const Extension& e : kExtensions) {
    const size_t n = strlen(e.text);
    if (length < n) continue;
    bool same = true;
    // The name's end is lowered before the comparison and the table is already lower case, so
    // "A.JPG" matches ".jpg".
    for (size_t i = 0; i < n && same; ++i)
      same = tolower(static_cast<unsigned char>(name[length - n + i])) == e.text[i];
    if (same) return &e;
  }
  return nullptr;
}

}  // namespace

uint32_t ApplySourceChoice(uint32_t steps, int choice) {
  // An out-of-range choice returns steps unchanged; otherwise, e.g. steps with bit 1 and
  // kSourceScan, bits 1-6 are cleared and bits 5 and 6 set.
  if (choice < 0 || choice >= kSourceChoices) return steps;
  return (steps & ~kAllSourcePages) | kSourcePages[choice];
}

int SourceChoiceOf(uint32_t steps) {
  // The loop stops before kSourceCurrent, whose entry is 0; when several sources' bits are set the
  // lowest choice wins, so bits 3 and 5 give kSourceOpen.
  for (int choice = 0; choice < kSourceCurrent; ++choice)
    if (steps & kSourcePages[choice]) return choice;
  return kSourceCurrent;
}

uint32_t OutputBoxBits(int box) { return box >= 0 && box < kOutputBoxes ? kOutputBits[box] : 0; }

const char* SaveTypeName(int type) {
  return type >= 0 && type < kSaveTypes ? kTypeNames[type] : "";
}

int SaveTypeOfName(const char* name) {
  const Extension* e = name ? EndingExtension(name) : nullptr;
  return e ? e->type : -1;
}

bool ReplaceSaveExtension(char* name, size_t size, int type) {
  const Extension* e = EndingExtension(name);
  if (!e || type < 0 || type >= kSaveTypes) return false;
  // stem is the index of the old extension's dot.
  const size_t stem = strlen(name) - strlen(e->text);
  // The new dot, three letters and terminator need stem + 5 bytes: "a.jpeg" in 6 bytes has stem 1
  // and becomes "a.jpg".
  if (stem + 4 >= size) return false;
  name[stem] = '.';
  // Each type name has three letters, so these fill the extension exactly.
  for (int i = 0; i < 3; ++i) name[stem + 1 + i] = char(tolower(kTypeNames[type][i]));
  name[stem + 4] = '\0';
  return true;
}

void ClickPrintCell(int mode, int cell, uint16_t* positions) {
  if (cell < 0 || cell > 8) return;
  // Constant mode replaces entry 0 with the one cell's bit; Collect mode toggles the bit in entry
  // 1, masked to the nine cells, so clicking cell 4 twice restores entry 1.
  if (mode == 0)
    positions[0] = uint16_t(1u << cell);
  else
    positions[1] = uint16_t((positions[1] ^ (1u << cell)) & kCells);
}

uint16_t ShownPrintCells(int mode, const uint16_t* positions) {
  return uint16_t(positions[mode == 0 ? 0 : 1] & kCells);
}

bool PrintSizeMissing(int zoomMode, double width, double height) {
  return (zoomMode == 1 || zoomMode == 2) && width == 0 && height == 0;
}

uint32_t WellWordFromColorRef(uint32_t colorRef, bool canBeNone) {
  // Swaps the red and blue bytes and drops the top byte: COLORREF 0x00332211 gives 0x112233.
  const uint32_t rgb = ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
  if (!canBeNone) return kWellFixed | rgb;
  // With canBeNone, any non-zero top byte means none: 0x80332211 gives 0x01112233.
  return (colorRef & 0xFF000000u) ? kWellNone | rgb : rgb;
}

uint32_t ColorRefFromWellWord(uint32_t word) {
  const uint32_t colorRef = ((word & 0xFF) << 16) | (word & 0xFF00) | ((word >> 16) & 0xFF);
  // Only a top byte of exactly kWellNone marks none, so a fixed word 0xFF112233 returns plain
  // 0x00332211.
  return (word & 0xFF000000u) == kWellNone ? colorRef | kColorRefNone : colorRef;
}
