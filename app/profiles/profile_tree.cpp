/*
 * Holds the window-free rules behind the profile tree. Stored levels are clamped so that each
 * profile sits at most one level below the one before it, and parents follow from those clamped
 * levels. The vertical point of a drop chooses between onto and after. Names are checked and made
 * unique with ASCII-only case folding.
 */
#include "app/profiles/profile_tree.h"

#include <cstdio>
#include <cstring>

#include "app/records/program_records.h"

namespace {

// Only ASCII a to z are folded, so names that differ in the case of other letters stay distinct.
bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const char x = *a >= 'a' && *a <= 'z' ? char(*a - 32) : *a;
    const char y = *b >= 'a' && *b <= 'z' ? char(*b - 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

constexpr size_t kMostNameChars = kProfileNameChars - 1;

}  // namespace

std::vector<int32_t> ClampProfileLevels(const std::vector<int32_t>& stored) {
  std::vector<int32_t> levels;
  int32_t previous = 0;
  for (int32_t level : stored) {
    // For example, stored 0,3,2 become 1,2,2: the 0 is raised to 1 and the 3 is cut to previous +
    // 1.
    level = level < 1 ? 1 : level > previous + 1 ? previous + 1 : level;
    levels.push_back(level);
    previous = level;
  }
  return levels;
}

std::vector<int> ProfileTreeParents(const std::vector<int32_t>& levels) {
  std::vector<int> parents;
  std::vector<int> latest;  // the latest profile of each level, from 1
  for (size_t i = 0; i < levels.size(); ++i) {
    const size_t level = size_t(levels[i] < 1 ? 1 : levels[i]);
    // latest[level - 2] is the last profile one level up, and resizing to level drops deeper
    // entries from a closed branch: levels 1,2,1,2 give parents -1,0,-1,2.
    parents.push_back(level >= 2 && level - 2 < latest.size() ? latest[level - 2] : -1);
    latest.resize(level);
    latest[level - 1] = int(i);
  }
  return parents;
}

// Integer form of the 60 % rule: with a height of 20, y - top of 12 stays onto (120 > 120 is
// false) and 13 goes after.
ProfileDropMode DropModeAt(int y, int itemTop, int itemHeight) {
  // Below top + 0.6 x height, in whole pixels: y - top > 0.6 x height.
  return int64_t(y - itemTop) * 10 > int64_t(itemHeight) * 6 ? kDropAfter : kDropOnto;
}

bool IsProfileNameTaken(const char* name, const std::vector<std::string>& names) {
  for (const std::string& other : names)
    if (SameIgnoringCase(name, other.c_str())) return true;
  return false;
}

bool IsProfileNameFree(const char* name, const char* activeName,
                       const std::vector<std::string>& names) {
  if (!name || !*name) return false;
  if (activeName && SameIgnoringCase(name, activeName)) return false;
  return !IsProfileNameTaken(name, names);
}

std::string UniqueProfileName(const char* wanted, const char* activeName,
                              const std::vector<std::string>& names) {
  // The wanted name is first cut to kMostNameChars, and a suffix cuts it further: a taken
  // 31-character name with " (2)" keeps 27 of its characters.
  std::string base(wanted ? wanted : "", strnlen(wanted ? wanted : "", kMostNameChars));
  if (base.empty() || IsProfileNameFree(base.c_str(), activeName, names)) return base;
  for (int n = 2;; ++n) {
    char suffix[16];
    snprintf(suffix, sizeof suffix, " (%d)", n);
    const size_t keep = kMostNameChars - strlen(suffix);
    const std::string name = base.substr(0, keep) + suffix;
    if (IsProfileNameFree(name.c_str(), activeName, names)) return name;
  }
}
