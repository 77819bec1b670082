/*
 * Copies the installation's first-run files into the data folder, but only while no application
 * state exists there, so an existing configuration is never overwritten.
 */
#include "framework/app/first_run_win.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "framework/files/file_search.h"
#include "framework/settings/data_files.h"
#include "framework/settings/data_path.h"

namespace {

void MakeWritable(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesA(path, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
}

void CreateParentFolder(const char* path) {
  char folder[kPathChars];
  snprintf(folder, sizeof(folder), "%s", path);
  char* slash = strrchr(folder, '\\');
  if (!slash) return;
  *slash = '\0';
  CreateDirectoryPath(folder, false);
}

}  // namespace

void CopyFirstRunFiles(const char* programFolder, const char* dataFolder) {
  // Either sign of existing state stops the copy: readable content, or the file merely being
  // present even when empty.
  if (ReadDataFile("(ORV)App", kNoIndex, nullptr, 0, 0) > 0) return;
  char appState[kPathChars];
  if (GetDataFilePath("(ORV)App", kNoIndex, appState, 0) &&
      GetFileAttributesA(appState) != INVALID_FILE_ATTRIBUTES)
    return;
  char initFolder[kPathChars];
  if (snprintf(initFolder, sizeof(initFolder), "%s\\Init", programFolder) >= kPathChars) return;
  CFileSearch search(initFolder, "%s", "*.*");
  size_t rootLength = strlen(initFolder);
  for (int32_t i = 0; i < search.GetCount(); ++i) {
    const char* source = search.GetAt(i);
    char target[kPathChars * 2];
    // Skipping the Init root and its backslash keeps the relative path: "<program>\Init\a\b.x"
    // lands at "<data>\a\b.x"; the doubled buffer lets an overlong target be seen and skipped.
    snprintf(target, sizeof(target), "%s\\%s", dataFolder, source + rootLength + 1);
    if (strlen(target) >= kPathChars) continue;
    CreateParentFolder(target);
    // Failing on an existing target keeps the user's files; only fresh copies are made writable.
    if (CopyFileA(source, target, TRUE)) MakeWritable(target);
  }
}
