/*
 * Implements the archive rules as plain functions over a settings record, a clock value and a
 * folder listing. NormaliseArchiveSettings repairs a record after reading. IsArchiveDue clamps the
 * interval again itself, so an unnormalised record gives the same answer. IsArchiveCopyName
 * recognises the names FormatArchiveCopyName builds, and ChooseCopiesToDelete uses it to split
 * dated copies from other files before ordering them by age.
 */
#include "framework/settings/archive_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/base/day_clock.h"

const char kArchiveSettingsFile[] = "(ORV)Archive";
const char kConfigExtension[] = "OrvalundConfig";

namespace {

// A value of 0 or less takes the fallback before clamping: with limits 1-999 and fallback 30, -5
// gives 30 and 1500 gives 999.
int32_t Clamp(int32_t value, int32_t fallback, int32_t low, int32_t high) {
  if (value <= 0) value = fallback;
  return value < low ? low : value > high ? high : value;
}

// ASCII letters only; any other byte compares exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Compares `length` characters without regard to case; false at a text's end.
bool SameLetters(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (!a[i] || !b[i] || Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool Digits(const char* text, int count) {
  for (int i = 0; i < count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// A path ending in a separator yields an empty name, which IsArchiveCopyName rejects.
const char* LastComponent(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  return name;
}

}  // namespace

void NormaliseArchiveSettings(ArchiveSettingsRecord* record) {
  // Forced termination keeps later string calls inside the 260 bytes.
  record->szFolder[sizeof(record->szFolder) - 1] = '\0';
  record->bEnabled = record->bEnabled ? 1 : 0;
  record->iIntervalDays = Clamp(record->iIntervalDays, kArchiveIntervalDefault,
                                kArchiveIntervalMin, kArchiveIntervalMax);
  record->iCopies = Clamp(record->iCopies, kArchiveCopiesDefault, kArchiveCopiesMin,
                          kArchiveCopiesMax);
}

bool IsArchiveDue(const ArchiveSettingsRecord& record, int64_t now) {
  if (!record.bEnabled) return false;
  const int64_t interval = int64_t(Clamp(record.iIntervalDays, kArchiveIntervalDefault,
                                         kArchiveIntervalMin, kArchiveIntervalMax)) *
                           kSecondsPerDay;
  // Compared without subtracting the stored time, which may be any 64-bit
  // value in a damaged file.
  if (record.llLastArchive > now && record.llLastArchive - now > kSecondsPerDay) return true;
  // Strict: with a 14-day interval, an archive exactly 14 days old is not due; one a second older
  // is.
  return record.llLastArchive < now - interval;
}

bool FormatArchiveCopyName(char* out, size_t size, const char* folder, const char* product,
                           int year, int month, int day) {
  int n = snprintf(out, size, "%s%s-%04d.%02d.%02d.%s", folder, product, year, month, day,
                   kConfigExtension);
  // snprintf returns the length it wanted, so n of `size` or more means the name was cut.
  if (n >= 0 && size_t(n) < size) return true;
  if (size) out[0] = '\0';
  return false;
}

bool IsArchiveCopyName(const char* fileName, const char* product) {
  const size_t productLength = strlen(product);
  const size_t extensionLength = strlen(kConfigExtension);
  // "-yyyy.mm.dd."
  const size_t dateLength = 12;
  // For a three-letter product the name must be 3 + 12 + 14 = 29 characters.
  if (strlen(fileName) != productLength + dateLength + extensionLength) return false;
  if (!SameLetters(fileName, product, productLength)) return false;
  const char* date = fileName + productLength;
  if (date[0] != '-' || !Digits(date + 1, 4) || date[5] != '.' || !Digits(date + 6, 2) ||
      date[8] != '.' || !Digits(date + 9, 2) || date[11] != '.')
    return false;
  return SameLetters(date + dateLength, kConfigExtension, extensionLength);
}

int32_t ChooseCopiesToDelete(ArchiveCopy* copies, int32_t count, const char* product,
                             int32_t keep) {
  if (!copies || count <= 0) return 0;
  // Non-dated files end up after datedEnd in their found order and are never sorted or counted.
  ArchiveCopy* datedEnd = std::stable_partition(copies, copies + count, [&](const ArchiveCopy& c) {
    return IsArchiveCopyName(LastComponent(c.szPath), product);
  });
  const int32_t dated = int32_t(datedEnd - copies);
  // Oldest first: the ones beyond the newest `keep` lead the list.
  std::sort(copies, datedEnd, [](const ArchiveCopy& a, const ArchiveCopy& b) {
    if (a.llWriteTime != b.llWriteTime) return a.llWriteTime < b.llWriteTime;
    // Equal times order by name, so the later name sorts last and counts as newer.
    return strcmp(LastComponent(a.szPath), LastComponent(b.szPath)) < 0;
  });
  if (keep < 0) keep = 0;
  // With 35 dated copies and keep 30 the first five, the oldest, are returned.
  return dated > keep ? dated - keep : 0;
}
