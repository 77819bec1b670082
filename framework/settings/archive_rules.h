#pragma once
// The configuration archive's stored settings and the rules around them:
// defaults and limits, when an archive is due, the dated copy's name, and
// which files of the archive folder the rotation may delete. Kept apart from
// the thread, the files and the dialog so that the rules can be tried with
// any clock and any folder listing.
#include <cstddef>
#include <cstdint>

// The data file "(ORV)Archive", without index, exactly these bytes.
struct ArchiveSettingsRecord {
  char szFolder[260];      // where the dated copies go; empty: nowhere yet
  uint8_t abPad0[4];
  int64_t llLastArchive;   // seconds since 1970 (UTC), a whole day
  uint8_t bEnabled;        // automatic archiving on
  uint8_t abPad1[3];
  int32_t iIntervalDays;   // 0 or less means 14
  int32_t iCopies;         // copies to keep; 0 or less means 30
  uint8_t abPad2[4];
};
static_assert(sizeof(ArchiveSettingsRecord) == 288, "(ORV)Archive is 288 bytes");
static_assert(offsetof(ArchiveSettingsRecord, llLastArchive) == 264, "layout");
static_assert(offsetof(ArchiveSettingsRecord, bEnabled) == 272, "layout");
static_assert(offsetof(ArchiveSettingsRecord, iIntervalDays) == 276, "layout");
static_assert(offsetof(ArchiveSettingsRecord, iCopies) == 280, "layout");

extern const char kArchiveSettingsFile[];  // "(ORV)Archive"
extern const char kConfigExtension[];      // "OrvalundConfig", of backups and copies

constexpr int32_t kArchiveIntervalDefault = 14;
constexpr int32_t kArchiveIntervalMin = 1;
constexpr int32_t kArchiveIntervalMax = 9999;
constexpr int32_t kArchiveCopiesDefault = 30;
constexpr int32_t kArchiveCopiesMin = 1;
constexpr int32_t kArchiveCopiesMax = 999;

// Done after every read, since the file may hold anything: the folder is
// terminated, an interval or copies of 0 or less take their defaults, and
// both are kept to their limits (interval 1-9,999 days, copies 1-999).
void NormaliseArchiveSettings(ArchiveSettingsRecord* record);

// Due when enabled and more than the interval has passed since the last
// archive (strictly). A last archive more than a day in the future counts as
// due too: a clock that was once wrong must not stop archiving for good.
bool IsArchiveDue(const ArchiveSettingsRecord& record, int64_t now);

// "<folder><product>-yyyy.mm.dd.OrvalundConfig"; the folder ends with '\'.
// False (out empty) when it does not fit `size`.
bool FormatArchiveCopyName(char* out, size_t size, const char* folder, const char* product,
                           int year, int month, int day);

// Whether a file name (without folder) is one of the rotation's own dated
// copies: the product, '-', exactly four, two and two digits with points
// between them, '.' and the extension, letters compared without regard to
// case as the file system does. A user's "<product>-before-upgrade..." is not.
bool IsArchiveCopyName(const char* fileName, const char* product);

// A file the archive folder's search found.
struct ArchiveCopy {
  char szPath[260];
  int64_t llWriteTime;  // any monotonic clock of the file system
};

// Orders the list so that the copies the rotation deletes come first, oldest
// first, and returns how many they are: every dated copy (IsArchiveCopyName
// of the path's last component) except the `keep` newest by write time
// (equal times: the later name counts as newer). Files that are not dated
// copies are never among them.
int32_t ChooseCopiesToDelete(ArchiveCopy* copies, int32_t count, const char* product,
                             int32_t keep);
