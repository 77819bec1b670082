// Linked with --wrap for malloc, calloc, realloc and free: every allocation
// of the test program, the image library's and the libraries' included,
// passes here and is summed into the live bytes.
#include <malloc.h>

#include <cstddef>
#include <cstdint>

#include "tests/imagelib/large_headers/heap_peak.h"

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);
}

namespace {

// Signed: blocks the C runtime allocated inside itself may be freed here.
int64_t gLive = 0;
int64_t gBase = 0;
int64_t gPeak = 0;

void Added(void* block) {
  if (!block) return;
  gLive += int64_t(_msize(block));
  if (gLive > gPeak) gPeak = gLive;
}

void Removed(void* block) {
  if (block) gLive -= int64_t(_msize(block));
}

}  // namespace

void ResetHeapPeak() { gBase = gPeak = gLive; }

uint64_t HeapPeakSinceReset() { return gPeak > gBase ? uint64_t(gPeak - gBase) : 0; }

extern "C" {

void* __wrap_malloc(size_t size) {
  void* block = __real_malloc(size);
  Added(block);
  return block;
}

void* __wrap_calloc(size_t count, size_t size) {
  void* block = __real_calloc(count, size);
  Added(block);
  return block;
}

void* __wrap_realloc(void* block, size_t size) {
  const int64_t before = block ? int64_t(_msize(block)) : 0;
  void* moved = __real_realloc(block, size);
  // A failed realloc keeps the old block; one to size 0 frees it.
  if (moved || size == 0) {
    gLive -= before;
    Added(moved);
  }
  return moved;
}

void __wrap_free(void* block) {
  Removed(block);
  __real_free(block);
}

}  // extern "C"
