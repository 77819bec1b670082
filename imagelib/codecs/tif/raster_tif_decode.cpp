// CRasterTIF: opening a page, its layout checks and the codec's own
// converters (grey, palette, two samples, CIE L*a*b*) over strips and tiles.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "imagelib/codecs/tif/raster_tif.h"
#include "imagelib/codecs/tif/tiff_page.h"
#include "imagelib/codecs/tif/tiff_samples.h"
#include "imagelib/raster_decode_budget.h"
#include "imagelib/raster_mem_file.h"
#include "imagelib/raster_numeric.h"

namespace {

const char kOpenFailed[] = "Error encountered while opening TIFF file";
const char kNoPage[] = "Error: page not present in TIFF file";
const char kCorrupted[] = "Corrupted TIFF file!";
const char kCancelled[] = "Cancelled";
const char kTooBigPalette[] = "Too big palette to handle";
const char kNoPalette[] = "Unable to allocate TIFF palette";
const char kNoMemory[] = "CRasterTIF can't allocate memory";
const char kCorruptedTile[] = "Corrupted tiled TIFF file!";
const char kTooShort[] = "TIFF data too short for its image size";
constexpr int32_t kUnreadRow = -1;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;

// Every buffer beside the image stays within the image library's limit.
Buffer Allocate(uint64_t bytes) {
  if (bytes == 0 || bytes > uint64_t(RASTER_MAX_MEMORY)) return Buffer();
  return Buffer(static_cast<uint8_t*>(std::malloc(size_t(bytes))));
}

uint64_t Min64(uint64_t a, uint64_t b) { return a < b ? a : b; }

// A resolution or position value as the image keeps it: truncated, and
// only when it is a number the conversion can hold.
bool UsableDpi(double v) { return v >= 0 && v <= double(INT32_MAX); }

}  // namespace

bool CRasterTIF::Fail(const char* text) {
  SetErrorText(text);
  return false;
}

bool CRasterTIF::Decode(CRasterFile* file) {
  if (!file) return false;
  CTiffHandle tiff(TiffOpenFromFile(file, "r"));
  if (!tiff.Get()) return Fail(kOpenFailed);
  return ReadPage(tiff.Get(), file);
}

// libtiff's RGBA reader takes tiles only from a mapped file: the stream is
// read into memory and the page decoded from there.
bool CRasterTIF::ReadFromMemory(CRasterFile* file) {
  const int32_t size = file->Size();
  if (size <= 0 || !file->Seek(0, 0)) return Fail(kCorrupted);
  Buffer bytes = Allocate(uint64_t(size));
  if (!bytes) return Fail(kNoMemory);
  if (file->Read(bytes.get(), 1, size_t(size)) != size_t(size)) return Fail(kCorrupted);
  CRasterMemFile memory(static_cast<const void*>(bytes.get()), size_t(size));
  CTiffHandle tiff(TiffOpenFromFile(&memory, "r"));
  if (!tiff.Get()) return Fail(kOpenFailed);
  return ReadPage(tiff.Get(), &memory);
}

bool CRasterTIF::ReadPage(TIFF* tiff, CRasterFile* file) {
  const tdir_t pages = TIFFNumberOfDirectories(tiff);
  info.frameCount = pages > tdir_t(INT32_MAX) ? INT32_MAX : int32_t(pages);
  if (info.frameIndex < 0 || !TIFFSetDirectory(tiff, tdir_t(info.frameIndex))) return Fail(kNoPage);
  TiffPage page;
  if (!ReadTiffPage(tiff, &page)) return Fail(kCorrupted);
  if (info.escape == -1) {
    header.biWidth = int32_t(page.width);
    header.biHeight = int32_t(page.height);
    info.type = RASTER_FORMAT_TIF;
    SetErrorText("output dimensions returned");
    return true;
  }
  page.tiled = page.tiled && page.tileWidth && page.tileLength;
  ClassifyTiffPage(&page);
  if (page.path == TIFF_PATH_RGBA && page.tiled && !dynamic_cast<CRasterMemFile*>(file))
    return ReadFromMemory(file);
  if (page.bigPalette && page.bits > 24) return Fail(kTooBigPalette);
  if (!CheckDataCanFill(tiff, page, file)) return false;
  if (info.escape != 0) return Fail(kCancelled);
  if (!Create(int32_t(page.width), int32_t(page.height), page.depth, RASTER_FORMAT_TIF))
    return false;
  ReadResolution(tiff);
  SetCodecOption(page.compression, RASTER_FORMAT_TIF);
  bool read = false;
  switch (page.path) {
    case TIFF_PATH_CONVERT: read = ReadConverted(tiff, page); break;
    case TIFF_PATH_RGBA: read = ReadRgba(tiff, page); break;
    case TIFF_PATH_RGB_STRIPS: read = ReadRgbStrips(tiff, page); break;
  }
  return read && ApplyOrientation(page.orientation);
}

