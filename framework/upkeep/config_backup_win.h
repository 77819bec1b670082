#pragma once
// The program's whole configuration (every data file below the data folder)
// in one zip archive, "*.OrvalundConfig": its first entry is named by the
// product and holds the keep list, a zero byte and the version. A backup
// writes one where the user says; a restore or a reset stages one as
// "<data folder>\<product>.OrvalundConfig", which the next start applies;
// the archive thread writes dated copies. Every archive is written beside
// its target under "<target>_tmp", flushed, checked as a restore would
// check it, and moved into place only then; older "*.OrvalundConfig_tmp"
// files that interrupted writes left in that folder go. A configuration
// larger than a restore accepts is not backed up at all.
#include <windows.h>

enum BackupMode : int {
  kBackupRestore = 0,
  kBackupSave = 1,
  kBackupReset = 2,
  kBackupArchive = 3,  // to the given file, without asking or telling
};

enum BackupResult : int {
  kBackupDone = 0,
  kBackupCancelled = 1,
  kBackupFileError = 2,     // the archive could not be written, or read
  kBackupNotStaged = 3,     // the checked archive could not be staged
  kBackupWrongProduct = 4,
  kBackupSomeFiles = 5,     // written, but some data files could not be read
  kBackupTooLarge = 6,      // more than a restore accepts: not written, or not staged
  kBackupUnknownMode = -1,
};

// Modes 0 to 2 ask with the common file dialog or a question and report
// through the framework's box, owned by `owner`; mode 3 writes `fileName`.
int BackupConfiguration(HWND owner, int mode, const char* fileName);

// Tells, owned by `owner`, how large the configuration is against what a
// backup holds: the reason a backup or an archive copy was not written.
void ShowConfigurationTooLarge(HWND owner);

// "<data folder>\<product>.OrvalundConfig", which the next start applies;
// false when it would not fit.
bool GetStagedRestorePath(char* out, size_t size);
