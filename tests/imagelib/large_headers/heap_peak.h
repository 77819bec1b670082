#pragma once
// The most heap the program held at once since the last reset, above what
// it held then: every live allocation counted, the image library's and those
// of libpng, libjpeg and libtiff, not one allocation alone. Natively the
// sanitizer's allocator hooks count; in the Windows tree the allocator is
// wrapped at link time.
#include <cstdint>

void ResetHeapPeak();
uint64_t HeapPeakSinceReset();
