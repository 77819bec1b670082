#pragma once
// What the TIFF decoder knows about the page it reads, and how it reads it.
#include <tiffio.h>

#include <cstdint>

enum TiffReadPath {
  TIFF_PATH_CONVERT,     // the codec's converters, strips or tiles
  TIFF_PATH_RGBA,        // libtiff's RGBA reader
  TIFF_PATH_RGB_STRIPS,  // 8-bit contiguous RGB, strips taken as they are
};

struct TiffPage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t samples = 1;
  uint16_t bits = 1;
  uint16_t photometric = 0;
  uint16_t orientation = 1;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  uint16_t extraSamples = 0;
  uint16_t compression = COMPRESSION_NONE;
  uint32_t rowsPerStrip = 0;  // at most the height
  uint32_t faxOptions = 0;    // Group 3 options: bit 0 allows two-dimensional rows
  bool tiled = false;
  uint32_t tileWidth = 0;
  uint32_t tileLength = 0;
  TiffReadPath path = TIFF_PATH_CONVERT;
  int32_t depth = 8;        // of the image made for the page
  bool bigPalette = false;  // palette of more than 8 bits: colours, no palette
  bool lab = false;         // 8-bit CIE L*a*b*, converted to colours
};

// Reads the page's fields from the current directory; false when the page
// cannot be an image (no size, or a size the library cannot address).
bool ReadTiffPage(TIFF* tiff, TiffPage* page);

// Chooses the path and the image depth from the fields.
void ClassifyTiffPage(TiffPage* page);

// The fewest bytes of the page's compressed data that can code rows rows of
// rowPixels pixels of the page's samples.
uint64_t TiffMinimumCodedBytes(const TiffPage& page, uint64_t rows, uint64_t rowPixels);

// The bytes of the page's own strips or tiles as the page states them, at
// most fileSize in all: what the page's picture is made from, whatever other
// pages the file holds. (A strip placed past the end of a damaged file still
// counts, so that the rows before it open.)
uint64_t TiffPageDataBytes(TIFF* tiff, uint64_t fileSize);

// Rows of a strip read at once: about a megabyte of decoded rows, so that a
// page in one strip does not take its size twice.
uint32_t TiffPieceRows(const TiffPage& page, uint64_t lineBytes);

// Reads up to rows rows from the page's strips, from row first on, one line
// of lineBytes bytes after the other into band; returns how many were read
// before one could not be.
uint32_t TiffReadStripRows(TIFF* tiff, uint32_t first, uint32_t rows, uint8_t* band,
                           uint64_t lineBytes);

// Rows libtiff's RGBA reader fills at once: whole strips or tile rows of
// about four megabytes, so that no strip is decoded twice. 0 when one strip
// or tile row alone would pass the image library's memory limit.
uint32_t TiffRgbaBandRows(const TiffPage& page);
