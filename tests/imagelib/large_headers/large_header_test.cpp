// Files at the decoders' memory bounds: headers that declare huge images
// over a few hundred bytes, and for each bound a file just past it, refused,
// and one just inside it, decoded. Every way in holds less than 64 MB of
// heap at once. make_edge_files.py writes the edge_* files: those past a
// bound into the codecs' seed folders, those inside it here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imagelib/raster.h"
#include "imagelib/raster_mem_file.h"
#include "tests/imagelib/large_headers/heap_peak.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace {

constexpr uint64_t kCeiling = uint64_t(64) << 20;
const char kBmpData[] = "Error reading BMP data";
const char kGifShort[] = "GIF data too short for its image size";
const char kJpegShort[] = "JPEG data too short for its image size";
const char kTiffShort[] = "TIFF data too short for its image size";

struct CeilingCase {
  const char* file;  // below tests/imagelib
  int32_t type;
  const char* text;  // the decoder's own text; null: the file decodes
};

const CeilingCase kCases[] = {
    // 30000 x 30000, 16-bit grey, interlaced: 900 MB as an 8-bit image.
    {"codecs/png/fuzz_seeds/crash_30000x30000_grey16_interlaced.png", RASTER_FORMAT_PNG,
     "Error reading PNG file"},
    // 16384 x 21845 at 32 bits in 54 bytes: 1.0 GiB as a 24-bit image.
    {"codecs/bmp/fuzz_seeds/crash_16384x21845x32.bmp", RASTER_FORMAT_BMP, kBmpData},
    {"codecs/bmp/fuzz_seeds/crash_oom_32bit_rows.bmp", RASTER_FORMAT_BMP, kBmpData},
    // 2 KB of runs, then the end code: 8192 (RLE4 16384) pixels wide, a row
    // past the 48 MB that any file may take, and the row below it.
    {"codecs/bmp/fuzz_seeds/edge_rle8_past.bmp", RASTER_FORMAT_BMP, kBmpData},
    {"large_headers/edge_rle8_inside.bmp", RASTER_FORMAT_BMP, nullptr},
    {"codecs/bmp/fuzz_seeds/edge_rle4_past.bmp", RASTER_FORMAT_BMP, kBmpData},
    {"large_headers/edge_rle4_inside.bmp", RASTER_FORMAT_BMP, nullptr},
    // An 8192 x 8192 screen of 256 colours over 7 KB of LZW data: 64 MB.
    {"codecs/gif/fuzz_seeds/crash_screen_8192x8192_7kb.gif", RASTER_FORMAT_GIF, kGifShort},
    // A true-colour screen 4096 wide over 7 KB: 48 MB of colours, a row
    // past and at the bound.
    {"codecs/gif/fuzz_seeds/edge_true_colour_past.gif", RASTER_FORMAT_GIF, kGifShort},
    {"large_headers/edge_true_colour_inside.gif", RASTER_FORMAT_GIF, nullptr},
    // A 1 x 1 grey page in one 32768 x 32768 tile of 1 GiB, over one byte.
    {"codecs/tif/fuzz_seeds/crash_tile_32768_grey_1x1.tif", RASTER_FORMAT_TIF, kTiffShort},
    // A 30000 x 1 LZW page in one tile 32768 rows high: a band of 937 MB.
    {"codecs/tif/fuzz_seeds/crash_band_30000x1_lzw.tif", RASTER_FORMAT_TIF, kTiffShort},
    // 30000 x 30000 grey in one strip of a few bytes.
    {"codecs/tif/fuzz_seeds/huge_page_tiny_data.tif", RASTER_FORMAT_TIF, kTiffShort},
    // Group 4 rows of one bit over 2 KB: a 65536-wide strip and a
    // 16384-wide tile a row (a tile 16 rows) past and at the 48 MB bound.
    {"codecs/tif/fuzz_seeds/edge_g4_strip_past.tif", RASTER_FORMAT_TIF, kTiffShort},
    {"large_headers/edge_g4_strip_inside.tif", RASTER_FORMAT_TIF, nullptr},
    {"codecs/tif/fuzz_seeds/edge_g4_tile_past.tif", RASTER_FORMAT_TIF, kTiffShort},
    {"large_headers/edge_g4_tile_inside.tif", RASTER_FORMAT_TIF, nullptr},
    // CCITT run-length rows 64000 wide need 38 bytes each: 3900 bytes code
    // 102 rows, not 103.
    {"codecs/tif/fuzz_seeds/edge_ccitt_rle_strip_past.tif", RASTER_FORMAT_TIF, kTiffShort},
    {"large_headers/edge_ccitt_rle_strip_inside.tif", RASTER_FORMAT_TIF, nullptr},
    // 16384 x 8192 colour-mapped run-length pixels over 1 KB.
    {"codecs/tga/fuzz_seeds/crash_rle_16384x8192.tga", RASTER_FORMAT_TGA, "corrupted TGA"},
    // 16384 x 8192 at 8 bits over 200 bytes of runs.
    {"codecs/pcx/fuzz_seeds/crash_page_16384x8192.pcx", RASTER_FORMAT_PCX, "corrupted PCX"},
    // An icon entry whose PNG says 16384 x 16384 RGB over a few bytes.
    {"codecs/ico/fuzz_seeds/crash_png_entry_16384.ico", RASTER_FORMAT_ICO,
     "Error reading PNG file"},
    // A 32 x 32 baseline file whose frame says 16000 x 16000.
    {"codecs/jpg/fuzz_seeds/crash_huffman_16000x16000.jpg", RASTER_FORMAT_JPG, kJpegShort},
    // A 32 x 32 progressive arithmetic file whose frame says 18000 x 18000:
    // its coefficients would take 970 MB of libjpeg's memory.
    {"codecs/jpg/fuzz_seeds/crash_arithmetic_progressive_18000x18000.jpg", RASTER_FORMAT_JPG,
     kJpegShort},
    // 4000 bytes of Huffman data with 4x2 luma: ten blocks an MCU of 3200 x
    // 16 pixels, a bit each at least; 32 MCU rows fit, 33 do not.
    {"codecs/jpg/fuzz_seeds/edge_sequential_4x2_past.jpg", RASTER_FORMAT_JPG, kJpegShort},
    {"large_headers/edge_sequential_4x2_inside.jpg", RASTER_FORMAT_JPG, nullptr},
    {"codecs/jpg/fuzz_seeds/edge_progressive_4x2_past.jpg", RASTER_FORMAT_JPG, kJpegShort},
    {"large_headers/edge_progressive_4x2_inside.jpg", RASTER_FORMAT_JPG, nullptr},
};

