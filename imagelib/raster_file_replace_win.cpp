#include <windows.h>

#include <string>

#include "imagelib/raster_file_replace.h"

void RemoveStaleTemporaries(const char* targetPath) {
  const char* end = targetPath;
  for (const char* p = targetPath; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') end = p + 1;
  const std::string folder(targetPath, size_t(end - targetPath));
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "~bw*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME nowTime;
  GetSystemTimeAsFileTime(&nowTime);
  const ULONGLONG now = (ULONGLONG(nowTime.dwHighDateTime) << 32) | nowTime.dwLowDateTime;
  const ULONGLONG stale = ULONGLONG(kStaleTemporarySeconds) * 10000000;
  do {
    // The wildcard also matches short 8.3 names: the long name decides.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) ||
        !IsOwnTemporaryName(found.cFileName))
      continue;
    const FILETIME& time = found.ftLastWriteTime;
    const ULONGLONG written = (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // A temporary that is still open cannot be deleted: its save goes on.
    if (now > written && now - written >= stale) DeleteFileA((folder + found.cFileName).c_str());
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

bool IsReadOnlyFile(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool ReplaceFileWithTemporary(const char* temporaryPath, const char* targetPath) {
  // The replaced file keeps its hidden, system and archive marks.
  const DWORD attributes = GetFileAttributesA(targetPath);
  if (attributes != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesA(temporaryPath, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
  // Another process may hold the target open for a moment (a viewer, a
  // scanner); the replace then fails with access denied, so retry briefly.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (MoveFileExA(temporaryPath, targetPath,
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    if (GetLastError() != ERROR_ACCESS_DENIED && GetLastError() != ERROR_SHARING_VIOLATION) {
      return false;
    }
    Sleep(50);
  }
  return false;
}
