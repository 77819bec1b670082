#pragma once
// The decisions of the options pages that need no window: which steps a
// source or destination choice switches, the save page's file types, the
// print position cells, and the colour wells' words.
#include <cstddef>
#include <cstdint>

// Image Source: each choice sets its own step pages and clears the other
// sources' (bits 1-6).
enum SourceChoice : int {
  kSourceCapture,
  kSourceOpen,
  kSourcePaste,
  kSourceScan,
  kSourceCurrent,
  kSourceChoices
};
uint32_t ApplySourceChoice(uint32_t steps, int choice);
// The choice a mask shows: the first source whose pages are set, else the
// current image.
int SourceChoiceOf(uint32_t steps);

// Image Destination: the output steps (Save As to Execute other profile).
constexpr uint32_t kOutputStepBits = 0xFF000;  // bits 12-19
// The bits of an output box: print brings its two sub-pages along.
uint32_t OutputBoxBits(int box);  // box: 0 Save As, 1 Save, 2 Copy, 3 Print, 4 Send To, 5 Execute
constexpr int kOutputBoxes = 6;

// Save: the file types of iDSType and their extensions.
constexpr int kSaveTypes = 6;
const char* SaveTypeName(int type);  // "BMP" ... "OPT"
// The type a file name's extension names (".jpeg" and ".tiff" too), or -1.
int SaveTypeOfName(const char* name);
// Replaces a known extension at the end of name by the type's, in lower
// case; false (name unchanged) when it has none or the result does not fit.
bool ReplaceSaveExtension(char* name, size_t size, int type);

// Print Options: Constant mode (0) keeps one cell in entry 0, Collect mode
// (1) a set of cells in entry 1 (bit 0 top left to bit 8 bottom right).
void ClickPrintCell(int mode, int cell, uint16_t* positions);
uint16_t ShownPrintCells(int mode, const uint16_t* positions);
// Max (1) and Exact (2) need a width or a height.
bool PrintSizeMissing(int zoomMode, double width, double height);

// Colour wells: the well keeps 0xTTRRGGBB, where TT is 0xFF for a colour
// that cannot be none (the text colour), 0 for a colour that can, and 1 for
// none. A profile keeps COLORREF 0x00BBGGRR, where a background with its
// top bit set is none (any top byte reads as none, as the overlay draws it).
constexpr uint32_t kWellFixed = 0xFF000000u;
constexpr uint32_t kWellNone = 0x01000000u;
constexpr uint32_t kColorRefNone = 0x80000000u;
uint32_t WellWordFromColorRef(uint32_t colorRef, bool canBeNone);
uint32_t ColorRefFromWellWord(uint32_t word);
