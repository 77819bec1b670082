#pragma once
// Dated archive copies of the configuration, written at a fixed interval by
// a thread of their own (the start-up and the daily timer ask whether one is
// due) or at once by "Archive now!", keeping only the newest copies. At most
// one archive runs at a time: whoever starts one takes the busy flag, and
// the archive clears it when it ends.
#include <windows.h>

#include "framework/settings/archive_rules.h"

enum ArchiveResult : int {
  kArchiveDone = 0,
  kArchiveNoFolder = 1,
  kArchiveNotWritten = 2,
  kArchiveTooLarge = 3,  // not written: a restore would refuse a configuration so large
};

// Reads "(ORV)Archive" into the process's record and applies the defaults
// and limits; a missing file leaves the record as it was.
void LoadArchiveSettings();
// A copy of the process's record.
ArchiveSettingsRecord GetArchiveSettings();
// Writes the record, then reads it back with its defaults; false when the
// write failed.
bool SaveArchiveSettings(const ArchiveSettingsRecord& record);
// "Archive now!": the folder and the copies to keep from the dialog, for the
// archive that follows (stored with it).
void SetArchiveTarget(const char* folder, int32_t copies);

// True when the busy flag was free and is now the caller's: it must run
// ArchiveConfigurationThread, or start it with StartArchiveThread.
bool TakeArchiveBusy();
// Starts the archive on its own thread for the holder of the busy flag;
// false (the flag cleared) when no thread could be made.
bool StartArchiveThread();
// The archive into the folder of the process's record, the record's time,
// and the rotation. The caller holds the busy flag, which is cleared here on
// every way out. Also run on the user interface thread by "Archive now!".
int ArchiveConfigurationThread();

// Start-up and the daily timer: reads the record and starts an archive on
// its own thread when one is due and none runs.
void ArchiveConfigurationIfDue();
// At exit: waits up to `milliseconds` for a running archive; true when none runs.
bool WaitForConfigurationArchive(DWORD milliseconds);

// The open archive dialog, the owner of what an archive shows (null: none).
void SetArchiveDialog(HWND dialog);
HWND GetArchiveDialog();

// Dialog 50103 and its controls.
INT_PTR CALLBACK ArchiveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
enum : int {
  kArchiveDialogId = 50103,
  kIdArchiveDays = 50139,
  kIdArchiveNow = 50141,
  kIdArchiveAutomatic = 50142,
  kIdArchiveInterval = 50143,
  kIdArchiveFolder = 50144,
  kIdArchiveBrowse = 50145,
  kIdArchiveCopies = 50146,
};
