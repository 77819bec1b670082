// Applying a staged configuration restore at start-up. The swap of the old
// configuration for the archive's is journaled: before any file is touched
// "<product>.OrvalundConfig.journal" names every old file that goes aside
// as "<name>_old" and every new file that waits as "<name>_tmp", and it is
// marked committed once all new files are in place. A start that finds a
// journal finishes a committed swap or undoes any other, so a kill or a
// power loss at any point ends in the old or the new configuration, never
// in the defaults.
#include "framework/app/first_run_win.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/zip/zip.h"
#include "framework/settings/data_files.h"
#include "framework/settings/data_path.h"
#include "framework/settings/restore_check.h"
#include "framework/settings/restore_names.h"
#include "framework/files/file_search.h"

namespace {

const char kAsideSuffix[] = "_old";
const char kTakenSuffix[] = ".applied";
const char kJournalSuffix[] = ".journal";
// The journal's first line; then "old <name>" and "new <name>" lines with
// names relative to the data folder.
const char kJournalPrepared[] = "restore prepared";
const char kJournalCommitted[] = "restore committed";
const int32_t kJournalLimit = 8 << 20;
constexpr uint32_t kChunk = 64 * 1024;
// A failed restore whose undo left old files aside: its journal stays.
constexpr int kRestoreStranded = -1;

struct Journal {
  std::vector<std::string> old;    // set aside as "<name>_old"
  std::vector<std::string> fresh;  // written as "<name>_tmp", then moved in
  bool committed = false;
};

// The files of the restore: the archive under its two names and the journal.
struct RestorePaths {
  char folder[kPathChars];  // the data folder, as a full path
  char archive[kPathChars];
  char taken[kPathChars];
  char journal[kPathChars];
};

bool Exists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A link is never changed: its attributes are those of what it leads to.
void MakeWritable(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    SetFileAttributesA(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
}

void DeleteIfPresent(const std::string& path) {
  MakeWritable(path);
  DeleteFileA(path.c_str());
}

// The shell's delete, so the old files go to the recycle bin; one file per
// call so one failure does not stop the rest, and removed for good when the
// shell could not take it.
void RecycleFile(const std::string& path) {
  MakeWritable(path);
  char from[kPathChars + 2] = {};
  snprintf(from, sizeof(from) - 1, "%s", path.c_str());  // two zeros end the list
  SHFILEOPSTRUCTA operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from;
  operation.fFlags = 1620;  // silent, no confirmation, allow undo, no error UI
  SHFileOperationA(&operation);
  if (Exists(path)) DeleteFileA(path.c_str());
}

std::string Full(const RestorePaths& paths, const std::string& name) {
  return std::string(paths.folder) + "\\" + name;
}

std::string FoldedName(const std::string& name) {
  std::string folded(name);
  for (char& c : folded) c = FoldPathChar(c);
  return folded;
}

bool SameFoldedPath(const std::string& a, const std::string& b) {
  return a.size() == b.size() && FoldedName(a) == FoldedName(b);
}

// --- The journal. ---

bool WriteJournal(const RestorePaths& paths, const Journal& journal) {
  std::string text = journal.committed ? kJournalCommitted : kJournalPrepared;
  text += "\r\n";
  for (const std::string& name : journal.old) text += "old " + name + "\r\n";
  for (const std::string& name : journal.fresh) text += "new " + name + "\r\n";
  return WriteFileReplacing(paths.journal, text.data(), int(text.size())) == int(text.size());
}

// False for a journal that is not whole or names a file outside the folder.
bool ReadJournal(const RestorePaths& paths, Journal* journal) {
  uint8_t* bytes = nullptr;
  int32_t length = ReadWholeFile(paths.journal, kJournalLimit, &bytes);
  if (length <= 0) return false;
  std::string text(reinterpret_cast<char*>(bytes), size_t(length));
  free(bytes);
  size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return false;
    std::string line = text.substr(at, end - at);
    at = end + 2;
    if (first) {
      if (line != kJournalPrepared && line != kJournalCommitted) return false;
      journal->committed = line == kJournalCommitted;
      first = false;
      continue;
    }
    std::string name = line.size() > 4 ? line.substr(4) : "";
    if (!IsSafeRestoreName(name.c_str())) return false;
    if (line.compare(0, 4, "old ") == 0) journal->old.push_back(name);
    else if (line.compare(0, 4, "new ") == 0) journal->fresh.push_back(name);
    else return false;
  }
  return !first;
}

// The restore's own files go last: the archive first, the journal at the very
// end, so that a journal is never missing while anything it names is left.
void RemoveRestoreFiles(const RestorePaths& paths) {
  DeleteIfPresent(paths.taken);
  DeleteIfPresent(paths.journal);
}

// --- Undoing and finishing a swap, at once or at the next start. ---

// The "_old" files that could not go back to their names, one a line.
struct Stranded {
  char* text;
  size_t size;
};

void AddStranded(Stranded* stranded, const std::string& path) {
  if (!stranded->size) return;
  const size_t used = strlen(stranded->text);
  if (used < stranded->size)
    snprintf(stranded->text + used, stranded->size - used, "\n%s", path.c_str());
}

// Every temporary goes, every new file that had no old one goes, every old
// file comes back over whatever stands at its name. Each step is right
// however far the swap came, and right again when repeated, so an undo cut
// short is finished by the next start. False when an old file stayed aside.
bool RollBack(const RestorePaths& paths, const Journal& journal, Stranded* stranded) {
  std::vector<std::string> old;
  for (const std::string& name : journal.old) old.push_back(FoldedName(name));
  std::sort(old.begin(), old.end());
  for (const std::string& name : journal.fresh) {
    DeleteIfPresent(Full(paths, name) + kTempFileSuffix);
    // Nothing stood there before the restore: what stands there is new.
    if (!std::binary_search(old.begin(), old.end(), FoldedName(name)))
      DeleteIfPresent(Full(paths, name));
  }
  bool whole = true;
  for (const std::string& name : journal.old) {
    const std::string aside = Full(paths, name) + kAsideSuffix;
    if (!Exists(aside)) continue;
    if (MoveFileReplacing(aside.c_str(), Full(paths, name).c_str())) continue;
    whole = false;
    AddStranded(stranded, aside);
  }
  return whole;
}

void FinishSwap(const RestorePaths& paths, const Journal& journal) {
  for (const std::string& name : journal.old) {
    const std::string aside = Full(paths, name) + kAsideSuffix;
    if (Exists(aside)) RecycleFile(aside);
  }
  for (const std::string& name : journal.fresh)
    DeleteIfPresent(Full(paths, name) + kTempFileSuffix);
}

// A restore that an earlier start began and did not end.
int RecoverInterrupted(const RestorePaths& paths, Stranded* stranded) {
  const bool journaled = Exists(paths.journal);
  if (!journaled && !Exists(paths.taken)) return kRestoreNone;
  Journal journal;
  if (!journaled) {
    // Taken, but stopped before its journal: nothing of the folder changed.
    RemoveRestoreFiles(paths);
    return kRestoreInterruptedUndone;
  }
  if (!ReadJournal(paths, &journal)) {
    // Written whole or not at all, so this is no journal of ours: the files
    // it might name stay as they are.
    RemoveRestoreFiles(paths);
    return kRestoreFailed;
  }
  if (journal.committed) {
    FinishSwap(paths, journal);
    RemoveRestoreFiles(paths);
    return kRestoreInterruptedFinished;
  }
  if (!RollBack(paths, journal, stranded)) {
    DeleteIfPresent(paths.taken);  // the journal stays: the next start tries again
    return kRestoreFailed;
  }
  RemoveRestoreFiles(paths);
  return kRestoreInterruptedUndone;
}

// --- Where each new file goes. ---

// The final path of an open file or folder, as the file system resolved it.
bool FinalPathOf(HANDLE handle, std::string* path) {
  char buffer[1024];
  DWORD length = GetFinalPathNameByHandleA(handle, buffer, sizeof(buffer),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= sizeof(buffer)) return false;
  path->assign(buffer, length);
  return true;
}

bool FinalFolderPath(const std::string& folder, std::string* path) {
  HANDLE handle = CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool known = FinalPathOf(handle, path);
  CloseHandle(handle);
  return known;
}

// The name below the data folder as Windows resolves it: normalised, the
// same when normalised again, and inside the folder. A name that passed the
// name rule never changes here; this is the check that it really does not.
bool ResolvesInside(const RestorePaths& paths, const std::string& name) {
  const std::string joined = Full(paths, name);
  char full[kPathChars], again[kPathChars];
  DWORD n = GetFullPathNameA(joined.c_str(), sizeof(full), full, nullptr);
  if (n == 0 || n >= sizeof(full)) return false;
  DWORD m = GetFullPathNameA(full, sizeof(again), again, nullptr);
  if (m == 0 || m >= sizeof(again)) return false;
  return strcmp(full, again) == 0 && SameFoldedPath(full, joined) &&
         IsPathInsideFolder(full, paths.folder) && strlen(full) + 4 < size_t(kPathChars);
}

std::string ParentName(const std::string& name) {
  size_t slash = name.find_last_of('\\');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// Makes the folders of `name` below the data folder. The deepest one that
// exists already must be where its name says (no link out of the folder)
// before anything is made in it.
bool MakeFoldersOf(const RestorePaths& paths, const std::string& root, const std::string& name) {
  const std::string wanted = ParentName(name);
  std::string existing = wanted;
  while (!existing.empty() && !IsFolder(Full(paths, existing))) existing = ParentName(existing);
  std::string resolved;
  const std::string base = existing.empty() ? paths.folder : Full(paths, existing);
  if (!FinalFolderPath(base, &resolved) ||
      !SameFoldedPath(resolved, existing.empty() ? root : root + "\\" + existing))
    return false;
  return wanted == existing || CreateDirectoryPath(Full(paths, wanted).c_str(), false) == 0;
}

// The tests' way to stop a start where a kill or a power loss would: with
// BW_KILL_RESTORE set, the process ends at once after the first old file
// went aside.
void StopHereWhenAsked() {
  char value[8];
  if (GetEnvironmentVariableA("BW_KILL_RESTORE", value, sizeof(value)) > 0)
    TerminateProcess(GetCurrentProcess(), 9);
}

// --- Applying an archive. ---

struct NewFile {
  std::string name;  // relative, '\' separated
  int32_t index;     // the archive's entry
};

// Writes one entry into "<name>_tmp", created new inside the data folder and
// checked there by its final path before a byte goes in; flushed.
bool WriteTemporary(ZipHandle zip, const RestorePaths& paths, const std::string& root,
                    const NewFile& file, std::vector<uint8_t>* chunk) {
  if (!MakeFoldersOf(paths, root, file.name)) return false;
  const std::string temp = Full(paths, file.name) + kTempFileSuffix;
  DeleteIfPresent(temp);  // a stale one, or a link that would lead elsewhere
  HANDLE handle = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::string resolved;
  bool ok = FinalPathOf(handle, &resolved) &&
            SameFoldedPath(resolved, root + "\\" + file.name + kTempFileSuffix);
  ZipEntryInfo info;
  ok = ok && ZipGetEntry(zip, file.index, &info) == ZIP_OK;
  for (uint32_t left = ok ? info.ulUncompressedSize : 0; ok && left > 0;) {
    const uint32_t size = left < kChunk ? left : kChunk;
    // The last piece ends the entry, and its CRC is checked then.
    const ZipResult expected = left > size ? ZIP_ERR_MORE_DATA : ZIP_OK;
    DWORD written = 0;
    ok = ZipExtractToMemory(zip, file.index, chunk->data(), size) == expected &&
         WriteFile(handle, chunk->data(), size, &written, nullptr) && written == size;
    left -= size;
  }
  ok = ok && FlushFileBuffers(handle);
  CloseHandle(handle);
  if (!ok) DeleteIfPresent(temp);
  return ok;
}

// The keep list: the product entry's text before its zero byte.
bool ReadKeepList(ZipHandle zip, int32_t index, std::string* keep) {
  ZipEntryInfo info;
  if (ZipGetEntry(zip, index, &info) != ZIP_OK) return false;
  std::vector<char> text(kRestoreKeepListMax + 1, '\0');
  if (info.ulUncompressedSize &&
      ZipExtractToMemory(zip, index, text.data(), info.ulUncompressedSize) != ZIP_OK)
    return false;
  *keep = text.data();
  return true;
}

bool ListNewFiles(ZipHandle zip, const RestorePaths& paths, const RestoreArchiveFacts& facts,
                  std::vector<NewFile>* files) {
  for (uint32_t i = 0; i < facts.ulEntries; ++i) {
    if (int32_t(i) == facts.iProductIndex) continue;
    ZipEntryLayout entry;
    if (ZipGetEntryLayout(zip, int32_t(i), &entry) != ZIP_OK) return false;
    if (IsFolderEntryName(entry.szRawName)) continue;
    char local[kPathChars];
    if (!ToLocalSeparators(entry.szRawName, local, sizeof(local)) || !ResolvesInside(paths, local))
      return false;
    files->push_back({local, int32_t(i)});
  }
  return true;
}

// Every file of the old configuration that the restore removes or replaces:
// the data files a backup carries ("*.kzc" plus the extra backup patterns)
// that the keep list does not name, and every file a restored one lands on.
// Each once, whatever its case: the list is sorted, so thousands of data
// files cost no more than a moment.
std::vector<std::string> ListOldFiles(const RestorePaths& paths, const std::string& keep,
                                      const char* extra, const std::vector<NewFile>& files) {
  std::vector<std::string> kept;
  if (!keep.empty()) {
    CFileSearch spared(paths.folder, "%s", keep.c_str());
    for (int32_t i = 0; i < spared.GetCount(); ++i) kept.push_back(spared.GetAt(i));
    std::sort(kept.begin(), kept.end());
  }
  CFileSearch carried(paths.folder, "*.kzc%s%s", extra && extra[0] ? ";" : "", extra ? extra : "");
  const size_t rootLength = strlen(paths.folder) + 1;
  std::vector<std::pair<std::string, std::string>> old;  // folded, as found
  for (int32_t i = 0; i < carried.GetCount(); ++i) {
    const char* path = carried.GetAt(i);
    const char* name = path + rootLength;
    // A name Windows could not hand back whole is left where it is.
    if (!std::binary_search(kept.begin(), kept.end(), std::string(path)) &&
        IsSafeRestoreName(name))
      old.push_back({FoldedName(name), name});
  }
  for (const NewFile& file : files)
    if (Exists(Full(paths, file.name))) old.push_back({FoldedName(file.name), file.name});
  std::stable_sort(old.begin(), old.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (size_t i = 0; i < old.size(); ++i)
    if (i == 0 || old[i].first != old[i - 1].first) names.push_back(old[i].second);
  return names;
}

// Old files aside, new files in; false at the first step that fails.
bool Swap(const RestorePaths& paths, const Journal& journal) {
  for (size_t i = 0; i < journal.old.size(); ++i) {
    const std::string path = Full(paths, journal.old[i]);
    if (!MoveFileReplacing(path.c_str(), (path + kAsideSuffix).c_str())) return false;
    if (i == 0) StopHereWhenAsked();
  }
  for (const std::string& name : journal.fresh) {
    const std::string path = Full(paths, name);
    if (!MoveFileExA((path + kTempFileSuffix).c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
      return false;
  }
  return true;
}

int ApplyArchive(const RestorePaths& paths, const char* productName, const char* extra,
                 Stranded* stranded) {
  std::string root;
  if (!FinalFolderPath(paths.folder, &root)) return kRestoreFailed;
  ZipHandle zip = ZipOpenFile(paths.taken, nullptr);
  if (!zip) return kRestoreFailed;
  RestoreArchiveFacts facts;
  std::string keep;
  std::vector<NewFile> files;
  Journal journal;
  bool ready = CheckRestoreArchive(zip, productName, strlen(paths.folder), &facts) == kRestorable &&
               ReadKeepList(zip, facts.iProductIndex, &keep) &&
               ListNewFiles(zip, paths, facts, &files);
  if (ready) {
    journal.old = ListOldFiles(paths, keep, extra, files);
    for (const NewFile& file : files) journal.fresh.push_back(file.name);
    ready = WriteJournal(paths, journal);
  }
  if (!ready) {
    ZipCloseReader(zip);
    return kRestoreFailed;
  }
  std::vector<uint8_t> chunk(kChunk);
  bool restored = true;
  for (const NewFile& file : files)
    if (restored) restored = WriteTemporary(zip, paths, root, file, &chunk);
  ZipCloseReader(zip);
  if (restored) restored = Swap(paths, journal);
  if (restored) {
    journal.committed = true;
    restored = WriteJournal(paths, journal);
  }
  if (restored) {
    FinishSwap(paths, journal);
    return kRestoreApplied;
  }
  return RollBack(paths, journal, stranded) ? kRestoreFailed : kRestoreStranded;
}

bool BuildPaths(const char* dataFolder, const char* productName, RestorePaths* paths) {
  DWORD n = GetFullPathNameA(dataFolder, sizeof(paths->folder), paths->folder, nullptr);
  if (n == 0 || n >= sizeof(paths->folder)) return false;
  RemoveTrailingBackslash(paths->folder);
  int a = snprintf(paths->archive, kPathChars, "%s\\%s.OrvalundConfig", paths->folder,
                   productName);
  int t = snprintf(paths->taken, kPathChars, "%s%s", paths->archive, kTakenSuffix);
  int j = snprintf(paths->journal, kPathChars, "%s%s", paths->archive, kJournalSuffix);
  // The journal's own "_tmp" twin must fit too.
  return a > 0 && a < kPathChars && t > 0 && t < kPathChars && j > 0 &&
         size_t(j) + strlen(kTempFileSuffix) < size_t(kPathChars);
}

}  // namespace

int SettleInterruptedRestore(const char* dataFolder, const char* productName, char* stranded,
                             size_t strandedSize) {
  if (strandedSize) stranded[0] = '\0';
  RestorePaths paths;
  if (!BuildPaths(dataFolder, productName, &paths)) return kRestoreNone;
  Stranded left = {stranded, strandedSize};
  return RecoverInterrupted(paths, &left);
}

int ApplyPendingRestore(const char* dataFolder, const char* productName,
                        const char* extraBackupPatterns, char* stranded, size_t strandedSize) {
  if (strandedSize) stranded[0] = '\0';
  RestorePaths paths;
  if (!BuildPaths(dataFolder, productName, &paths)) return kRestoreNone;
  // While an earlier restore could not be undone whole, a new one waits.
  if (!Exists(paths.archive) || Exists(paths.journal)) return kRestoreNone;
  // The archive leaves its name before anything of it is applied, so a
  // start never applies it twice. One that cannot be moved (locked) waits
  // for a later start.
  MakeWritable(paths.archive);  // a backup copied from read-only media
  MakeWritable(paths.taken);
  if (!MoveFileExA(paths.archive, paths.taken, MOVEFILE_REPLACE_EXISTING)) return kRestoreNone;
  Stranded left = {stranded, strandedSize};
  int result = ApplyArchive(paths, productName, extraBackupPatterns, &left);
  if (result == kRestoreStranded) {
    DeleteIfPresent(paths.taken);  // the journal stays: the next start tries again
    return kRestoreFailed;
  }
  RemoveRestoreFiles(paths);
  return result;
}
