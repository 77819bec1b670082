// The organiser's tree rules: where stored levels hang, where a drop lands,
// and which names a profile may take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/profiles/profile_tree.h"

namespace {

// Each case traces stored levels to clamped levels and then to parent indexes, -1 meaning top
// level. In {1,2,3,2,3} the second 2 hangs under index 0, the latest level 1 above it, and the
// last 3 under index 3. In {0,3,1,0} and {2,5,255} a 0 or a first level is raised to 1, and a
// level is cut to one deeper than the entry above it.
TEST(ProfileTree, StoredLevelsHangUnderTheLatestProfileAbove) {
  const struct {
    std::vector<int32_t> stored, levels;
    std::vector<int> parents;
  } cases[] = {
      {{1, 2, 2, 1}, {1, 2, 2, 1}, {-1, 0, 0, -1}},
      {{1, 2, 3, 2, 3}, {1, 2, 3, 2, 3}, {-1, 0, 1, 0, 3}},
      {{0, 3, 1, 0}, {1, 2, 1, 1}, {-1, 0, -1, -1}},  // 0 and jumps clamped
      {{2, 5, 255}, {1, 2, 3}, {-1, 0, 1}},
      {{}, {}, {}},
  };
  for (const auto& c : cases) {
    const std::vector<int32_t> levels = ClampProfileLevels(c.stored);
    EXPECT_EQ(c.levels, levels);
    EXPECT_EQ(c.parents, ProfileTreeParents(levels));
  }
}

TEST(ProfileTree, TheLowerFortyPercentDropsAfterTheItem) {
  // An item 20 pixels high at 100: after from 112 (below 100 + 0.6 x 20).
  const struct { int y; ProfileDropMode mode; } cases[] = {
      {100, kDropOnto}, {111, kDropOnto}, {112, kDropOnto}, {113, kDropAfter}, {119, kDropAfter}};
  // The cases keep 112 itself on the item, so only a y past 100 + 0.6 x 20 drops after it.
  for (const auto& c : cases) EXPECT_EQ(c.mode, DropModeAt(c.y, 100, 20)) << c.y;
}

TEST(ProfileTree, NamesStayUniqueIgnoringCase) {
  const std::vector<std::string> names = {"A", "a (2)", "Screen",
                                          "Thirty-one characters exactly!!"};
  const char kActive[] = "(Active profile)";
  // "A" gives "A (3)" because "a (2)" is taken ignoring case. The 31-character name is cut to 27
  // so that " (2)" fits. The active-profile placeholder counts as taken in any case, and an empty
  // name is never free.
  const struct {
    const char* wanted;
    bool free;
    const char* unique;
  } cases[] = {
      {"B", true, "B"},
      {"A", false, "A (3)"},
      {"screen", false, "screen (2)"},
      {"Thirty-one characters exactly!!", false, "Thirty-one characters exact (2)"},
      {"(active PROFILE)", false, "(active PROFILE) (2)"},  // the current profile's stand-in
      {"", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.free, IsProfileNameFree(c.wanted, kActive, names)) << c.wanted;
    EXPECT_EQ(c.unique, UniqueProfileName(c.wanted, kActive, names)) << c.wanted;
  }
}

}  // namespace