void CRasterTIF::ReadResolution(TIFF* tiff) {
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
  const double round = unit == RESUNIT_CENTIMETER ? 0.5 : 0.0;
  float x = 0, y = 0;
  if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) && UsableDpi(x * scale + round))
    SetXDpi(int32_t(x * scale + round));
  if (TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y) && UsableDpi(y * scale + round))
    SetYDpi(int32_t(y * scale + round));
  float left = 0, top = 0;
  const bool hasLeft = TIFFGetField(tiff, TIFFTAG_XPOSITION, &left) != 0;
  const bool hasTop = TIFFGetField(tiff, TIFFTAG_YPOSITION, &top) != 0;
  if ((hasLeft || hasTop) && UsablePosition(left) && UsablePosition(top))
    SetOffset(int32_t(left), int32_t(top));
}

// Nothing is allocated for a page before two checks. Its data, the bytes of
// its own strips or tiles, must be able to code the rows that are read:
// every row of the page, across the whole width of its tiles (libtiff's RGBA
// reader decodes tiles whole, so there the page counts as rounded up to its
// tile grid: one tile of 32768 x 32768 is a gigabyte for a 1 x 1 page). And
// what the decode then holds at once must stay within the decode budget of
// that data: a fax page codes a blank row in a bit.
bool CRasterTIF::CheckDataCanFill(TIFF* tiff, const TiffPage& page, CRasterFile* file) {
  const int32_t size = file->Size();
  if (size < 0) return true;
  const uint64_t data = TiffPageDataBytes(tiff, uint64_t(size));
  uint64_t rows = page.height, rowPixels = page.width;
  if (page.tiled) {
    const uint64_t across = (uint64_t(page.width) + page.tileWidth - 1) / page.tileWidth;
    uint64_t high = page.height;
    if (page.path == TIFF_PATH_RGBA)
      high = (high + page.tileLength - 1) / page.tileLength * page.tileLength;
    rows = across * high;
    rowPixels = page.tileWidth;
  }
  if (TiffMinimumCodedBytes(page, rows, rowPixels) > data ||
      !RasterFitsDecodeBudget(HeldBytes(tiff, page, uint64_t(size)), data))
    return Fail(kTooShort);
  return true;
}

// The image with every buffer the page's path keeps beside it, the raw
// strip or tile libtiff reads (at most the page's data, counted as the whole
// file) and the copy a turn or a mirror of the orientation makes.
uint64_t CRasterTIF::HeldBytes(TIFF* tiff, const TiffPage& page, uint64_t fileSize) const {
  const uint64_t image = RasterImageBytes(page.width, page.height, page.depth);
  uint64_t held = image + fileSize;
  const uint64_t lineBytes = TIFFScanlineSize64(tiff);
  switch (page.path) {
    case TIFF_PATH_CONVERT: {
      held += (page.bigPalette ? uint64_t(1) << page.bits : 256) * 4;
      if (page.tiled) {
        const uint64_t bandRows = page.tileLength < page.height ? page.tileLength : page.height;
        held += bandRows * (lineBytes + TIFFTileRowSize64(tiff));
      } else {
        held += TiffPieceRows(page, lineBytes) * lineBytes;
        if (page.bits == 16 && !page.bigPalette) held += uint64_t(page.height) * sizeof(int32_t);
      }
      break;
    }
    case TIFF_PATH_RGB_STRIPS:
      held += TiffPieceRows(page, lineBytes) * lineBytes;
      break;
    case TIFF_PATH_RGBA: {
      const uint64_t unit = page.tiled ? TIFFTileSize64(tiff) : TIFFStripSize64(tiff);
      const uint64_t planes = page.planar == PLANARCONFIG_SEPARATE ? page.samples : 1;
      held += uint64_t(TiffRgbaBandRows(page)) * page.width * 4 + unit * planes;
      if (page.tiled) held += fileSize;  // read into memory for the reader
      break;
    }
  }
  const uint16_t o = page.orientation;
  if (o == ORIENTATION_TOPRIGHT || o == ORIENTATION_BOTRIGHT || o >= ORIENTATION_LEFTTOP)
    held += image;
  return held;
}

