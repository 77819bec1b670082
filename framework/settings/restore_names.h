#pragma once
// The names of entries in a configuration archive, checked before anything
// of them is written into the data folder, and the size of a configuration:
// one rule that a backup meets before it is written and a restore checks
// before it stages or applies anything.
#include <cstdint>

// The product entry: the keep list, its zero byte and the version.
constexpr uint32_t kRestoreKeepListMax = 2599;
// A configuration is a few hundred small data files; anything far beyond
// that is no configuration of ours, and a restore would hold it in memory
// and in the data folder twice. Entries count the product entry too, bytes
// are the entries' uncompressed sizes added up.
constexpr uint32_t kConfigMaxEntries = 10000;
constexpr uint64_t kConfigMaxDataBytes = uint64_t(64) << 20;
// The archive file itself: the data (stored at worst) and the headers of
// the most entries, with room to spare.
constexpr uint64_t kConfigMaxArchiveBytes = kConfigMaxDataBytes + (uint64_t(16) << 20);

// True when a configuration of that many entries and bytes can be backed
// up and restored.
bool ConfigurationFits(uint64_t entries, uint64_t dataBytes);

// True when the entry name is a plain relative path that lands where it
// says on Windows: not empty, no leading separator, no drive or stream
// (':'), no character Windows refuses in a name, no empty component, no
// component made only of dots and blanks or ending in a dot or a blank
// (Windows drops those or reads them as a step up), and no device name
// ("CON", "nul.kzc", "COM1 .x", ...). '/' and '\' both separate.
bool IsSafeRestoreName(const char* name);

// Copies `name` into `out` (size bytes) with every '/' turned into '\'.
// False when it does not fit.
bool ToLocalSeparators(const char* name, char* out, int size);

// True when `path` lies inside `folder` (compared ignoring case, on whole
// components), both given as full paths.
bool IsPathInsideFolder(const char* path, const char* folder);

// The letters of a path folded to one case as Windows compares names
// (ASCII and the Latin-1 letters of the ANSI code page), '\' as '/'.
char FoldPathChar(char c);
