#pragma once
// The one judgement of a configuration archive before anything of it is
// staged or applied: the About box's Restore... checks the chosen file with
// it, the start-up the staged file before it touches the data folder, and a
// backup its own archive before that replaces an older file, so that every
// backup written is one a restore accepts.
#include <cstddef>
#include <cstdint>

#include "framework/zip/zip.h"

enum RestoreVerdict : int {
  kRestorable = 0,
  kRestoreNotOurs = 1,   // no entry is named by the product
  kRestoreDamaged = 2,   // unreadable, a name that would land elsewhere, a name twice
                         // (also in another case), overlapping entries, a bad CRC
  kRestoreTooLarge = 3,  // more entries or data than a configuration holds
};

struct RestoreArchiveFacts {
  int32_t iProductIndex;  // -1 when there is none
  uint32_t ulEntries;
  uint64_t ullDataBytes;  // the entries' uncompressed sizes added up
};

// The sizes and the structure come from the central directory and the local
// headers first; only an archive that passes them is inflated, to its
// declared sizes at most, for the CRCs. `dataFolderLength` is the length of
// the data folder's path: every entry must fit below it together with the
// "_tmp" and "_old" twins the restore makes of it.
int CheckRestoreArchive(ZipHandle zip, const char* productName, size_t dataFolderLength,
                        RestoreArchiveFacts* facts);

// An entry whose name ends in a separator stands for a folder; a restore
// makes no file of it.
bool IsFolderEntryName(const char* rawName);