std::string FilePath(const char* file) { return TestSourcePath(std::string("imagelib/") + file); }

TEST(LargeHeaders, EveryWayInStaysUnderTheCeiling) {
  for (const CeilingCase& c : kCases) {
    SCOPED_TRACE(c.file);
    const std::string path = FilePath(c.file);
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    ASSERT_FALSE(bytes.empty());
    const bool decodes = c.text == nullptr;

    {
      ResetHeapPeak();
      CRasterMemFile file(static_cast<const void*>(bytes.data()), bytes.size());
      CRaster image;
      EXPECT_EQ(image.Decode(&file, c.type), decodes) << image.GetLastError();
      if (!decodes) EXPECT_STREQ(image.GetLastError(), c.text);
      EXPECT_LT(HeapPeakSinceReset(), kCeiling);
    }
    {
      ResetHeapPeak();
      CRaster loaded;  // through a stdio stream, every codec in turn
      EXPECT_EQ(loaded.Load(path.c_str(), RASTER_FORMAT_UNKNOWN), decodes);
      EXPECT_LT(HeapPeakSinceReset(), kCeiling);
    }
    if (c.type == RASTER_FORMAT_BMP) {  // the same DIB as the clipboard would carry it
      ResetHeapPeak();
      CRaster pasted;
      EXPECT_EQ(pasted.CreateFromPackedDib(bytes.data() + 14, bytes.size() - 14), decodes);
      EXPECT_LT(HeapPeakSinceReset(), kCeiling);
    }
  }
}

// A 4000 x 4000 LZW page of 16 MB in one strip is read a piece of rows at a
// time, as it is from strips of 256 rows: no copy of the page beside it.
TEST(LargeHeaders, SingleStripPageTakesWhatItsStripsWould) {
  uint64_t peaks[2] = {};
  CRaster pages[2];
  const char* files[2] = {"lzw_4000_one_strip.tif", "lzw_4000_strips_256.tif"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(files[i]);
    const std::vector<uint8_t> bytes =
        ReadWholeFile(FilePath((std::string("large_headers/") + files[i]).c_str()));
    ASSERT_FALSE(bytes.empty());
    ResetHeapPeak();
    CRasterMemFile file(static_cast<const void*>(bytes.data()), bytes.size());
    ASSERT_TRUE(pages[i].Decode(&file, RASTER_FORMAT_TIF)) << pages[i].GetLastError();
    peaks[i] = HeapPeakSinceReset();
  }
  ASSERT_EQ(pages[0].GetWidth(), 4000);
  ASSERT_EQ(pages[0].GetHeight(), 4000);
  ASSERT_EQ(pages[0].GetSize(), pages[1].GetSize());
  EXPECT_EQ(std::memcmp(pages[0].GetDib(), pages[1].GetDib(), pages[0].GetSize()), 0);
  EXPECT_GT(peaks[1], uint64_t(16000000));  // the measure sees the page itself
  EXPECT_LT(peaks[0], peaks[1] * 12 / 10) << peaks[0] << " against " << peaks[1];
}

}  // namespace
