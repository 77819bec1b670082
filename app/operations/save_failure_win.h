#pragma once
// Why a save could not write its file, for the report: a read-only file,
// one that another program holds open, or a disk without room for it.
#include <cstdint>

// The detail for a save to path that failed, with the most the file could
// take (the image's own bytes): ErrFunctionFailed when none of the causes
// shows. A name ending in ".opt" is looked at as both files it may write.
uint32_t SaveFailureDetail(const char* path, uint64_t bytesNeeded);
