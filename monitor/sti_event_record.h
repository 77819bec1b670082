#pragma once
// The bindings as Vigilbox reads them: the user's registry value
// "StiEvents", 32 records of 164 bytes, which Brightwarden writes from its
// own bindings. One layout for both programs; the bytes are untrusted when
// read.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct StiEventRecord {
  char szTwainDS[68];  // the device's TWAIN data-source name
  char szGuid[64];     // the event's GUID text
  char szProfile[32];  // the profile to run
};
#pragma pack(pop)

constexpr int kStiEventRecordCount = 32;
constexpr size_t kStiEventTableBytes = kStiEventRecordCount * sizeof(StiEventRecord);
// Brightwarden's bindings keep 33 characters of a source name: a stored
// name that long may be the start of a longer one.
constexpr size_t kStiCutSourceChars = 33;

static_assert(sizeof(StiEventRecord) == 164, "a record is 164 bytes");
static_assert(offsetof(StiEventRecord, szGuid) == 68, "layout");
static_assert(offsetof(StiEventRecord, szProfile) == 132, "layout");
static_assert(kStiEventTableBytes == 5248, "the table is 5,248 bytes");

// Each text cut to its field and zero-terminated, the rest of the field zero.
void SetStiEventRecord(StiEventRecord* record, const char* twainDS, const char* guid,
                       const char* profile);

// 0 when the first min(length a, length b) characters agree ignoring case.
int CompareIgnoreCasePrefix(const char* a, const char* b);

// The first record of the table bytes that binds the device's event: one
// with a source, a GUID and a profile, its source the device's (ignoring
// case; the start of it when cut), its GUID the event's (ignoring case). Its
// profile, zero-terminated, goes to profile[sizeof szProfile + 1]. -1 when
// none does, or the size is no whole table of up to 32 records.
int FindStiEventRecord(const void* table, size_t size, const char* twainDS, const char* guid,
                       char* profile);
