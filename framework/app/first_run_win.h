#pragma once
// Filling the data folder before anything reads it: the first-run files of
// the installation and a configuration restore staged by the last run. The
// copy reports nothing; the restore says whether it failed, for the start
// to tell the user.
#include <cstddef>

// When "(ORV)App" is missing from the data folder, copies every file below
// "<programFolder>\Init" to the same relative path in the data folder,
// never over an existing file; the copies are made writable.
void CopyFirstRunFiles(const char* programFolder, const char* dataFolder);

// What ApplyPendingRestore did.
enum RestoreOutcome { kRestoreNone = 0, kRestoreApplied = 1, kRestoreFailed = 2 };

// Applies "<dataFolder>\<product>.OrvalundConfig" when present. The archive
// is first renamed to "....applied" (read-only cleared), so it is never
// applied twice; one that cannot be renamed waits for a later start. Every
// entry is extracted into memory (names checked, CRCs checked) and written
// beside its target as "<name>_tmp"; only when all of that succeeded are the
// old data files (the backed-up set: "*.kzc" plus the extra backup patterns,
// less the archive's keep list, and every file a restored one replaces)
// moved aside and the new ones moved in. Any failure puts everything back:
// the old configuration stays whole and no temporary file is left. The
// old files go to the recycle bin; the archive is deleted in every case.
// Returns kRestoreNone when no archive was taken (none, or it waits for a
// later start), else whether it was applied. After a failure `stranded`
// lists, one a line each after a line break, the "_old" files that could
// not be put back (empty when all were); their data are under those names.
int ApplyPendingRestore(const char* dataFolder, const char* productName,
                        const char* extraBackupPatterns, char* stranded, size_t strandedSize);
