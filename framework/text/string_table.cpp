/*
 * Keeps the framework's texts and the program's texts for each language, each table sorted by id
 * when it is installed. GetText sends ids from 0xF000 up to the framework slots and all others to
 * the program slots of the current language, falling back to language 0's table. SetText changes a
 * record in place, so it has an effect only once the program's table is installed.
 */
#include "framework/text/string_table.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/base/grow_array.h"

namespace {

// Reads the id with memcpy because a record at base + n * recordSize need not be aligned for
// uint16_t.
uint16_t RecordId(const unsigned char* record) {
  uint16_t id;
  memcpy(&id, record, sizeof(id));
  return id;
}

void SwapRecords(unsigned char* a, unsigned char* b, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    unsigned char t = a[i];
    a[i] = b[i];
    b[i] = t;
  }
}

}  // namespace

int32_t SortTextTable(void* table, size_t recordSize) {
  if (!table || recordSize < sizeof(uint16_t)) return 0;
  unsigned char* base = static_cast<unsigned char*>(table);
  int32_t count = 0;
  while (RecordId(base + size_t(count) * recordSize) != kTextTableEnd) ++count;
  // The table must end with a kTextTableEnd record: the count stops there, and that record never
  // moves. Each pass brings the smallest remaining id to position i, so ids 30, 10, 20 become 10,
  // 20, 30. Equal ids end up next to each other in no set order.
  for (int32_t i = 0; i < count; ++i) {
    unsigned char* first = base + size_t(i) * recordSize;
    for (int32_t j = i + 1; j < count; ++j) {
      unsigned char* later = base + size_t(j) * recordSize;
      if (RecordId(later) < RecordId(first)) SwapRecords(first, later, recordSize);
    }
  }
  return count;
}

CStringTable::CStringTable()
    : languageNames_{"English", "Deutsch"}, tables_{}, counts_{}, language_(0) {
  tables_[kFramework0] = gFrameworkTexts;
  counts_[kFramework0] = SortTextTable(gFrameworkTexts, sizeof(TextRecord));
}

int CStringTable::SetLanguageTable(int language, TextRecord* table) {
  if (language < 0 || language >= kLanguageCount) return kStatusBadLanguage;
  // With no table given, the language borrows language 0's program table, the same array. Nothing
  // is installed while that table is missing too.
  if (!table) table = tables_[kApp0];
  int slot = kApp0 + language;
  if (table && !tables_[slot]) {
    tables_[slot] = table;
    counts_[slot] = SortTextTable(table, sizeof(TextRecord));
  }
  return 0;
}

int CStringTable::SetLanguage(int language) {
  if (language < 0 || language >= kLanguageCount) return kStatusBadLanguage;
  language_ = language;
  return 0;
}

const char* CStringTable::GetLanguageName(int language) const {
  if (language < 0 || language >= kLanguageCount) return nullptr;
  return languageNames_[language];
}

TextRecord* CStringTable::Find(uint16_t id, int language, bool framework) const {
  int first = framework ? kFramework0 : kApp0;
  int slot = first + language;
  // A language without a table of its own speaks language 0.
  if (!tables_[slot]) slot = first;
  TextRecord* table = tables_[slot];
  if (!table) return nullptr;
  // Searches only the slot's own record count, which leaves out the end record; a negative index
  // means the id is absent.
  int32_t index =
      FindSortedIndex(counts_[slot], id, [table](int32_t i) { return table[i].wId; });
  return index < 0 ? nullptr : &table[index];
}

const char* CStringTable::GetText(uint16_t id, int variant) const {
  if (id == kTextTableEnd || variant < 0 || variant >= kTextVariants) return nullptr;
  // For example, 61444 is at least 0xF000 (61440), so it is looked up in the framework slots and
  // gives "Ready" in variant 0.
  const TextRecord* record = Find(id, language_, id >= kFirstFrameworkTextId);
  return record ? record->apszText[variant] : nullptr;
}

const char* CStringTable::GetTextOrEmpty(uint16_t id, int variant) const {
  const char* text = GetText(id, variant);
  return text ? text : "";
}

// The one place where a format from the table is used unchecked.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
#endif
// vsnprintf cuts the text to size bytes and ends it with a zero whenever size is above zero.
void FormatTableText(char* out, size_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(out, size, format, arguments);
  va_end(arguments);
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

void CStringTable::SetText(uint16_t id, int variant, const char* text) {
  if (id == kTextTableEnd || variant < 0 || variant >= kTextVariants) return;
  // Only the current language's own program table is patched.
  if (!tables_[kApp0 + language_]) return;
  // When language 1 borrowed language 0's array, the change shows in both languages.
  TextRecord* record = Find(id, language_, false);
  if (record) record->apszText[variant] = text;
}
