/*
 * Keeps one process-wide archive settings record, guarded by a mutex and read from and written to
 * a data file, and runs archives that write a dated configuration copy through
 * BackupConfiguration, stamp the record with the archive's day and delete older copies. A busy
 * flag taken by compare-and-exchange lets only one archive run; ArchiveConfigurationThread clears
 * it when it ends, whether it runs on its own thread or is called directly. The open dialog's
 * handle is held atomically, so the archive thread can pass it as the owner of what it shows.
 */
#include "framework/upkeep/config_archive_win.h"

#include <process.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "framework/base/day_clock.h"
#include "framework/settings/data_files.h"
#include "framework/settings/data_path.h"
#include "framework/files/file_finder.h"
#include "framework/app/app_win.h"
#include "framework/upkeep/config_backup_win.h"

namespace {

// The record and every write of it: the archive stores its time, the dialog
// the user's choices, each on the current record.
std::mutex gRecordLock;
ArchiveSettingsRecord gArchive = {};
// True from a successful TakeArchiveBusy until ArchiveConfigurationThread ends or
// StartArchiveThread fails.
std::atomic<bool> gBusy{false};
std::atomic<HWND> gDialog{nullptr};

int64_t Now() { return int64_t(time(nullptr)); }

// With gRecordLock held.
void ReadRecord() {
  ReadDataFile(kArchiveSettingsFile, kNoIndex, &gArchive, sizeof(gArchive), 0);
  NormaliseArchiveSettings(&gArchive);
}

bool WriteRecord() {
  // True only when every byte of the record was written; callers hold gRecordLock.
  return WriteDataFile(kArchiveSettingsFile, kNoIndex, &gArchive, sizeof(gArchive), 0) ==
         int(sizeof(gArchive));
}

unsigned __stdcall ArchiveThreadEntry(void*) { return unsigned(ArchiveConfigurationThread()); }

// The write time as one number, for ordering.
int64_t WriteTimeOf(const CFileFinder& finder) {
  FILETIME time = finder.GetWriteTime();
  // Both halves joined into one 64-bit count, e.g. high 1 and low 0 give 4294967296.
  return int64_t((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

// Deletes all but the newest `keep` dated copies of the folder (ending '\').
void RotateCopies(const char* folder, int32_t keep) {
  CGrowArray<ArchiveCopy> copies;
  // Matches "<product>-*.<extension>" in the folder, which already ends in a backslash.
  CFileFinder finder("%s%s-*.%s", folder, gApp.m_szProductName, kConfigExtension);
  while (finder.Next()) {
    if (finder.IsFolder()) continue;
    ArchiveCopy copy = {};
    snprintf(copy.szPath, sizeof(copy.szPath), "%s", finder.GetPath());
    copy.llWriteTime = WriteTimeOf(finder);
    if (copies.Append(&copy, 1) < 0) return;  // no memory: delete nothing
  }
  finder.Close();
  // The first `doomed` entries of the array, as ChooseCopiesToDelete leaves it, are deleted.
  int32_t doomed = ChooseCopiesToDelete(copies.data, copies.count, gApp.m_szProductName, keep);
  for (int32_t i = 0; i < doomed; ++i) DeleteFileA(copies.data[i].szPath);
}

int RunArchive() {
  // A copy, so the lock is not held during the long write and the dialog can still change the
  // record.
  ArchiveSettingsRecord record = GetArchiveSettings();
  if (!record.szFolder[0]) return kArchiveNoFolder;
  char folder[kPathChars];
  snprintf(folder, sizeof(folder), "%s", record.szFolder);
  if (!AppendBackslash(folder)) return kArchiveNotWritten;
  SYSTEMTIME today;
  GetLocalTime(&today);
  char name[kPathChars];
  if (!FormatArchiveCopyName(name, sizeof(name), folder, gApp.m_szProductName, today.wYear,
                             today.wMonth, today.wDay))
    return kArchiveNotWritten;
  // Files that could not be read (the program saving them just then) are
  // left out; the copy is good without them.
  int written = BackupConfiguration(gDialog.load(), kBackupArchive, name);
  if (written == kBackupTooLarge) return kArchiveTooLarge;
  // A copy with some files skipped still counts as done.
  if (written != kBackupDone && written != kBackupSomeFiles) return kArchiveNotWritten;
  {
    std::lock_guard<std::mutex> lock(gRecordLock);
    // The day's start rather than the moment, written onto the current record so choices saved
    // meanwhile are kept.
    gArchive.llLastArchive = StartOfDay(Now());
    WriteRecord();
  }
  // Uses the count taken at the start of this run.
  RotateCopies(folder, record.iCopies);
  return kArchiveDone;
}

}  // namespace

void LoadArchiveSettings() {
  std::lock_guard<std::mutex> lock(gRecordLock);
  ReadRecord();
}

ArchiveSettingsRecord GetArchiveSettings() {
  std::lock_guard<std::mutex> lock(gRecordLock);
  return gArchive;
}

bool SaveArchiveSettings(const ArchiveSettingsRecord& record) {
  std::lock_guard<std::mutex> lock(gRecordLock);
  gArchive = record;
  NormaliseArchiveSettings(&gArchive);
  bool written = WriteRecord();
  // Reading back leaves the in-memory record equal to the file with its defaults applied.
  ReadRecord();
  return written;
}

void SetArchiveTarget(const char* folder, int32_t copies) {
  std::lock_guard<std::mutex> lock(gRecordLock);
  snprintf(gArchive.szFolder, sizeof(gArchive.szFolder), "%s", folder ? folder : "");
  gArchive.iCopies = copies;
  NormaliseArchiveSettings(&gArchive);
}

bool TakeArchiveBusy() {
  bool idle = false;
  // Succeeds only when the flag was false, and sets it in the same step; a second caller gets
  // false.
  return gBusy.compare_exchange_strong(idle, true);
}

bool StartArchiveThread() {
  uintptr_t thread = _beginthreadex(nullptr, 0, ArchiveThreadEntry, nullptr, 0, nullptr);
  if (!thread) {
    gBusy.store(false);
    return false;
  }
  // The handle is closed at once and the thread is never joined; WaitForConfigurationArchive polls
  // the flag instead.
  CloseHandle(HANDLE(thread));
  return true;
}

int ArchiveConfigurationThread() {
  int result = RunArchive();
  gBusy.store(false);
  return result;
}

void ArchiveConfigurationIfDue() {
  bool due;
  {
    std::lock_guard<std::mutex> lock(gRecordLock);
    // Reads the file again so the check uses the newest stored time.
    ReadRecord();
    due = IsArchiveDue(gArchive, Now());
  }
  if (due && TakeArchiveBusy()) StartArchiveThread();
}

bool WaitForConfigurationArchive(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (gBusy.load()) {
    // Unsigned subtraction keeps the elapsed time right across a wrap of the tick count; the flag
    // is polled every 10 ms.
    if (GetTickCount() - start >= milliseconds) return false;
    Sleep(10);
  }
  return true;
}

void SetArchiveDialog(HWND dialog) { gDialog.store(dialog); }

HWND GetArchiveDialog() { return gDialog.load(); }
