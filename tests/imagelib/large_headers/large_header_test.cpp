// Files whose headers declare images of hundreds of megabytes while the
// file holds a few hundred bytes: every way in refuses them before the
// pixels are allocated (this program runs under a 64 MB allocation ceiling).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imagelib/raster.h"
#include "imagelib/raster_mem_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_paths.h"

namespace {

struct LargeHeaderCase {
  const char* seed;  // below tests/imagelib/codecs
  int32_t type;
  const char* text;  // the decoder's own text
};

const LargeHeaderCase kCases[] = {
    // 30000 x 30000, 16-bit grey, interlaced: 900 MB as an 8-bit image.
    {"png/fuzz_seeds/crash_30000x30000_grey16_interlaced.png", RASTER_FORMAT_PNG,
     "Error reading PNG file"},
    // 16384 x 21845 at 32 bits in 54 bytes: 1.0 GiB as a 24-bit image.
    {"bmp/fuzz_seeds/crash_16384x21845x32.bmp", RASTER_FORMAT_BMP, "Error reading BMP data"},
    {"bmp/fuzz_seeds/crash_oom_32bit_rows.bmp", RASTER_FORMAT_BMP, "Error reading BMP data"},
    // An 8192 x 8192 screen of 256 colours over 7 KB of LZW data: 64 MB.
    {"gif/fuzz_seeds/crash_screen_8192x8192_7kb.gif", RASTER_FORMAT_GIF,
     "GIF data too short for its image size"},
    // A 1 x 1 grey page in one 32768 x 32768 tile of 1 GiB, over one byte.
    {"tif/fuzz_seeds/crash_tile_32768_grey_1x1.tif", RASTER_FORMAT_TIF,
     "TIFF data too short for its image size"},
    // A 30000 x 1 LZW page in one tile 32768 rows high: a band of 937 MB.
    {"tif/fuzz_seeds/crash_band_30000x1_lzw.tif", RASTER_FORMAT_TIF,
     "TIFF data too short for its image size"},
    // 30000 x 30000 grey in one strip of a few bytes.
    {"tif/fuzz_seeds/huge_page_tiny_data.tif", RASTER_FORMAT_TIF,
     "TIFF data too short for its image size"},
    // 16384 x 8192 colour-mapped run-length pixels over 1 KB.
    {"tga/fuzz_seeds/crash_rle_16384x8192.tga", RASTER_FORMAT_TGA, "corrupted TGA"},
    // 16384 x 8192 at 8 bits over 200 bytes of runs.
    {"pcx/fuzz_seeds/crash_page_16384x8192.pcx", RASTER_FORMAT_PCX, "corrupted PCX"},
    // An icon entry whose PNG says 16384 x 16384 RGB over a few bytes.
    {"ico/fuzz_seeds/crash_png_entry_16384.ico", RASTER_FORMAT_ICO,
     "Error reading PNG file"},
    // A 32 x 32 baseline file whose frame says 16000 x 16000.
    {"jpg/fuzz_seeds/crash_huffman_16000x16000.jpg", RASTER_FORMAT_JPG,
     "JPEG data too short for its image size"},
    // A 32 x 32 progressive arithmetic file whose frame says 18000 x 18000:
    // its coefficients would take 970 MB of libjpeg's memory.
    {"jpg/fuzz_seeds/crash_arithmetic_progressive_18000x18000.jpg", RASTER_FORMAT_JPG,
     "JPEG data too short for its image size"},
};

TEST(LargeHeaders, FailBeforeThePixelsAreAllocated) {
  for (const LargeHeaderCase& c : kCases) {
    SCOPED_TRACE(c.seed);
    const std::string path = TestSourcePath(std::string("imagelib/codecs/") + c.seed);
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    ASSERT_FALSE(bytes.empty());

    CRasterMemFile file(static_cast<const void*>(bytes.data()), bytes.size());
    CRaster image;
    EXPECT_FALSE(image.Decode(&file, c.type));
    EXPECT_STREQ(image.GetLastError(), c.text);

    CRaster loaded;  // through a stdio stream, every codec in turn
    EXPECT_FALSE(loaded.Load(path.c_str(), RASTER_FORMAT_UNKNOWN));
    EXPECT_FALSE(loaded.IsValid());

    if (c.type == RASTER_FORMAT_BMP) {  // the same DIB as the clipboard would carry it
      CRaster pasted;
      EXPECT_FALSE(pasted.CreateFromPackedDib(bytes.data() + 14, bytes.size() - 14));
    }
  }
}

}  // namespace
