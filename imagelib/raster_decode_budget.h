#pragma once
// How much memory one decode may hold at once, counted over the whole heap:
// the image, the decoder's own buffers and those of libpng, libjpeg and
// libtiff. Each decoder first refuses a picture that its data could not fill
// by the smallest code its coding has; but run-length end codes, fax rows of
// one bit and arithmetic JPEG describe a flat picture of any size in a few
// bytes, so the memory is also held to a budget that grows with the data:
// any file may take up to the floor, a larger one this much a byte of it.
// A file of 32 KB therefore never makes a decoder hold more than 48 MB.
#include <cstdint>

constexpr uint64_t RASTER_DECODE_FLOOR = uint64_t(48) << 20;
constexpr uint64_t RASTER_DECODE_BYTES_PER_BYTE = 1536;

// The most a decode may hold for dataBytes bytes of picture data.
inline uint64_t RasterDecodeBudget(uint64_t dataBytes) {
  const uint64_t grown = dataBytes > UINT64_MAX / RASTER_DECODE_BYTES_PER_BYTE
                             ? UINT64_MAX
                             : dataBytes * RASTER_DECODE_BYTES_PER_BYTE;
  return grown > RASTER_DECODE_FLOOR ? grown : RASTER_DECODE_FLOOR;
}

inline bool RasterFitsDecodeBudget(uint64_t heldBytes, uint64_t dataBytes) {
  return heldBytes <= RasterDecodeBudget(dataBytes);
}