// The palette or grey ramp of the page as colour values: 2^bits entries for
// a palette of more than 8 bits, else 256 (the image takes the first
// 2^bits). A ramp of one entry is black.
bool CRasterTIF::MakeColorTable(TIFF* tiff, const TiffPage& page, uint32_t* table) {
  const int bits = page.bits < 8 ? page.bits : 8;
  const uint32_t entries = page.bigPalette ? uint32_t(1) << page.bits : uint32_t(1) << bits;
  if (page.photometric == PHOTOMETRIC_PALETTE) {
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
      return true;  // no colour map: the page stays black
    bool wide = page.bigPalette;
    for (uint32_t i = 0; i < entries && !wide; ++i)
      wide = red[i] > 255 || green[i] > 255 || blue[i] > 255;
    for (uint32_t i = 0; i < entries; ++i) {
      const uint32_t r = wide ? red[i] * 255u / 65535u : red[i];
      const uint32_t g = wide ? green[i] * 255u / 65535u : green[i];
      const uint32_t b = wide ? blue[i] * 255u / 65535u : blue[i];
      table[i] = b | g << 8 | r << 16;
    }
    return true;
  }
  if (page.bits == 1) {
    // Photometric 0 says white is zero, everything else black is zero.
    table[page.photometric == PHOTOMETRIC_MINISWHITE ? 0 : 1] = 0xFFFFFF;
    return true;
  }
  const uint32_t step = entries > 1 ? 255 / (entries - 1) : 0;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint32_t level = page.photometric == PHOTOMETRIC_MINISWHITE ? 255 - i * step : i * step;
    table[i] = level * 0x010101u;
  }
  return true;
}

namespace {

// One file row into one image row, for the converters' path.
class CRowConverter {
 public:
  CRowConverter(const TiffPage& page, const uint32_t* table, uint64_t lineBytes)
      : mPage(page), mTable(table), mLineBytes(lineBytes) {}

  // Writes the row; for 16-bit rows read from strips returns the shift it
  // used (see Rescale), else 0.
  int32_t Convert(const uint8_t* line, BYTE* target, size_t targetBytes) const {
    const TiffPage& p = mPage;
    const size_t width = p.width;
    if (p.lab) {
      for (size_t x = 0; x < width; ++x)
        TiffLabToBgr(line[3 * x], int8_t(line[3 * x + 1]), int8_t(line[3 * x + 2]), target + 3 * x);
      return 0;
    }
    if (p.bigPalette) {
      for (size_t x = 0; x < width; ++x) {
        const uint32_t c = mTable[TiffSample(line, x * p.samples, p.bits)];
        target[3 * x] = BYTE(c);
        target[3 * x + 1] = BYTE(c >> 8);
        target[3 * x + 2] = BYTE(c >> 16);
      }
      return 0;
    }
    if (p.samples == 1 && p.bits == p.depth) {
      std::memcpy(target, line, size_t(Min64(mLineBytes, targetBytes)));
      return 0;
    }
    if (p.bits == 16) return Convert16(line, target);
    for (size_t x = 0; x < width; ++x)
      target[x] = ReduceTiffSample(TiffSample(line, x * p.samples, p.bits), p.bits);
    return 0;
  }

 private:
  // From tiles: the high byte. From strips: each row is stretched to its own
  // largest value, and Rescale brings all rows to the brightest one's scale.
  int32_t Convert16(const uint8_t* line, BYTE* target) const {
    const TiffPage& p = mPage;
    const size_t width = p.width;
    if (p.tiled) {
      for (size_t x = 0; x < width; ++x) target[x] = BYTE(TiffSample(line, x * p.samples, 16) >> 8);
      return 0;
    }
    uint32_t largest = 0;
    for (size_t x = 0; x < width; ++x) {
      const uint32_t high = TiffSample(line, x * p.samples, 16) >> 8;
      if (high > largest) largest = high;
    }
    const int shift = TiffRowShift(uint8_t(largest));
    for (size_t x = 0; x < width; ++x)
      target[x] = BYTE(TiffSample(line, x * p.samples, 16) >> (8 - shift));
    return shift;
  }

  const TiffPage& mPage;
  const uint32_t* mTable;
  uint64_t mLineBytes;
};

}  // namespace

