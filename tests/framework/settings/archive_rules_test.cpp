// The configuration archive's rules with a clock and a folder listing of the
// test's choosing: the stored record's limits, when an archive is due, the
// dated copy's name, and which files the rotation deletes.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "framework/base/day_clock.h"
#include "framework/settings/archive_rules.h"

namespace {

TEST(ArchiveRules, RecordLimitsAfterEveryRead) {
  struct Case {
    int32_t days, copies, wantDays, wantCopies;
  } cases[] = {
      {0, 0, 14, 30},  // a new, empty record
      {INT32_MIN, -1, 14, 30},
      {1, 1, 1, 1},
      {20000, INT32_MAX, 9999, 999},
  };
  for (const Case& c : cases) {
    ArchiveSettingsRecord record = {};
    memset(record.szFolder, 'x', sizeof(record.szFolder));
    record.bEnabled = 7;
    record.iIntervalDays = c.days;
    record.iCopies = c.copies;
    NormaliseArchiveSettings(&record);
    EXPECT_EQ(c.wantDays, record.iIntervalDays) << c.days;
    EXPECT_EQ(c.wantCopies, record.iCopies) << c.copies;
    EXPECT_EQ(259u, strlen(record.szFolder));
    EXPECT_EQ(1, record.bEnabled);
  }
}

TEST(ArchiveRules, DueStrictlyAfterTheIntervalOrWhenTheClockWentBack) {
  const int64_t now = 1765238400 + 12345;
  const int64_t day = kSecondsPerDay;
  struct Case {
    bool enabled;
    int32_t days;
    int64_t last;
    bool due;
  } cases[] = {
      {true, 14, now - 14 * day, false},  // exactly the interval
      {true, 14, now - 14 * day - 1, true},
      {false, 14, 0, false},
      {true, 0, now - 14 * day - 1, true},        // an unread interval counts as 14
      {true, 20000, now - 9999 * day, false},     // beyond the limit counts as 9,999
      {true, 20000, now - 9999 * day - 1, true},
      {true, 14, now + day, false},               // a day ahead: a time zone's worth
      {true, 14, now + day + 1, true},            // further: the clock was wrong
      {true, 14, INT64_MIN, true},
  };
  for (const Case& c : cases) {
    ArchiveSettingsRecord record = {};
    record.bEnabled = c.enabled;
    record.iIntervalDays = c.days;
    record.llLastArchive = c.last;
    EXPECT_EQ(c.due, IsArchiveDue(record, now)) << c.days << " days, last " << c.last;
  }
}

TEST(ArchiveRules, DatedNamesAreMadeAndRecognised) {
  char name[64];
  ASSERT_TRUE(FormatArchiveCopyName(name, sizeof(name), "D:\\a\\", "Brightwarden", 2025, 3, 7));
  EXPECT_STREQ("D:\\a\\Brightwarden-2025.03.07.OrvalundConfig", name);
  EXPECT_FALSE(FormatArchiveCopyName(name, 30, "D:\\a\\", "Brightwarden", 2025, 3, 7));
  EXPECT_STREQ("", name);

  struct Case {
    const char* name;
    bool dated;
  } cases[] = {
      {"Brightwarden-2025.03.07.OrvalundConfig", true},
      {"brightwarden-2025.03.07.orvalundconfig", true},
      {"Brightwarden-before-upgrade.OrvalundConfig", false},
      {"Brightwarden-2025.3.07.OrvalundConfig", false},
      {"Brightwarden-2025-03-07.OrvalundConfig", false},
      {"Brightwarden-2025.03.07.OrvalundConfig_tmp", false},
      {"Other-2025.03.07.OrvalundConfig", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.dated, IsArchiveCopyName(c.name, "Brightwarden")) << c.name;
}

TEST(ArchiveRules, RotationDeletesOnlyTheOldestDatedCopies) {
  // 31 copies of other days and today's new one, a user's file older than
  // all of them, and a stray temporary.
  std::vector<ArchiveCopy> copies;
  auto add = [&](const std::string& name, int64_t time) {
    ArchiveCopy copy = {};
    snprintf(copy.szPath, sizeof(copy.szPath), "C:\\arch\\%s", name.c_str());
    copy.llWriteTime = time;
    copies.push_back(copy);
  };
  add("Brightwarden-before-upgrade.OrvalundConfig", 1);
  for (int day = 1; day <= 31; ++day) {
    char name[64];
    snprintf(name, sizeof(name), "Brightwarden-2025.01.%02d.OrvalundConfig", day);
    add(name, 1000 + day * 10);
  }
  add("Brightwarden-2025.02.20.OrvalundConfig", 5000);
  add("Brightwarden-2025.02.19.OrvalundConfig_tmp", 2);
  // Equal times: the later name is the newer copy.
  add("Brightwarden-2024.12.31.OrvalundConfig", 1010);

  struct Case {
    int32_t keep;
    std::set<std::string> deleted;
  } cases[] = {
      {30, {"Brightwarden-2024.12.31.OrvalundConfig", "Brightwarden-2025.01.01.OrvalundConfig",
            "Brightwarden-2025.01.02.OrvalundConfig"}},
      {33, {}},
  };
  for (const Case& c : cases) {
    std::vector<ArchiveCopy> list = copies;
    int32_t doomed = ChooseCopiesToDelete(list.data(), int32_t(list.size()), "Brightwarden", c.keep);
    std::set<std::string> deleted;
    for (int32_t i = 0; i < doomed; ++i) deleted.insert(strrchr(list[i].szPath, '\\') + 1);
    EXPECT_EQ(c.deleted, deleted) << "keep " << c.keep;
  }
  std::vector<ArchiveCopy> list = copies;
  EXPECT_EQ(32, ChooseCopiesToDelete(list.data(), int32_t(list.size()), "Brightwarden", 1));
  EXPECT_STREQ("C:\\arch\\Brightwarden-2025.02.20.OrvalundConfig", list[32].szPath);
}

}  // namespace
