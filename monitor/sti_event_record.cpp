/*
 * Writes and looks up the 164-byte event records shared with Brightwarden. SetStiEventRecord fills
 * a record so that each of its fields keeps a terminating zero. FindStiEventRecord walks the table
 * bytes record by record and takes each field only as far as its width. It matches source and GUID
 * through CompareIgnoreCasePrefix, which checks only the shorter text, so lengths are compared
 * first.
 */
#include "monitor/sti_event_record.h"

#include <cctype>
#include <cstring>

namespace {

void SetField(char* field, size_t width, const char* text) {
  memset(field, 0, width);
  // At most width - 1 characters are copied, so the field always keeps a zero; null text leaves it
  // all zero.
  const size_t length = text ? strnlen(text, width - 1) : 0;
  if (length) memcpy(field, text, length);
}

// A field's text as far as its width allows (a writer may have left it
// unterminated), zero-terminated in out[width + 1].
size_t TakeField(const char* field, size_t width, char* out) {
  const size_t length = strnlen(field, width);
  memcpy(out, field, length);
  out[length] = '\0';
  return length;
}

// Whole names only: "Fake Scanner" is not "Fake Scanner B". A stored source
// name of the cut length may stand for a longer device name.
bool SourceMatches(const char* stored, size_t length, const char* device) {
  const size_t deviceLength = strlen(device);
  // The prefix compare alone would let "Fake Scanner" match "Fake Scanner B"; a stored
  // 33-character name matches a 40-character device name when those 33 agree.
  const bool wholeOrCut =
      length == deviceLength || (length >= kStiCutSourceChars && length < deviceLength);
  return wholeOrCut && CompareIgnoreCasePrefix(stored, device) == 0;
}

}  // namespace

void SetStiEventRecord(StiEventRecord* record, const char* twainDS, const char* guid,
                       const char* profile) {
  SetField(record->szTwainDS, sizeof record->szTwainDS, twainDS);
  SetField(record->szGuid, sizeof record->szGuid, guid);
  SetField(record->szProfile, sizeof record->szProfile, profile);
}

int CompareIgnoreCasePrefix(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const int difference =
        tolower(static_cast<unsigned char>(*a)) - tolower(static_cast<unsigned char>(*b));
    if (difference) return difference;
  }
  return 0;
}

int FindStiEventRecord(const void* table, size_t size, const char* twainDS, const char* guid,
                       char* profile) {
  // Only whole records pass: 492 bytes (three records) passes, while 500 or 0 bytes fails.
  if (size == 0 || size > kStiEventTableBytes || size % sizeof(StiEventRecord)) return -1;
  const size_t guidLength = strlen(guid);
  const int count = static_cast<int>(size / sizeof(StiEventRecord));
  for (int i = 0; i < count; ++i) {
    StiEventRecord record;
    memcpy(&record, static_cast<const char*>(table) + i * sizeof record, sizeof record);
    char source[sizeof record.szTwainDS + 1];
    char id[sizeof record.szGuid + 1];
    char name[sizeof record.szProfile + 1];
    const size_t sourceLength = TakeField(record.szTwainDS, sizeof record.szTwainDS, source);
    const size_t idLength = TakeField(record.szGuid, sizeof record.szGuid, id);
    const size_t nameLength = TakeField(record.szProfile, sizeof record.szProfile, name);
    // A free record binds nothing.
    if (sourceLength == 0 || idLength == 0 || nameLength == 0) continue;
    if (!SourceMatches(source, sourceLength, twainDS)) continue;
    // The lengths must agree too, since the compare stops at the shorter text.
    if (idLength != guidLength || CompareIgnoreCasePrefix(id, guid) != 0) continue;
    memcpy(profile, name, nameLength + 1);
    return i;
  }
  return -1;
}
