#include "imagelib/codecs/tif/tiff_page.h"

#include <cstdint>

#include "imagelib/raster.h"

namespace {

bool ReadsAsRgba(uint16_t photometric) {
  switch (photometric) {
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_SEPARATED:
    case PHOTOMETRIC_YCBCR:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB:
    case PHOTOMETRIC_LOGL:
    case PHOTOMETRIC_LOGLUV:
      return true;
    default:
      return false;
  }
}

bool IntegerSamples(const TiffPage& p) {
  return p.sampleFormat == SAMPLEFORMAT_UINT || p.sampleFormat == SAMPLEFORMAT_INT ||
         p.sampleFormat == SAMPLEFORMAT_VOID;
}

// The converters take grey, palette and mask pages of one sample of up to
// 32 bits, two contiguous samples of 8 or 16 bits (grey or palette with
// alpha: the first sample counts), and three contiguous 8-bit CIE L*a*b*
// samples. Whatever else libtiff can read goes through its RGBA reader.
TiffReadPath ChoosePath(const TiffPage& p) {
  if (ReadsAsRgba(p.photometric) || !IntegerSamples(p) || p.bits == 0 || p.bits > 32)
    return p.photometric == PHOTOMETRIC_RGB && p.samples == 3 && p.bits == 8 &&
                   p.planar == PLANARCONFIG_CONTIG && p.extraSamples == 0 && !p.tiled &&
                   p.compression != COMPRESSION_OJPEG && p.sampleFormat == SAMPLEFORMAT_UINT
               ? TIFF_PATH_RGB_STRIPS
               : TIFF_PATH_RGBA;
  const bool contiguous = p.planar == PLANARCONFIG_CONTIG || p.samples == 1;
  // Tiles are copied side by side by whole bytes.
  if (p.tiled && uint64_t(p.tileWidth) * p.samples * p.bits % 8 != 0) return TIFF_PATH_RGBA;
  if (p.photometric == PHOTOMETRIC_CIELAB)
    return p.samples == 3 && p.bits == 8 && contiguous && p.extraSamples == 0 ? TIFF_PATH_CONVERT
                                                                            : TIFF_PATH_RGBA;
  if (p.samples == 1) return TIFF_PATH_CONVERT;
  if (p.samples == 2 && contiguous && (p.bits == 8 || p.bits == 16)) return TIFF_PATH_CONVERT;
  return TIFF_PATH_RGBA;
}

}  // namespace

bool ReadTiffPage(TIFF* tiff, TiffPage* page) {
  TiffPage& p = *page;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &p.width) ||
      !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &p.height))
    return false;
  if (p.width == 0 || p.height == 0 || p.width > uint32_t(INT32_MAX) ||
      p.height > uint32_t(INT32_MAX))
    return false;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &p.samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &p.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &p.rowsPerStrip);
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &p.photometric)) p.photometric = 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &p.orientation);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &p.planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &p.sampleFormat);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &p.compression);
  if (p.compression == COMPRESSION_CCITTFAX3)
    TIFFGetField(tiff, TIFFTAG_GROUP3OPTIONS, &p.faxOptions);
  uint16_t* extraKinds = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &p.extraSamples, &extraKinds);
  if (p.rowsPerStrip == 0 || p.rowsPerStrip > p.height) p.rowsPerStrip = p.height;
  p.tiled = TIFFIsTiled(tiff) != 0;
  if (p.tiled && (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &p.tileWidth) ||
                  !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &p.tileLength) || p.tileWidth == 0 ||
                  p.tileLength == 0))
    return false;
  if (p.samples == 0) return false;
  return true;
}

void ClassifyTiffPage(TiffPage* page) {
  TiffPage& p = *page;
  p.path = ChoosePath(p);
  p.lab = p.path == TIFF_PATH_CONVERT && p.photometric == PHOTOMETRIC_CIELAB;
  p.bigPalette = p.path == TIFF_PATH_CONVERT && p.photometric == PHOTOMETRIC_PALETTE && p.bits > 8;
  if (p.path != TIFF_PATH_CONVERT || p.lab || p.bigPalette)
    p.depth = 24;
  else if (p.bits == 1 && (p.photometric == PHOTOMETRIC_MINISWHITE ||
                           p.photometric == PHOTOMETRIC_MINISBLACK ||
                           p.photometric == PHOTOMETRIC_PALETTE))
    p.depth = 1;
  else if (p.bits == 4)
    p.depth = 4;
  else
    p.depth = 8;
}

