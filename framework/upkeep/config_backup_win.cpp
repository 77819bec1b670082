#include "framework/upkeep/config_backup_win.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/zip/zip.h"
#include "framework/settings/archive_rules.h"
#include "framework/settings/data_files.h"
#include "framework/settings/data_path.h"
#include "framework/settings/restore_check.h"
#include "framework/settings/restore_names.h"
#include "framework/files/file_finder.h"
#include "framework/files/file_search.h"
#include "framework/ui/dialog_helpers_win.h"
#include "framework/app/app_win.h"

namespace {

constexpr uint16_t kBackupErrors = 61449;
enum : int {
  kTextOverwrite = 0,
  kTextFileError = 1,
  kTextRestoreError = 2,
  kTextWrongProduct = 3,
  kTextSomeFiles = 4,
  kTextBackupTooLarge = 7,
  kTextRestoreTooLarge = 8,
};
constexpr unsigned kQuestionStyle = 1416;  // question, Yes/No/Cancel, Cancel default, bold
constexpr unsigned kErrorStyle = kBoxError;
constexpr int kYes = 6;
// A whole backup is read into memory to be checked and staged as it was
// checked; a configuration is small, and the size rule bounds it.
constexpr int32_t kArchiveReadLimit = int32_t(kConfigMaxArchiveBytes);
static_assert(kConfigMaxArchiveBytes < 0x7FFFFFFF, "read as one block");
constexpr int32_t kDataFileReadLimit = int32_t(kConfigMaxDataBytes);

const char kFilter[] = "Orvalund Configuration Data\0*.OrvalundConfig\0All files\0*.*\0";
// The folder of the last backup or restore, where the next dialog opens.
char gszBackupFolder[kPathChars];

const char* DataFolder() { return gApp.m_szDataFolder; }

void ShowError(HWND owner, int variant) {
  gApp.ShowMessageText(owner, nullptr, kBackupErrors, variant, kErrorStyle, 0);
}

bool AskOverwrite(HWND owner) {
  return gApp.ShowMessageText(owner, nullptr, kBackupErrors, kTextOverwrite, kQuestionStyle, 0) ==
         kYes;
}

// The file dialog's choice copied out of its shared buffer; false when cancelled.
bool ChooseFile(bool save, char* path) {
  char proposed[kPathChars];
  snprintf(proposed, sizeof(proposed), "%s.%s", gApp.m_szProductName, kConfigExtension);
  const char* chosen = GetFileNameDialog(save, kFilter, 0, nullptr, gszBackupFolder, proposed);
  if (!chosen) return false;
  snprintf(path, kPathChars, "%s", chosen);
  return true;
}

bool SameFile(const char* a, const char* b) {
  char fullA[MAX_PATH], fullB[MAX_PATH];
  DWORD n = GetFullPathNameA(a, sizeof(fullA), fullA, nullptr);
  DWORD m = GetFullPathNameA(b, sizeof(fullB), fullB, nullptr);
  if (n == 0 || n >= sizeof(fullA) || m == 0 || m >= sizeof(fullB)) return lstrcmpiA(a, b) == 0;
  return lstrcmpiA(fullA, fullB) == 0;
}

// "70.0 MB": sizes in the messages, in mebibytes as Windows counts them.
void FormatMegabytes(uint64_t bytes, char* out, size_t size) {
  snprintf(out, size, "%.1f MB", double(bytes) / 1048576.0);
}

// The size rule, told: what the data files hold and what a backup holds.
void ShowBackupTooLarge(HWND owner, uint64_t entries, uint64_t bytes) {
  char held[32], most[32];
  FormatMegabytes(bytes, held, sizeof(held));
  FormatMegabytes(kConfigMaxDataBytes, most, sizeof(most));
  gApp.ShowMessageText(owner, nullptr, kBackupErrors, kTextBackupTooLarge, kErrorStyle, 0,
                       unsigned(entries ? entries - 1 : 0), held,
                       unsigned(kConfigMaxEntries - 1), most);
}

void ShowRestoreTooLarge(HWND owner) {
  char most[32];
  FormatMegabytes(kConfigMaxDataBytes, most, sizeof(most));
  gApp.ShowMessageText(owner, nullptr, kBackupErrors, kTextRestoreTooLarge, kErrorStyle, 0,
                       unsigned(kConfigMaxEntries - 1), most);
}

// The keep list, its zero byte and the version "major.minor.build".
size_t ProductEntryContent(char* content, size_t size) {
  const char* keep = gApp.m_szNames[1];
  size_t keepLength = strnlen(keep, kPathChars - 1);
  memcpy(content, keep, keepLength);
  content[keepLength] = '\0';
  int versionLength = snprintf(content + keepLength + 1, size - keepLength - 1, "%u.%u.%u",
                               unsigned(gApp.m_ulVersionMajor), unsigned(gApp.m_ulVersionMinor),
                               unsigned(gApp.m_ulVersionBuild));
  return keepLength + 1 + size_t(versionLength);
}

bool AddProductEntry(ZipHandle zip) {
  char content[kPathChars + 48];
  size_t length = ProductEntryContent(content, sizeof(content));
  return ZipAddMemory(zip, gApp.m_szProductName, content, uint32_t(length)) == ZIP_OK;
}

// The data files a backup carries: every file of the backup patterns below
// the data folder.
void FindDataFiles(CFileSearch* search) {
  const char* extra = gApp.m_szNames[0];
  search->Search(DataFolder(), "*.kzc%s%s", extra[0] ? ";" : "", extra);
}

// What a backup of the configuration as it stands would hold: its entries
// (the product entry too) and their bytes.
void MeasureConfiguration(const CFileSearch& search, uint64_t* entries, uint64_t* bytes) {
  char content[kPathChars + 48];
  *entries = uint64_t(search.GetCount()) + 1;
  *bytes = ProductEntryContent(content, sizeof(content));
  for (int32_t i = 0; i < search.GetCount(); ++i) {
    WIN32_FILE_ATTRIBUTE_DATA facts;
    if (GetFileAttributesExA(search.GetAt(i), GetFileExInfoStandard, &facts))
      *bytes += (uint64_t(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow;
  }
}

// One data file, read whole and at once so that the program's own saves are
// never refused for a handle held while compressing. False when the archive
// itself failed; a file that cannot be read only counts in *skipped.
bool AddDataFile(ZipHandle zip, const char* path, const char* name, int32_t* skipped) {
  uint8_t* bytes = nullptr;
  int32_t length = ReadWholeFile(path, kDataFileReadLimit, &bytes);
  ZipResult result;
  if (length > 0) {
    result = ZipAddMemory(zip, name, bytes, uint32_t(length));
    free(bytes);
  } else if (length == 0) {
    // Empty (or gone since the search): nothing to hold open.
    result = ZipAddFile(zip, name, path);
    if (result == ZIP_ERR_OPEN) {
      ++*skipped;
      return true;
    }
  } else {
    ++*skipped;
    return true;
  }
  return result == ZIP_OK;
}

// Every data file found, under its name relative to the data folder.
bool AddDataFiles(ZipHandle zip, const CFileSearch& search, int32_t* skipped) {
  *skipped += search.iSkipped;
  size_t rootLength = strlen(DataFolder());
  for (int32_t i = 0; i < search.GetCount(); ++i) {
    const char* path = search.GetAt(i);
    const char* name = path + rootLength;
    while (*name == '\\') ++name;
    if (!AddDataFile(zip, path, name, skipped)) return false;
  }
  return true;
}

// "*.OrvalundConfig_tmp" files beside the target are what interrupted
// backups and archives left; a write still in progress holds its file open
// without sharing, and the delete passes it by.
void RemoveStaleTemporaries(const char* target) {
  char folder[kPathChars];
  snprintf(folder, sizeof(folder), "%s", target);
  char* slash = strrchr(folder, '\\');
  if (!slash) return;
  *slash = '\0';
  CFileFinder finder("%s\\*.%s%s", folder, kConfigExtension, kTempFileSuffix);
  while (finder.Next())
    if (!finder.IsFolder()) DeleteFileA(finder.GetPath());
}

// Whether a restore would take the archive as written; too large is told
// apart, for the user to be told why.
int CheckWritten(const char* path, uint64_t* entries, uint64_t* bytes) {
  ZipHandle zip = ZipOpenFile(path, nullptr);
  if (!zip) return kBackupFileError;
  RestoreArchiveFacts facts;
  int verdict = CheckRestoreArchive(zip, gApp.m_szProductName, strlen(DataFolder()), &facts);
  ZipCloseReader(zip);
  *entries = facts.ulEntries;
  *bytes = facts.ullDataBytes;
  return verdict == kRestorable ? kBackupDone
                                : verdict == kRestoreTooLarge ? kBackupTooLarge : kBackupFileError;
}

// Writes the archive beside its target and moves it into place only when
// the writer says it is whole and a restore would take it: a full disk, a
// failed write or a configuration a restore refuses leaves an older file of
// that name as it was, and no temporary file. A configuration larger than
// the size rule is refused before anything is written; *entries and *bytes
// then tell its size.
int WriteArchive(const char* target, bool withDataFiles, uint64_t* entries, uint64_t* bytes) {
  CFileSearch search;
  if (withDataFiles) FindDataFiles(&search);
  MeasureConfiguration(search, entries, bytes);
  if (!ConfigurationFits(*entries, *bytes)) return kBackupTooLarge;
  char temp[kPathChars];
  if (!GetTempFilePath(target, temp)) return kBackupFileError;
  RemoveStaleTemporaries(target);
  ZipHandle zip = ZipCreateFile(temp, nullptr);
  if (!zip) return kBackupFileError;
  int32_t skipped = 0;
  bool written = AddProductEntry(zip) && (!withDataFiles || AddDataFiles(zip, search, &skipped));
  written = ZipCloseWriter(zip) == ZIP_OK && written;
  int result = written ? CheckWritten(temp, entries, bytes) : kBackupFileError;
  if (result != kBackupDone || !MoveFileReplacing(temp, target)) {
    DeleteFileA(temp);
    return result != kBackupDone ? result : kBackupFileError;
  }
  return skipped ? kBackupSomeFiles : kBackupDone;
}

int Restore(HWND owner) {
  char path[kPathChars];
  if (!ChooseFile(false, path)) return kBackupCancelled;
  // The bytes that are checked are the bytes that are staged.
  uint8_t* bytes = nullptr;
  int32_t length = ReadWholeFile(path, kArchiveReadLimit, &bytes);
  ZipHandle zip = length > 0 ? ZipOpenMemory(bytes, uint32_t(length), nullptr) : nullptr;
  if (!zip) {
    free(bytes);
    if (length == kDataFileTooLarge) {
      ShowRestoreTooLarge(owner);
      return kBackupTooLarge;
    }
    ShowError(owner, kTextFileError);
    return kBackupFileError;
  }
  RestoreArchiveFacts facts;
  int verdict = CheckRestoreArchive(zip, gApp.m_szProductName, strlen(DataFolder()), &facts);
  ZipCloseReader(zip);
  int result = kBackupDone;
  char staged[kPathChars];
  if (verdict == kRestoreTooLarge) {
    ShowRestoreTooLarge(owner);
    result = kBackupTooLarge;
  } else if (verdict == kRestoreNotOurs) {
    ShowError(owner, kTextWrongProduct);
    result = kBackupWrongProduct;
  } else if (verdict != kRestorable) {
    ShowError(owner, kTextFileError);
    result = kBackupFileError;
  } else if (!AskOverwrite(owner)) {
    result = kBackupCancelled;
  } else if (!GetStagedRestorePath(staged, sizeof(staged)) ||
             WriteFileReplacing(staged, bytes, length) != length) {
    ShowError(owner, kTextRestoreError);
    result = kBackupNotStaged;
  }
  free(bytes);
  return result;
}

int Save(HWND owner) {
  char path[kPathChars];
  if (!ChooseFile(true, path)) return kBackupCancelled;
  char staged[kPathChars];
  // A backup written where the next start looks for a staged restore would
  // be applied at the next start.
  if (!GetStagedRestorePath(staged, sizeof(staged)) || SameFile(path, staged))
    return kBackupFileError;
  uint64_t entries = 0, bytes = 0;
  int result = WriteArchive(path, true, &entries, &bytes);
  if (result == kBackupTooLarge) ShowBackupTooLarge(owner, entries, bytes);
  return result;
}

int Reset(HWND owner) {
  if (!AskOverwrite(owner)) return kBackupCancelled;
  char staged[kPathChars];
  if (!GetStagedRestorePath(staged, sizeof(staged))) return kBackupFileError;
  uint64_t entries = 0, bytes = 0;
  return WriteArchive(staged, false, &entries, &bytes);
}

}  // namespace

bool GetStagedRestorePath(char* out, size_t size) {
  int n = snprintf(out, size, "%s\\%s.%s", DataFolder(), gApp.m_szProductName, kConfigExtension);
  return n > 0 && size_t(n) < size && size_t(n) < size_t(kPathChars);
}

void ShowConfigurationTooLarge(HWND owner) {
  CFileSearch search;
  FindDataFiles(&search);
  uint64_t entries = 0, bytes = 0;
  MeasureConfiguration(search, &entries, &bytes);
  ShowBackupTooLarge(owner, entries, bytes);
}

int BackupConfiguration(HWND owner, int mode, const char* fileName) {
  int result;
  switch (mode) {
    case kBackupRestore:
      return Restore(owner);
    case kBackupSave:
      result = Save(owner);
      break;
    case kBackupReset:
      result = Reset(owner);
      break;
    case kBackupArchive: {
      uint64_t entries = 0, bytes = 0;
      return fileName && fileName[0] ? WriteArchive(fileName, true, &entries, &bytes)
                                     : kBackupFileError;
    }
    default:
      return kBackupUnknownMode;
  }
  if (result == kBackupFileError) ShowError(owner, kTextFileError);
  if (result == kBackupSomeFiles) ShowError(owner, kTextSomeFiles);
  return result;
}