bool CRasterTIF::ReadConverted(TIFF* tiff, const TiffPage& page) {
  const uint64_t lineBytes = TIFFScanlineSize64(tiff);
  // The converters read at most one line of samples of the page's width.
  if (lineBytes * 8 < uint64_t(page.width) * page.samples * page.bits) return Fail(kCorrupted);
  // A band holds a piece of a strip, or one row of tiles cut to the page's
  // height.
  uint32_t bandRows = page.tiled ? page.tileLength : TiffPieceRows(page, lineBytes);
  if (bandRows > page.height) bandRows = page.height;
  Buffer band = Allocate(uint64_t(bandRows) * lineBytes);
  if (!band) return Fail(kNoMemory);
  uint64_t tileRowBytes = 0;
  Buffer tile;
  if (page.tiled) {
    // Only the rows of a tile that the page shows are decoded.
    tileRowBytes = TIFFTileRowSize64(tiff);
    tile = Allocate(uint64_t(bandRows) * tileRowBytes);
    if (!tile || tileRowBytes == 0) return Fail(kNoMemory);
  }
  const uint64_t tableEntries = page.bigPalette ? uint64_t(1) << page.bits : 256;
  std::unique_ptr<uint32_t[]> table(new (std::nothrow) uint32_t[tableEntries]());
  if (!table) return Fail(kNoPalette);
  MakeColorTable(tiff, page, table.get());
  if (IsIndexed()) {
    std::vector<RGBQUAD> entries(GetNumColors());
    const uint64_t used = page.bits < 8 ? uint64_t(1) << page.bits : 256;
    for (size_t i = 0; i < entries.size() && i < used; ++i) entries[i] = RgbQuadFromValue(table[i]);
    SetPalette(entries.data(), DWORD(entries.size()));
  }

  const bool rescale = page.bits == 16 && !page.bigPalette && !page.tiled;
  std::vector<int32_t> shifts(rescale ? page.height : 0, kUnreadRow);
  const CRowConverter converter(page, table.get(), lineBytes);
  const int32_t height = GetHeight();
  bool damaged = false;
  for (uint32_t first = 0; first < page.height && !damaged; first += bandRows) {
    if (info.escape != 0) return Fail(kCancelled);
    uint32_t rows = bandRows < page.height - first ? bandRows : page.height - first;
    if (page.tiled) {
      if (!ReadTileBand(tiff, page, first, rows, band.get(), lineBytes, tile.get(), tileRowBytes))
        return Fail(kCorruptedTile);
    } else {
      // A damaged strip ends the page; the rows read before it stay.
      const uint32_t read = TiffReadStripRows(tiff, first, rows, band.get(), lineBytes);
      damaged = read < rows;
      rows = read;
    }
    for (uint32_t r = 0; r < rows; ++r) {
      const int32_t row = height - 1 - int32_t(first + r);
      const int32_t shift =
          converter.Convert(band.get() + r * lineBytes, GetBits(row), size_t(GetRowBytes()));
      if (rescale) shifts[first + r] = shift;
    }
    info.progress = int32_t(uint64_t(first + rows) * 100 / page.height);
  }
  if (rescale) RescaleRows(shifts);
  return true;
}

// Copies the first rows of each tile of one band side by side into the
// band's lines; the last tile of a row is cut at the page's width.
bool CRasterTIF::ReadTileBand(TIFF* tiff, const TiffPage& page, uint32_t first, uint32_t rows,
                              uint8_t* band, uint64_t lineBytes, uint8_t* tile,
                              uint64_t tileRowBytes) {
  uint64_t offset = 0;
  const tmsize_t wanted = tmsize_t(rows * tileRowBytes);
  for (uint32_t x = 0; x < page.width; x += page.tileWidth, offset += tileRowBytes) {
    if (TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, x, first, 0, 0), tile, wanted) < 0)
      return false;
    if (offset >= lineBytes) break;
    const uint64_t bytes = Min64(tileRowBytes, lineBytes - offset);
    for (uint32_t r = 0; r < rows; ++r)
      std::memcpy(band + r * lineBytes + offset, tile + r * tileRowBytes, size_t(bytes));
  }
  return true;
}

// Rows stretched by more than the brightest row are brought back to its
// scale, so the page keeps one brightness scale from top to bottom.
void CRasterTIF::RescaleRows(const std::vector<int32_t>& shifts) {
  int32_t smallest = 8;
  for (int32_t s : shifts)
    if (s != kUnreadRow && s < smallest) smallest = s;
  const int32_t height = GetHeight(), width = GetWidth();
  for (size_t fileRow = 0; fileRow < shifts.size(); ++fileRow) {
    const int32_t extra = shifts[fileRow] - smallest;
    if (shifts[fileRow] == kUnreadRow || extra <= 0) continue;
    BYTE* row = GetBits(height - 1 - int32_t(fileRow));
    for (int32_t x = 0; x < width; ++x) row[x] = BYTE(row[x] >> extra);
  }
}
