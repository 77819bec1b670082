// The record lookup over any registry bytes: a device name and a GUID from
// the input's head, the rest as the stored table. A found record lies in the
// table, binds a profile of at most 32 characters, and its source and GUID
// are those asked for (the source whole, or cut to the start of a longer
// name); and a record made from the same texts is found again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>

#include "monitor/sti_event_record.h"

namespace {

// A text of up to 127 bytes (stopping at a zero) from the input's head.
std::string Take(const uint8_t** data, size_t* size) {
  if (*size == 0) return "";
  size_t length = **data % 128;
  ++*data;
  --*size;
  if (length > *size) length = *size;
  std::string text(reinterpret_cast<const char*>(*data), length);
  *data += length;
  *size -= length;
  return text.substr(0, text.find('\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string device = Take(&data, &size);
  const std::string guid = Take(&data, &size);
  char profile[sizeof(StiEventRecord::szProfile) + 1];
  const int found = FindStiEventRecord(data, size, device.c_str(), guid.c_str(), profile);
  if (found >= 0) {
    if (size % sizeof(StiEventRecord) || size_t(found) >= size / sizeof(StiEventRecord))
      __builtin_trap();
    const size_t length = strlen(profile);
    if (length == 0 || length > sizeof(StiEventRecord::szProfile)) __builtin_trap();
    StiEventRecord record;
    memcpy(&record, data + size_t(found) * sizeof record, sizeof record);
    const std::string stored(record.szGuid, strnlen(record.szGuid, sizeof record.szGuid));
    if (stored.size() != guid.size() || strcasecmp(stored.c_str(), guid.c_str()) != 0)
      __builtin_trap();
    // The whole device name, or the start of a longer one cut to 33 or more.
    const std::string source(record.szTwainDS, strnlen(record.szTwainDS, sizeof record.szTwainDS));
    const bool whole = source.size() == device.size();
    const bool cut = source.size() >= kStiCutSourceChars && source.size() < device.size();
    if ((!whole && !cut) || strncasecmp(source.c_str(), device.c_str(), source.size()) != 0)
      __builtin_trap();
  }

  // Brightwarden's export of a binding of these texts is found by them.
  if (device.empty() || guid.empty() || device.size() > 67 || guid.size() > 63) return 0;
  StiEventRecord table[kStiEventRecordCount] = {};
  SetStiEventRecord(&table[3], device.c_str(), guid.c_str(), "Profile");
  if (FindStiEventRecord(table, sizeof table, device.c_str(), guid.c_str(), profile) != 3 ||
      strcmp(profile, "Profile") != 0)
    __builtin_trap();
  return 0;
}
