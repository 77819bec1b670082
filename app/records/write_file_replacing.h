#pragma once
// Writing a file whole or not at all: the bytes go to a temporary file
// beside the path, which replaces the path only when complete, so a failed
// write never damages or deletes what was there.
#include <cstddef>

// False when the path is read-only or the file could not be written whole.
bool WriteFileReplacing(const char* path, const void* bytes, size_t size);
