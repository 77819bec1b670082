#pragma once
// The rules of the profile tree that need no window: where a stored
// profile hangs, where a dragged one lands, and which names a profile may
// take. The organiser's tree view follows them.
#include <cstdint>
#include <string>
#include <vector>

// Working levels: the first profile is at the top, and none sits more than
// one level below the one before it (a stored 0 or a jump is brought into
// 1..previous + 1; the menu and the organiser read levels alike).
std::vector<int32_t> ClampProfileLevels(const std::vector<int32_t>& stored);

// The parent of each profile from working levels: the latest profile of the
// level above before it, or -1 for the top.
std::vector<int> ProfileTreeParents(const std::vector<int32_t>& levels);

// Dropping on the lower 40 % of an item puts the profile after it; higher
// up it becomes the item's child.
enum ProfileDropMode : int { kDropOnto = 0, kDropAfter = 1 };
ProfileDropMode DropModeAt(int y, int itemTop, int itemHeight);

// Profile names are unique without regard to case. `names` are the others'
// names (the profile's own left out).
bool IsProfileNameTaken(const char* name, const std::vector<std::string>& names);
// The one rule for a profile's name: not empty, not the current profile's
// stand-in name, no other profile's.
bool IsProfileNameFree(const char* name, const char* activeName,
                       const std::vector<std::string>& names);
// `wanted` when it is free, else "wanted (2)", "wanted (3)" ... with the
// name cut so that the whole stays within 31 characters; "" for an empty
// name, which no number makes a name.
std::string UniqueProfileName(const char* wanted, const char* activeName,
                              const std::vector<std::string>& names);
