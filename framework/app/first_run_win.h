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

// What ApplyPendingRestore did: nothing; applied a staged archive; failed
// to (the old configuration stays); or, for a restore that an earlier start
// began and did not end, put the old configuration back or finished the new.
enum RestoreOutcome {
  kRestoreNone = 0,
  kRestoreApplied = 1,
  kRestoreFailed = 2,
  kRestoreInterruptedUndone = 3,
  kRestoreInterruptedFinished = 4,
};

// Settles a restore that an earlier start began and did not end (a kill or
// a power loss cut it short), before anything else looks at the data
// folder: its journal tells whether the swap of the files was complete;
// a complete one is finished, any other undone. kRestoreNone when there was
// none; kRestoreFailed when old files could not be put back, which
// `stranded` then lists (see below) and the next start tries again.
int SettleInterruptedRestore(const char* dataFolder, const char* productName, char* stranded,
                             size_t strandedSize);

// Applies "<dataFolder>\<product>.OrvalundConfig" when present (and no
// earlier restore is still unsettled). The archive is first renamed to
// "....applied" (read-only cleared), so it is never applied twice; one that
// cannot be renamed waits for a later start. It must pass the archive check
// (restore_check.h); every new file is written as "<name>_tmp" inside the
// data folder; then the old data files (the backed-up set: "*.kzc" plus the
// extra backup patterns, less the archive's keep list, and every file a
// restored one replaces) go aside as "<name>_old" and the new ones move in,
// under a journal that lets the next start finish or undo a swap that a
// kill cut short. Any failure puts everything back. The old files go to the
// recycle bin; no temporary file, journal or archive is left. After a
// failure `stranded` lists, one a line each after a line break, the "_old"
// files that could not be put back (empty when all were).
int ApplyPendingRestore(const char* dataFolder, const char* productName,
                        const char* extraBackupPatterns, char* stranded, size_t strandedSize);
