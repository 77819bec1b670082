#pragma once
// Several files changed as one: either every file of the set holds its new
// bytes (or is gone) afterwards, or every file holds exactly the bytes it
// held before. A store that spreads one list over numbered files must never
// be left half old, half new.
#include <cstdint>
#include <string>
#include <vector>

struct FileChange {
  std::string path;
  std::vector<uint8_t> bytes;  // empty: the file is deleted
};

// Every new file is written whole beside its target under a name of its own
// first; only when all of them are on the disk do they replace their
// targets, in the order given. When a replace or a deletion fails (another
// program holds the file open, it is read-only), the files already changed
// get their old bytes back. True when every change landed.
bool ChangeFilesTogether(const std::vector<FileChange>& changes);
