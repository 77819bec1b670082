/*
 * Checks a configuration archive in two passes. The first pass walks every central-directory entry
 * once. It adds up the packed and unpacked sizes, records each entry's byte range and folded name,
 * finds the product entry and notes any structural fault. Only after the totals, the product
 * entry, the duplicate names and the overlaps have all passed does the second pass inflate every
 * entry so that the library checks its CRC. The verdicts come in a fixed order: too large first,
 * then not ours, then damaged.
 */
#include "framework/settings/restore_check.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/settings/restore_names.h"

namespace {

constexpr size_t kPathLimit = 259;     // characters of a path
constexpr size_t kTwinSuffix = 4;      // "_tmp" and "_old"
// Extraction for the CRC check goes through this fixed window, so memory use stays the same
// whatever size an entry declares.
constexpr uint32_t kChunk = 64 * 1024;

struct Range {
  uint64_t start;
  uint64_t end;
};

// FoldPathChar turns '\' into '/', so trailing separators of either kind are dropped and "Data\"
// and "data/" fold to the same "data".
std::string Folded(const char* name) {
  std::string folded(name);
  for (char& c : folded) c = FoldPathChar(c);
  while (!folded.empty() && folded.back() == '/') folded.pop_back();
  return folded;
}

// A data file's name: safe, and short enough below the data folder.
bool IsRestorableName(const char* rawName, size_t dataFolderLength) {
  // The length counts any trailing separators too. Example: a 200-character data folder allows
  // names of up to 54 characters, since 200 + 1 + 54 + 4 = 259.
  const size_t length = strlen(rawName);
  std::string name(rawName, length);
  while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
  return IsSafeRestoreName(name.c_str()) &&
         dataFolderLength + 1 + length + kTwinSuffix <= kPathLimit;
}

// Sorts the caller's vector in place; equal neighbours after the sort mean a repeated name, and
// the names are already folded.
bool HasDuplicate(std::vector<std::string>* names) {
  std::sort(names->begin(), names->end());
  return std::adjacent_find(names->begin(), names->end()) != names->end();
}

// Two entries that share bytes are one entry counted twice (a zip bomb's
// way to multiply its data); honest archives never do it.
bool HasOverlap(std::vector<Range>* ranges) {
  // The ranges are sorted by start. A range that ends exactly where the next one starts does not
  // count as an overlap.
  std::sort(ranges->begin(), ranges->end(),
            [](const Range& a, const Range& b) { return a.start < b.start; });
  for (size_t i = 1; i < ranges->size(); ++i)
    if ((*ranges)[i - 1].end > (*ranges)[i].start) return true;
  return false;
}

bool CrcsHold(ZipHandle zip, uint32_t count) {
  std::vector<uint8_t> chunk(kChunk);
  for (uint32_t i = 0; i < count; ++i) {
    ZipEntryInfo info;
    if (ZipGetEntry(zip, int32_t(i), &info) != ZIP_OK) return false;
    // Empty entries have nothing to inflate and are skipped.
    if (info.ulUncompressedSize == 0) continue;
    ZipResult result;
    // The call is repeated while the library reports more data, and each chunk overwrites the
    // last. Any other result ends the loop.
    do result = ZipExtractToMemory(zip, int32_t(i), chunk.data(), kChunk);
    while (result == ZIP_ERR_MORE_DATA);
    if (result != ZIP_OK) return false;
  }
  return true;
}

}  // namespace

bool IsFolderEntryName(const char* rawName) {
  const size_t length = strlen(rawName);
  return length > 0 && (rawName[length - 1] == '/' || rawName[length - 1] == '\\');
}

int CheckRestoreArchive(ZipHandle zip, const char* productName, size_t dataFolderLength,
                        RestoreArchiveFacts* facts) {
  *facts = {-1, 0, 0};
  ZipEntryInfo archive;
  // Index -1 asks for the archive-wide record, whose iIndex is read as the entry count.
  if (ZipGetEntry(zip, -1, &archive) != ZIP_OK || archive.iIndex < 0) return kRestoreDamaged;
  const uint32_t count = uint32_t(archive.iIndex);
  facts->ulEntries = count;
  // The count alone is checked first, before the loop walks that many entries.
  if (!ConfigurationFits(count, 0)) return kRestoreTooLarge;

  std::vector<Range> ranges;
  std::vector<std::string> names;
  uint64_t packed = 0;
  bool damaged = false;
  for (uint32_t i = 0; i < count; ++i) {
    ZipEntryLayout entry;
    if (ZipGetEntryLayout(zip, int32_t(i), &entry) != ZIP_OK) return kRestoreDamaged;
    facts->ullDataBytes += entry.ulUncompressedSize;
    packed += entry.ulCompressedSize;
    ranges.push_back({entry.ullStart, entry.ullDataEnd});
    names.push_back(Folded(entry.szRawName));
    const bool whole = entry.ulNameLength <= kPathLimit &&
                       strlen(entry.szRawName) == entry.ulNameLength;  // no zero byte inside
    // Only the first exact, case-sensitive match becomes the product entry. A second entry of that
    // name is caught later as a duplicate.
    const bool product = whole && facts->iProductIndex < 0 &&
                         strcmp(entry.szRawName, productName) == 0;
    if (product) facts->iProductIndex = int32_t(i);
    // No password is ever given, and only stored and deflated data are read.
    if (!whole || !entry.bLocalNameSame || entry.bEncrypted ||
        (entry.usMethod != 0 && entry.usMethod != 8))
      damaged = true;
    else if (product ? entry.ulUncompressedSize > kRestoreKeepListMax
                     : !IsRestorableName(entry.szRawName, dataFolderLength))
      damaged = true;
  }
  if (!ConfigurationFits(count, facts->ullDataBytes) || packed > kConfigMaxArchiveBytes)
    return kRestoreTooLarge;
  if (facts->iProductIndex < 0) return kRestoreNotOurs;
  if (damaged || HasDuplicate(&names) || HasOverlap(&ranges)) return kRestoreDamaged;
  return CrcsHold(zip, count) ? kRestorable : kRestoreDamaged;
}
