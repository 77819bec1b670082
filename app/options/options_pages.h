#pragma once
// The page sets of the options dialog and the walk through their present
// pages. A set is a table of pages in tree order; page i is present when bit
// i of the set's mask is set (for the profile set the mask is the profile's
// steps, so a profile shows exactly the pages of the steps it runs).
#include <cstdint>

#include "app/records/record_ranges.h"

constexpr int kMaxOptionsPages = 32;

// One row of a page table (read-only data); a row with dialog id 0 ends it.
struct OptionsPage {
  uint32_t uDialogId;
  const char* pszHeadline;
  const char* pszTitle;      // in the tree
  uint8_t iLevel;            // 1 top; 2 and 3 under the latest row of the level above
  const char* pszHelpTopic;  // a page of the help file
};

enum OptionsPageSet : int {
  kProfilePageSet,
  kProgramPageSet,
  kPrintPageSet,
  kTwainPageSet,
  kPageSetCount,
};

const OptionsPage* GetOptionsPages(OptionsPageSet set);
int CountOptionsPages(OptionsPageSet set);
// The dialog's title for the set.
const char* GetOptionsTitle(OptionsPageSet set);
// The mask the set always shows (every page of its table); the profile set
// has none of its own (0): it shows the profile's steps.
uint32_t GetForcedPageMask(OptionsPageSet set);

// The profile set's group pages: kGroupPageBits (app/profiles/record_ranges.h).

bool IsPagePresent(uint32_t mask, int index);
// The first present page at or after start, wrapping round to the first
// pages; -1 when none of the count pages is present.
int FirstPresentPage(uint32_t mask, int count, int start);
// The next present page after index, the previous one before it; -1 none.
int NextPresentPage(uint32_t mask, int count, int index);
int PreviousPresentPage(uint32_t mask, int count, int index);
// Where each present row hangs in the tree: the latest present row of a
// lower level before it, or -1 (the root) when there is none. Rows that
// are not present get -1 too.
void FindTreeParents(const OptionsPage* pages, int count, uint32_t mask, int* parents);
