/*
 * Holds the four page tables and the per-set facts that the options dialog reads, and walks a page
 * mask over a table. The set lookups fall back to null, a count of 0, an empty title or mask 0 for
 * a set outside the enum. The dialog chooses its shown pages with a mask in which bit i stands for
 * row i. FirstPresentPage, NextPresentPage and PreviousPresentPage step Back and Next through the
 * present rows. FindTreeParents works out from each row's level where that present row hangs in
 * the tree.
 */
#include "app/options/options_pages.h"

namespace {

// 21 rows whose index is the bit in the profile's mask. Reordering rows would change which bit
// shows which page.
const OptionsPage kProfilePages[] = {
    {2119, "Image Source", "Source", 1, "Image_Source.htm"},
    {2120, "Capture Area", "Capture", 2, "Capture_Area.htm"},
    {2121, "Capture Options", "Options", 2, "Capture_Options.htm"},
    {2122, "Open Options", "Open", 2, "Open_Options.htm"},
    {2123, "Paste Options", "Paste", 2, "Paste_Options.htm"},
    {2124, "Image Data Source", "Scan", 2, "Image_Data_Source.htm"},
    {2125, "Scan Options", "Options", 2, "Scan_Options.htm"},
    {2112, "Image Manipulation", "Manipulation", 1, "Image_Manipulation.htm"},
    {2114, "Color Format", "Color format", 2, "Color_Format.htm"},
    {2115, "Image Geometry", "Geometry", 2, "Image_Geometry.htm"},
    {2113, "Adjust Colors", "Colors", 2, "Adjust_Colors.htm"},
    {2101, "Image Destination", "Destination", 1, "Image_Destination.htm"},
    {2108, "Save As Options", "Save As", 2, "Save_As_Options.htm"},
    {2107, "Save Options", "Save", 2, "Save_Options.htm"},
    {2102, "Copy Options", "Copy", 2, "Copy_Options.htm"},
    {2103, "Printer", "Print", 2, "Print.htm"},
    {2105, "Print Options", "Options", 3, "Print_Options.htm"},
    {2104, "Page Header & Footer", "Header & Footer", 3, "Page_Header_and_Footer.htm"},
    {2109, "Send To Options", "Send To", 2, "Send_To_Options.htm"},
    {2106, "Execute Profile Options", "Profile", 2, "Profile.htm"},
    {2110, "General Options", "General", 1, "General_Options.htm"},
    {0, nullptr, nullptr, 0, nullptr},
};

// The program options: the program's own pages, then the output and scan
// pages of the system profile.
const OptionsPage kProgramPages[] = {
    {2118, "Program Options", "Program", 1, "Program_Options.htm"},
    {2111, "Hot-Keys", "Hot-Keys", 1, "Hotkeys.htm"},
    {2126, "Still Image Device Events", "Device Events", 1, "Device_Events.htm"},
    {2117, "Monitor", "Monitor", 1, "Monitor.htm"},
    {2100, "Clipboard Text", "Clipboard", 1, "Clipboard.htm"},
    {2107, "Save Options", "Save", 1, "Save_Options.htm"},
    {2103, "Printer", "Print", 1, "Print.htm"},
    {2105, "Print Options", "Options", 2, "Print_Options.htm"},
    {2104, "Page Header & Footer", "Header & Footer", 2, "Page_Header_and_Footer.htm"},
    {2124, "Image Data Source", "Scan", 1, "Image_Data_Source.htm"},
    {2125, "Scan Options", "Options", 2, "Scan_Options.htm"},
    {2109, "Send To Options", "Send To", 1, "Send_To_Options.htm"},
    {2116, "Miscellaneous Options", "Miscellaneous", 1, "Miscellaneous_Options.htm"},
    {0, nullptr, nullptr, 0, nullptr},
};

// Three rows, all of them shown by the forced mask 7 (bits 0 to 2).
const OptionsPage kPrintPages[] = {
    {2103, "Printer", "Print", 1, "Print.htm"},
    {2105, "Print options", "Options", 2, "Print_Options.htm"},
    {2104, "Page Header & Footer", "Header & Footer", 2, "Page_Header_and_Footer.htm"},
    {0, nullptr, nullptr, 0, nullptr},
};

// Two rows, both shown by the forced mask 3.
const OptionsPage kTwainPages[] = {
    {2124, "Scan data source", "Scan", 1, "Image_Data_Source.htm"},
    {2125, "Scan options", "Options", 2, "Scan_Options.htm"},
    {0, nullptr, nullptr, 0, nullptr},
};

// A set's table, its row count without the end row, the dialog title, and the bits shown
// regardless of any profile.
struct PageSetInfo {
  const OptionsPage* pages;
  int count;
  const char* title;
  // For the program set, 8191 is 2^13 − 1, one bit for each of its 13 rows. The profile set uses
  // 0.
  uint32_t forcedMask;
};

// Turns an element count that includes the end row into a row count: kProfilePages has 22
// elements, so 21 rows.
constexpr int Rows(int withEnd) { return withEnd - 1; }

// Indexed by OptionsPageSet, so the row order must follow the enum.
const PageSetInfo kSets[kPageSetCount] = {
    {kProfilePages, Rows(sizeof kProfilePages / sizeof *kProfilePages), "Profile Options", 0},
    {kProgramPages, Rows(sizeof kProgramPages / sizeof *kProgramPages), "Brightwarden Options",
     8191},
    {kPrintPages, Rows(sizeof kPrintPages / sizeof *kPrintPages), "Print Options", 7},
    {kTwainPages, Rows(sizeof kTwainPages / sizeof *kTwainPages), "Twain Data Source Options", 3},
};

// Guards every lookup below against a value cast to the enum from outside 0 to kPageSetCount − 1.
bool ValidSet(OptionsPageSet set) { return set >= 0 && set < kPageSetCount; }

}  // namespace