namespace {

// The one-dimensional fax codes (modified Huffman) give at most 2560 pixels
// to a 12-bit make-up code, so a row of w pixels takes at least w x 12 / 2560
// bits, and one bit however short it is.
uint64_t ModifiedHuffmanRowBits(uint64_t rowPixels) {
  const uint64_t bits = (rowPixels * 12 + 2559) / 2560;
  return bits ? bits : 1;
}

uint64_t CeilDiv(uint64_t a, uint64_t b) { return a / b + (a % b != 0); }

// Products of header fields saturate: no page needs more than every byte.
uint64_t Times(uint64_t a, uint64_t b) { return b && a > UINT64_MAX / b ? UINT64_MAX : a * b; }

}  // namespace

// Fax rows by their smallest code: Group 4, and Group 3 with two-dimensional
// rows, one bit a row (a row like the one above it); Group 3 otherwise the
// one-dimensional code; CCITT run-length the same, each row starting on a
// byte (on a 16-bit word for its word-aligned form). The other methods by
// how far one byte can expand: deflate about 1032 times; LZW a 12-bit code
// for a string of at most 4096 bytes; PackBits two bytes for 128; JPEG a bit
// for each 8 x 8 block of up to four samples; run-length and other codecs a
// byte for each run of up to 4096 bytes. Uncompressed data is what it is.
uint64_t TiffMinimumCodedBytes(const TiffPage& page, uint64_t rows, uint64_t rowPixels) {
  const uint64_t rowBits = Times(Times(rowPixels, page.samples), page.bits);
  const uint64_t rowBytes = rowBits / 8 + (rowBits % 8 != 0);
  uint64_t expansion = 4096;
  switch (page.compression) {
    case COMPRESSION_CCITTFAX4:
      return CeilDiv(rows, 8);
    case COMPRESSION_CCITTFAX3:
      return page.faxOptions & GROUP3OPT_2DENCODING
                 ? CeilDiv(rows, 8)
                 : CeilDiv(Times(rows, ModifiedHuffmanRowBits(rowPixels)), 8);
    case COMPRESSION_CCITTRLE:
      return Times(rows, CeilDiv(ModifiedHuffmanRowBits(rowPixels), 8));
    case COMPRESSION_CCITTRLEW:
      return Times(rows, 2 * CeilDiv(ModifiedHuffmanRowBits(rowPixels), 16));
    case COMPRESSION_NONE: expansion = 1; break;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PIXARLOG: expansion = 1032; break;
    case COMPRESSION_LZW: expansion = 4096 * 8 / 12 + 1; break;
    case COMPRESSION_PACKBITS: expansion = 64; break;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: expansion = 8 * 64 * 4; break;
    default: break;
  }
  return CeilDiv(Times(rows, rowBytes), expansion);
}

uint64_t TiffPageDataBytes(TIFF* tiff, uint64_t fileSize) {
  const uint32_t striles = TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  uint64_t total = 0;
  for (uint32_t i = 0; i < striles && total < fileSize; ++i) {
    const uint64_t count = TIFFGetStrileByteCount(tiff, i);
    total += count < fileSize ? count : fileSize;
  }
  return total < fileSize ? total : fileSize;
}

uint32_t TiffPieceRows(const TiffPage& page, uint64_t lineBytes) {
  constexpr uint64_t kPieceBytes = 1u << 20;
  const uint64_t rows = lineBytes ? kPieceBytes / lineBytes : page.height;
  if (rows < 1) return 1;
  return rows < page.height ? uint32_t(rows) : page.height;
}

uint32_t TiffReadStripRows(TIFF* tiff, uint32_t first, uint32_t rows, uint8_t* band,
                           uint64_t lineBytes) {
  for (uint32_t r = 0; r < rows; ++r)
    if (TIFFReadScanline(tiff, band + r * lineBytes, first + r, 0) < 0) return r;
  return rows;
}

uint32_t TiffRgbaBandRows(const TiffPage& page) {
  constexpr uint64_t kBandBytes = 4u << 20;
  const uint64_t lineBytes = uint64_t(page.width) * 4;
  const uint64_t unit = page.tiled ? page.tileLength : page.rowsPerStrip;
  if (lineBytes * unit > uint64_t(RASTER_MAX_MEMORY)) return 0;
  uint64_t rows = kBandBytes / (lineBytes * unit) * unit;
  if (rows < unit) rows = unit;
  return rows < page.height ? uint32_t(rows) : page.height;
}
