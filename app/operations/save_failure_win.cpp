#include "app/operations/save_failure_win.h"

#include <windows.h>

#include <cstring>

#include "app/errors/operation_errors.h"
#include "app/operations/operation_rules.h"
#include "imagelib/raster_file_replace.h"

namespace {

// Another handle on the file: an open that shares nothing is refused.
bool HeldOpen(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  const DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

uint32_t FileDetail(const char* path) {
  if (IsReadOnlyFile(path)) return ErrReadOnlyFile;
  if (HeldOpen(path)) return ErrFileInUse;
  return ErrFunctionFailed;
}

// The disk of the file's folder has less room than the file could take.
// (The C runtime under Wine reports a full disk as an invalid argument, so
// the room is asked for afterwards; the failed save has freed what it took.)
bool DiskTooFull(const char* path, uint64_t bytesNeeded) {
  char folder[kMaxPathChars + 1];
  const char* slash = strrchr(path, '\\');
  const size_t length = slash ? size_t(slash - path) + 1 : 0;
  if (length == 0 || length >= sizeof(folder)) return false;
  memcpy(folder, path, length);
  folder[length] = '\0';
  ULARGE_INTEGER available = {};
  return GetDiskFreeSpaceExA(folder, &available, nullptr, nullptr) &&
         available.QuadPart < bytesNeeded;
}

}  // namespace

uint32_t SaveFailureDetail(const char* path, uint64_t bytesNeeded) {
  if (!path) return ErrFunctionFailed;
  uint32_t detail = ErrFunctionFailed;
  if (GetExtensionIndex(path) != kOptimizedExtension) {
    detail = FileDetail(path);
  } else {
    char candidate[kMaxPathChars + 1];
    for (const char* ext : {"jpg", "png"}) {
      if (detail == ErrFunctionFailed && ReplacePathExtension(path, ext, candidate, sizeof(candidate)))
        detail = FileDetail(candidate);
    }
  }
  if (detail == ErrFunctionFailed && DiskTooFull(path, bytesNeeded)) detail = ErrDiskFull;
  return detail;
}
