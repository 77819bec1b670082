#include "app/dragout/drop_files_win.h"

#include <shlobj.h>

#include <cstring>

HGLOBAL CreateDropFilesData(const char* path) {
  if (!path) return nullptr;
  static_assert(sizeof(DROPFILES) == 20, "the header a drop target reads");
  const size_t length = strlen(path);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, sizeof(DROPFILES) + length + 2);
  if (!block) return nullptr;
  BYTE* bytes = static_cast<BYTE*>(GlobalLock(block));
  if (!bytes) {
    GlobalFree(block);
    return nullptr;
  }
  DROPFILES* header = reinterpret_cast<DROPFILES*>(bytes);
  header->pFiles = sizeof(DROPFILES);
  // Point, non-client flag and wide flag stay 0: ANSI names. The block was
  // zeroed, so the two closing zero bytes are there.
  memcpy(bytes + sizeof(DROPFILES), path, length);
  GlobalUnlock(block);
  return block;
}
