/*
 * Writes the bytes to a temporary file created beside the path and puts it in place of the path
 * only after the write, flush and close have all succeeded.
 */
#include "app/records/write_file_replacing.h"

#include <cstdio>
#include <string>

#include "imagelib/raster_file_replace.h"

bool WriteFileReplacing(const char* path, const void* bytes, size_t size) {
  if (IsReadOnlyFile(path)) return false;
  std::string temporary;
  FILE* stream = CreateTemporaryBeside(path, &temporary);
  if (!stream) return false;
  bool written = fwrite(bytes, 1, size, stream) == size;
  written = FlushToDisk(stream) && written && ferror(stream) == 0;
  written = fclose(stream) == 0 && written;
  if (written && ReplaceFileWithTemporary(temporary.c_str(), path)) return true;
  // Reached whenever writing or replacing failed; the temporary is deleted.
  remove(temporary.c_str());
  return false;
}
