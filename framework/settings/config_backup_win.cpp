#include "framework/settings/config_backup_win.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/app/app_win.h"
#include "framework/app/restore_names.h"
#include "framework/files/file_search.h"
#include "framework/settings/archive_rules.h"
#include "framework/settings/data_files.h"
#include "framework/settings/data_path.h"
#include "framework/ui/dialog_helpers_win.h"
#include "framework/zip/zip.h"

namespace {

constexpr uint16_t kBackupErrors = 61449;
enum : int {
  kTextOverwrite = 0,
  kTextFileError = 1,
  kTextRestoreError = 2,
  kTextWrongProduct = 3,
  kTextSomeFiles = 4,
};
constexpr unsigned kQuestionStyle = 1416;  // question, Yes/No/Cancel, Cancel default, bold
constexpr unsigned kErrorStyle = kBoxError;
constexpr int kYes = 6;
// A whole backup is read into memory to be checked and staged as it was
// checked; data folders are small.
constexpr int32_t kArchiveReadLimit = int32_t(kRestoreEntryLimit);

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

// The keep list, its zero byte and the version "major.minor.build".
bool AddProductEntry(ZipHandle zip) {
  char content[kPathChars + 48];
  const char* keep = gApp.m_szNames[1];
  size_t keepLength = strnlen(keep, kPathChars - 1);
  memcpy(content, keep, keepLength);
  content[keepLength] = '\0';
  int versionLength = snprintf(content + keepLength + 1, sizeof(content) - keepLength - 1,
                               "%u.%u.%u", unsigned(gApp.m_ulVersionMajor),
                               unsigned(gApp.m_ulVersionMinor), unsigned(gApp.m_ulVersionBuild));
  return ZipAddMemory(zip, gApp.m_szProductName, content,
                      uint32_t(keepLength + 1 + size_t(versionLength))) == ZIP_OK;
}

// One data file, read whole and at once so that the program's own saves are
// never refused for a handle held while compressing. False when the archive
// itself failed; a file that cannot be read only counts in *skipped.
bool AddDataFile(ZipHandle zip, const char* path, const char* name, int32_t* skipped) {
  uint8_t* bytes = nullptr;
  int32_t length = ReadWholeFile(path, kArchiveReadLimit, &bytes);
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

// Every file of the backup patterns below the data folder, under its name
// relative to it.
bool AddDataFiles(ZipHandle zip, int32_t* skipped) {
  const char* extra = gApp.m_szNames[0];
  CFileSearch search(DataFolder(), "*.kzc%s%s", extra[0] ? ";" : "", extra);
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

// Writes the archive beside its target and moves it into place only when
// the writer says it is whole: a full disk or a failed write leaves an older
// file of that name as it was, and no temporary file.
int WriteArchive(const char* target, bool withDataFiles) {
  char temp[kPathChars];
  if (!GetTempFilePath(target, temp)) return kBackupFileError;
  ZipHandle zip = ZipCreateFile(temp, nullptr);
  if (!zip) return kBackupFileError;
  int32_t skipped = 0;
  bool written = AddProductEntry(zip) && (!withDataFiles || AddDataFiles(zip, &skipped));
  written = ZipCloseWriter(zip) == ZIP_OK && written;
  if (!written || !MoveFileReplacing(temp, target)) {
    DeleteFileA(temp);
    return kBackupFileError;
  }
  return skipped ? kBackupSomeFiles : kBackupDone;
}

// Whether the start-up can apply the archive: every entry extracts with its
// CRC, its name passes the start-up's checks and fits below the data folder
// together with the "_tmp" of its twin, and the sizes are the start-up's.
bool IsRestorable(ZipHandle zip, int32_t productIndex) {
  ZipEntryInfo archive;
  if (ZipGetEntry(zip, -1, &archive) != ZIP_OK) return false;
  for (int32_t i = 0; i < archive.iIndex; ++i) {
    ZipEntryInfo info;
    if (ZipGetEntry(zip, i, &info) != ZIP_OK) return false;
    const size_t nameLength = strlen(info.szName);
    const bool folder = (info.ulAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
                        (nameLength && (info.szName[nameLength - 1] == '/' ||
                                        info.szName[nameLength - 1] == '\\'));
    if (folder && i != productIndex) continue;
    const uint32_t limit = i == productIndex ? kRestoreKeepListMax : kRestoreEntryLimit;
    if (info.ulUncompressedSize > limit) return false;
    if (i != productIndex) {
      char local[kPathChars];
      if (!IsSafeRestoreName(info.szName) || !ToLocalSeparators(info.szName, local, kPathChars) ||
          strlen(DataFolder()) + 1 + strlen(local) + strlen(kTempFileSuffix) >= size_t(kPathChars))
        return false;
    }
    if (info.ulUncompressedSize == 0) continue;
    void* data = malloc(info.ulUncompressedSize);
    if (!data) return false;
    ZipResult result = ZipExtractToMemory(zip, i, data, info.ulUncompressedSize);
    free(data);
    if (result != ZIP_OK) return false;
  }
  return true;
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
    ShowError(owner, kTextFileError);
    return kBackupFileError;
  }
  int32_t productIndex = -1;
  bool ours = ZipFindEntry(zip, gApp.m_szProductName, false, &productIndex, nullptr) == ZIP_OK;
  bool restorable = ours && IsRestorable(zip, productIndex);
  ZipCloseReader(zip);
  int result = kBackupDone;
  char staged[kPathChars];
  if (!ours) {
    ShowError(owner, kTextWrongProduct);
    result = kBackupWrongProduct;
  } else if (!restorable) {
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

int Save() {
  char path[kPathChars];
  if (!ChooseFile(true, path)) return kBackupCancelled;
  char staged[kPathChars];
  // A backup written where the next start looks for a staged restore would
  // be applied at the next start.
  if (!GetStagedRestorePath(staged, sizeof(staged)) || SameFile(path, staged))
    return kBackupFileError;
  return WriteArchive(path, true);
}

int Reset(HWND owner) {
  if (!AskOverwrite(owner)) return kBackupCancelled;
  char staged[kPathChars];
  if (!GetStagedRestorePath(staged, sizeof(staged))) return kBackupFileError;
  return WriteArchive(staged, false);
}

}  // namespace

bool GetStagedRestorePath(char* out, size_t size) {
  int n = snprintf(out, size, "%s\\%s.%s", DataFolder(), gApp.m_szProductName, kConfigExtension);
  return n > 0 && size_t(n) < size && size_t(n) < size_t(kPathChars);
}

int BackupConfiguration(HWND owner, int mode, const char* fileName) {
  int result;
  switch (mode) {
    case kBackupRestore:
      return Restore(owner);
    case kBackupSave:
      result = Save();
      break;
    case kBackupReset:
      result = Reset(owner);
      break;
    case kBackupArchive:
      return fileName && fileName[0] ? WriteArchive(fileName, true) : kBackupFileError;
    default:
      return kBackupUnknownMode;
  }
  if (result == kBackupFileError) ShowError(owner, kTextFileError);
  if (result == kBackupSomeFiles) ShowError(owner, kTextSomeFiles);
  return result;
}