const OptionsPage* GetOptionsPages(OptionsPageSet set) {
  return ValidSet(set) ? kSets[set].pages : nullptr;
}

int CountOptionsPages(OptionsPageSet set) { return ValidSet(set) ? kSets[set].count : 0; }

const char* GetOptionsTitle(OptionsPageSet set) { return ValidSet(set) ? kSets[set].title : ""; }

uint32_t GetForcedPageMask(OptionsPageSet set) { return ValidSet(set) ? kSets[set].forcedMask : 0; }

// An index outside 0 to 31 counts as absent, so the shift never goes past the 32 bits of the mask.
bool IsPagePresent(uint32_t mask, int index) {
  return index >= 0 && index < kMaxOptionsPages && (mask >> index) & 1u;
}

// A start outside the table counts as 0. Example: with mask 0b0010, count 4 and start 2, indices
// 2, 3 and 0 are absent and 1 is present, so the result is 1.
int FirstPresentPage(uint32_t mask, int count, int start) {
  if (count <= 0) return -1;
  if (start < 0 || start >= count) start = 0;
  for (int step = 0; step < count; ++step) {
    const int index = (start + step) % count;
    if (IsPagePresent(mask, index)) return index;
  }
  return -1;
}

// Does not wrap round. An index of −1 starts the search at row 0.
int NextPresentPage(uint32_t mask, int count, int index) {
  for (int i = index + 1; i < count; ++i)
    if (IsPagePresent(mask, i)) return i;
  return -1;
}

// An index at or past count starts from the last row, so passing count gives the last present
// page.
int PreviousPresentPage(uint32_t mask, int count, int index) {
  for (int i = (index < count ? index : count) - 1; i >= 0; --i)
    if (IsPagePresent(mask, i)) return i;
  return -1;
}

// The caller's parents array must hold count entries. Every entry is written, including those of
// absent rows.
void FindTreeParents(const OptionsPage* pages, int count, uint32_t mask, int* parents) {
  // latest[level] is the latest present row of that level so far; a row
  // hangs under the one of the level above, or under the root when there
  // is none (a mask from an older record may lack the row above).
  int latest[4] = {-1, -1, -1, -1};
  for (int i = 0; i < count; ++i) {
    parents[i] = -1;
    if (!IsPagePresent(mask, i)) continue;
    // Levels outside 1 to 3 are clamped, so latest[] is only ever indexed at 1 to 3.
    const int level = pages[i].iLevel < 1 ? 1 : (pages[i].iLevel > 3 ? 3 : pages[i].iLevel);
    // Example: levels 1, 2, 3, 2, all present, give parents −1, 0, 1, 0. If row 1 is absent,
    // latest[2] is still −1 when row 2 (level 3) is reached, so row 2 goes under the root.
    if (level > 1) parents[i] = latest[level - 1];
    latest[level] = i;
    // A new row closes the deeper levels: a later deeper row hangs under it.
    for (int deeper = level + 1; deeper <= 3; ++deeper) latest[deeper] = -1;
  }
}
