// The sanitizer's allocator calls these hooks for every allocation and
// release of the program, the libraries' included.
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>

#include "tests/imagelib/large_headers/heap_peak.h"

namespace {

int64_t gLive = 0;
int64_t gBase = 0;
int64_t gPeak = 0;

void OnAllocate(const volatile void*, size_t size) {
  gLive += int64_t(size);
  if (gLive > gPeak) gPeak = gLive;
}

void OnRelease(const volatile void* block) {
  gLive -= int64_t(__sanitizer_get_allocated_size(const_cast<const void*>(block)));
}

// Installed before main, so that every block released later was counted.
const int gInstalled = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnRelease);

}  // namespace

void ResetHeapPeak() {
  (void)gInstalled;
  gBase = gPeak = gLive;
}

uint64_t HeapPeakSinceReset() { return gPeak > gBase ? uint64_t(gPeak - gBase) : 0; }
