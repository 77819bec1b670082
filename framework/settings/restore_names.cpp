/*
 * Decides whether an archive entry name can be written safely below the data folder. It splits the
 * name at either separator and checks each component for refused characters, dot-and-blank forms
 * and device names. FoldPathChar gives the case folding that the restore check uses to compare
 * names, and the remaining helpers convert separators and test whether a path lies inside a
 * folder.
 */
#include "framework/settings/restore_names.h"

#include <cctype>
#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Characters no Windows file name may hold; ':' also names a drive or a stream.
bool IsRefusedChar(char c) {
  // A zero byte never reaches this test, because components are measured up to the terminator.
  return static_cast<unsigned char>(c) < 0x20 || strchr("<>:\"|?*", c) != nullptr;
}

bool IsDigitOrSuperscript(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= '1' && u <= '9') || u == 0xB9 || u == 0xB2 || u == 0xB3;  // 1-9, and ¹ ² ³
}

bool SameLettersNoCase(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (FoldPathChar(a[i]) != FoldPathChar(b[i])) return false;
  return true;
}

// Windows opens a device for these names whatever extension follows them
// and whatever blanks stand before the extension.
bool IsDeviceName(const char* part, size_t length) {
  // The base is the text before the first dot, with trailing blanks cut. Example: "COM1 .x" gives
  // a base of 5 characters, trimmed to "COM1", which matches. "console" is 7 characters long and
  // matches nothing.
  size_t base = 0;
  while (base < length && part[base] != '.') ++base;
  while (base > 0 && part[base - 1] == ' ') --base;
  static const char* const kPlain[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (const char* device : kPlain)
    if (base == strlen(device) && SameLettersNoCase(part, device, base)) return true;
  return base == 4 && (SameLettersNoCase(part, "com", 3) || SameLettersNoCase(part, "lpt", 3)) &&
         IsDigitOrSuperscript(part[3]);
}

// An empty component comes from "a//b" or a trailing separator. ".." is refused as dots only, and
// "a." or "a " are refused for their last character.
bool IsSafeComponent(const char* part, size_t length) {
  if (length == 0) return false;
  bool onlyDotsAndBlanks = true;
  for (size_t i = 0; i < length; ++i) {
    if (IsRefusedChar(part[i])) return false;
    if (part[i] != '.' && part[i] != ' ') onlyDotsAndBlanks = false;
  }
  if (onlyDotsAndBlanks) return false;
  if (part[length - 1] == '.' || part[length - 1] == ' ') return false;
  return !IsDeviceName(part, length);
}

}  // namespace

// Both limits are inclusive.
bool ConfigurationFits(uint64_t entries, uint64_t dataBytes) {
  return entries <= kConfigMaxEntries && dataBytes <= kConfigMaxDataBytes;
}

char FoldPathChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u == '\\') return '/';
  if (u >= 'A' && u <= 'Z') return char(u + 32);
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return char(u + 32);  // À..Þ but ×
  if (u == 0x8A || u == 0x8C || u == 0x8E) return char(u + 16);  // Š Œ Ž
  if (u == 0x9F) return char(0xFF);                              // Ÿ
  return c;
}

// A trailing separator leaves an empty last component, so "a/b/" is refused. IsRestorableName
// strips trailing separators before calling this.
bool IsSafeRestoreName(const char* name) {
  if (!name || !name[0] || IsSeparator(name[0])) return false;
  const char* part = name;
  for (;;) {
    size_t length = 0;
    while (part[length] && !IsSeparator(part[length])) ++length;
    if (!IsSafeComponent(part, length)) return false;
    if (!part[length]) return true;
    part += length + 1;
  }
}

bool ToLocalSeparators(const char* name, char* out, int size) {
  size_t length = strlen(name);
  // `out` needs room for the terminator, which the copy below includes. A 9-character name fits a
  // size of 10 and is refused for a size of 9.
  if (size < 1 || length >= size_t(size)) return false;
  for (size_t i = 0; i <= length; ++i) out[i] = name[i] == '/' ? '\\' : name[i];
  return true;
}

bool IsPathInsideFolder(const char* path, const char* folder) {
  size_t length = strlen(folder);
  while (length > 0 && IsSeparator(folder[length - 1])) --length;
  // The path must be longer than the folder plus one separator, so the folder itself does not
  // count as inside it.
  if (length == 0 || strlen(path) <= length + 1) return false;
  for (size_t i = 0; i < length; ++i)
    if (tolower(static_cast<unsigned char>(path[i])) !=
        tolower(static_cast<unsigned char>(folder[i])))
      return false;
  // The next character must be a separator, so "C:\Data2\x" is not inside "C:\Data".
  return IsSeparator(path[length]);
}
