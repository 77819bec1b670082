#include "app/records/files_together_win.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "app/records/write_file_replacing.h"
#include "framework/settings/data_files.h"
#include "imagelib/raster_file_replace.h"

namespace {

// Far above any settings file; a larger one is none of ours to rewrite.
constexpr int32_t kMaxOldBytes = 64 << 20;

// What a file of the set held before the change.
struct OldFile {
  bool present = false;
  std::vector<uint8_t> bytes;
};

bool ReadOld(const std::string& path, OldFile* old) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  old->present = attributes != INVALID_FILE_ATTRIBUTES;
  if (!old->present) return true;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  uint8_t* bytes = nullptr;
  const int32_t size = ReadWholeFile(path.c_str(), kMaxOldBytes, &bytes);
  if (size < 0) return false;  // there, but not readable now: it could not be given back
  if (size > 0) old->bytes.assign(bytes, bytes + size);
  free(bytes);
  return true;
}

// The bytes, whole and on the disk, in a new file of its own beside the
// target (the image saves' temporaries, which a later save clears away when
// a killed process left one).
bool WriteBeside(const std::string& target, const std::vector<uint8_t>& bytes,
                 std::string* temporary) {
  temporary->clear();
  FILE* stream = CreateTemporaryBeside(target.c_str(), temporary);
  if (!stream) return false;
  bool written = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  written = FlushToDisk(stream) && written;
  written = fclose(stream) == 0 && written;
  if (!written) {
    remove(temporary->c_str());
    temporary->clear();
  }
  return written;
}

bool Remove(const std::string& path) {
  return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

}  // namespace

bool ChangeFilesTogether(const std::vector<FileChange>& changes) {
  const size_t count = changes.size();
  std::vector<OldFile> old(count);
  std::vector<std::string> staged(count);
  bool ok = true;
  for (size_t i = 0; ok && i < count; ++i) {
    ok = ReadOld(changes[i].path, &old[i]) && !IsReadOnlyFile(changes[i].path.c_str());
    if (ok && !changes[i].bytes.empty())
      ok = WriteBeside(changes[i].path, changes[i].bytes, &staged[i]);
  }
  size_t done = 0;  // the changes that landed
  for (; ok && done < count; done += ok ? 1 : 0) {
    const FileChange& change = changes[done];
    if (change.bytes.empty()) {
      ok = !old[done].present || Remove(change.path);
    } else {
      ok = ReplaceFileWithTemporary(staged[done].c_str(), change.path.c_str());
      if (ok) staged[done].clear();
    }
  }
  if (!ok) {
    // Newest first, so that a file named twice ends with its oldest bytes.
    for (size_t i = done; i-- > 0;) {
      const std::string& path = changes[i].path;
      if (old[i].present) WriteFileReplacing(path.c_str(), old[i].bytes.data(), old[i].bytes.size());
      else Remove(path);
    }
  }
  for (const std::string& temporary : staged)
    if (!temporary.empty()) remove(temporary.c_str());
  return ok;
}
