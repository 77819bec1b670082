// Changing an image's colour depth: to grey, up, down to a palette (with
// optional error diffusion), and to black and white by dithering.
#include <cstdlib>
#include <cstring>

#include "imagelib/raster.h"

namespace {

// The weights total 1024, so shifting right by 10 gives a level from 0 to 255; white (255, 255,
// 255) gives 255 * 1024 >> 10 = 255.
BYTE GrayLevel(const RGBQUAD& c) {
  return BYTE((601 * c.rgbGreen + 306 * c.rgbRed + 117 * c.rgbBlue) >> 10);
}

// Rounds any requested depth up to one that can be stored: 2 becomes 4, 5 becomes 8, and anything
// above 8 becomes 24.
int32_t RoundedDepth(int32_t bpp) {
  if (bpp <= 1) return 1;
  if (bpp <= 4) return 4;
  if (bpp <= 8) return 8;
  return 24;
}

// Adds a signed change and clamps the sum to a byte: 250 plus 10 gives 255, and 3 minus 7 gives 0.
BYTE AddLimited(BYTE value, int32_t change) {
  const int32_t sum = value + change;
  return BYTE(sum < 0 ? 0 : sum > 255 ? 255 : sum);
}

}  // namespace

// Three paths: a 24-bit image is converted into a new 8-bit image, an 8-bit palette image is
// remapped in place, and other palette depths are expanded into a new 8-bit image. In each path a
// failure before the result is complete leaves this image unchanged.
bool CRaster::GrayScale() {
  if (!dib) return false;
  const int32_t width = GetWidth(), height = GetHeight();
  if (GetBpp() == 24) {
    CRaster result;
    if (!CreateResult(result, width, height, 8, false)) return false;
    result.SetGrayPalette();
    for (int32_t y = 0; y < height; ++y) {
      const BYTE* source = GetBits(y);
      BYTE* target = result.GetBits(y);
      for (int32_t x = 0; x < width; ++x, source += 3) {
        // These are the weights GrayLevel uses, applied to the blue, green, red byte order of a
        // 24-bit row, so source[2] is red.
        target[x] = BYTE((601 * source[1] + 306 * source[2] + 117 * source[0]) >> 10);
      }
    }
    // The background colour's grey level becomes the background index in the grey result.
    if (info.bkgndIndex >= 0) result.info.bkgndIndex = GrayLevel(GetBkgndColor());
    return FinishResult(result, nullptr);
  }

  // Palette images: the grey level of each entry, looked up per pixel. The
  // palette is only touched once the result is sure.
  BYTE gray[256] = {};
  // Entries past GetNumColors stay 0, so a pixel index with no palette entry turns black.
  for (DWORD i = 0; i < GetNumColors() && i < 256; ++i) gray[i] = GrayLevel(GetPaletteColor(BYTE(i)));
  // -1 marks an image without a background, as it does in the source.
  const int32_t background = info.bkgndIndex >= 0 ? gray[info.bkgndIndex & 0xFF] : -1;
  // An 8-bit row already holds one byte per pixel, so it is rewritten in place before the palette
  // is replaced.
  if (GetBpp() == 8) {
    for (int32_t y = 0; y < height; ++y) {
      BYTE* row = GetBits(y);
      for (int32_t x = 0; x < width; ++x) row[x] = gray[row[x]];
    }
    SetGrayPalette();
    info.bkgndIndex = background;
    return true;
  }
  // Packed indexes of other depths need a byte each, so these images get a new 8-bit image.
  CRaster result;
  if (!CreateResult(result, width, height, 8, false)) return false;
  result.SetGrayPalette();
  for (int32_t y = 0; y < height; ++y) {
    BYTE* target = result.GetBits(y);
    for (int32_t x = 0; x < width; ++x) target[x] = gray[GetPixelIndexUnchecked(x, y)];
  }
  result.info.bkgndIndex = background;
  return FinishResult(result, nullptr);
}

// Only widens the image: the target must be 4, 8 or 24 bits. The same depth succeeds without doing
// anything, and a smaller depth fails. Rows go into a local image, so the source stays intact if
// the conversion fails or is stopped.
bool CRaster::IncreaseBpp(int32_t bpp) {
  if (!dib || (bpp != 4 && bpp != 8 && bpp != 24)) return false;
  if (bpp == GetBpp()) return true;
  if (bpp < GetBpp()) return false;
  const int32_t width = GetWidth(), height = GetHeight();
  CRaster result;
  if (!CreateResult(result, width, height, bpp, bpp != 24)) return false;
  for (int32_t y = 0; y < height; ++y) {
    if (StopRequested(y, height)) return false;
    if (bpp == 24) {
      BYTE* target = result.GetBits(y);
      for (int32_t x = 0; x < width; ++x, target += 3) {
        const RGBQUAD c = GetPixelColorUnchecked(x, y);
        target[0] = c.rgbBlue;
        target[1] = c.rgbGreen;
        target[2] = c.rgbRed;
      }
    } else {
      for (int32_t x = 0; x < width; ++x) {
        // Index values carry over unchanged; for example, a 1-bit index 1 stays 1 in a 4-bit or
        // 8-bit result.
        result.SetPixelIndexUnchecked(x, y, GetPixelIndexUnchecked(x, y));
      }
    }
  }
  // A 24-bit image has no palette index, so the background is kept as its colour, masked to the
  // low 24 bits.
  if (bpp == 24 && info.bkgndIndex >= 0) {
    result.info.bkgndColor = RgbQuadToValue(GetPaletteColor(BYTE(info.bkgndIndex))) & 0xFFFFFF;
  }
  return FinishResult(result, nullptr);
}

bool CRaster::DecreaseBpp(int32_t bpp, bool errorDiffusion, const RGBQUAD* palette,
                          DWORD important) {
  if (!dib) return false;
  // For example, a request for 6 bits targets 8; a target above the source's depth fails below.
  const int32_t target = RoundedDepth(bpp);
  if (target > GetBpp()) {
    SetErrorText("DecreaseBpp: target BPP greater than source BPP");
    return false;
  }
  // At the same depth nothing changes when no important-colour count is asked for, or when the
  // image already has a nonzero count below the requested one.
  if (target == GetBpp() &&
      (important == 0 || (header.biClrImportant != 0 && header.biClrImportant < important))) {
    return true;
  }
  const int32_t width = GetWidth(), height = GetHeight();
  CRaster result;
  if (!CreateResult(result, width, height, target, false)) return false;
  if (important != 0) result.SetClrImportant(important);
  if (!palette) {
    result.SetStandardPalette();
  } else {
    // Without an important count the palette gets 2^target entries: 16 for 4 bits, 256 for 8.
    // Masking with 31 keeps the shift in range.
    result.SetPalette(palette, important != 0 ? important : DWORD(1) << (target & 31));
  }

  // The diffused error goes into a working copy of two source rows, so the
  // image itself stays as it was should the conversion be stopped. Writing a
  // colour into a palette source would snap it to that palette: so it does.
  const size_t rowBytes = size_t(width) * 3;
  // Two rows of 3 bytes per pixel: the row being quantised and the row below it, which receives
  // part of the error.
  BYTE* rows = errorDiffusion ? static_cast<BYTE*>(malloc(rowBytes * 2)) : nullptr;
  if (errorDiffusion && !rows) {
    SetErrorText("DecreaseBpp can't allocate memory");
    return false;
  }
  BYTE* current = rows;
  BYTE* next = rows ? rows + rowBytes : nullptr;
  auto loadRow = [this, width](int32_t y, BYTE* out) {
    for (int32_t x = 0; x < width; ++x, out += 3) {
      const RGBQUAD c = GetPixelColorUnchecked(x, y);
      out[0] = c.rgbRed;
      out[1] = c.rgbGreen;
      out[2] = c.rgbBlue;
    }
  };
  // Adds weight/16 of each channel's error, clamped to a byte; the integer division truncates, so
  // an error of 5 with weight 1 adds 0.
  auto spread = [this](BYTE* pixel, const int32_t error[3], int32_t weight) {
    for (int32_t k = 0; k < 3; ++k) pixel[k] = AddLimited(pixel[k], error[k] * weight / 16);
    if (IsIndexed()) {
      RGBQUAD c = {};
      c.rgbRed = pixel[0];
      c.rgbGreen = pixel[1];
      c.rgbBlue = pixel[2];
      const RGBQUAD snapped = GetPaletteColor(GetNearestIndex(c));
      pixel[0] = snapped.rgbRed;
      pixel[1] = snapped.rgbGreen;
      pixel[2] = snapped.rgbBlue;
    }
  };
  // The first row is loaded here; each pass then loads the row below before spreading error into
  // it.
  if (rows) loadRow(0, current);

  for (int32_t y = 0; y < height; ++y) {
    if (StopRequested(y, height)) {
      free(rows);
      return false;
    }
    // Without diffusion, each colour goes straight to SetPixelColorUnchecked, which chooses the
    // stored value.
    if (!rows) {
      for (int32_t x = 0; x < width; ++x) {
        result.SetPixelColorUnchecked(x, y, GetPixelColorUnchecked(x, y));
      }
      continue;
    }
    const bool hasNext = y + 1 < height;
    if (hasNext) loadRow(y + 1, next);
    for (int32_t x = 0; x < width; ++x) {
      BYTE* pixel = current + 3 * x;
      RGBQUAD c = {};
      c.rgbRed = pixel[0];
      c.rgbGreen = pixel[1];
      c.rgbBlue = pixel[2];
      result.SetPixelColorUnchecked(x, y, c);
      // Reading the pixel back gives the colour actually stored. For example, red 200 stored as
      // 192 leaves an error of +8 to pass on.
      const RGBQUAD stored = result.GetPixelColorUnchecked(x, y);
      const int32_t error[3] = {c.rgbRed - stored.rgbRed, c.rgbGreen - stored.rgbGreen,
                                c.rgbBlue - stored.rgbBlue};
      // The right neighbour gets 7/16 of the error; the pixels below-left, below and below-right
      // get 2, 4 and 1 sixteenths. Taps past the edges are skipped.
      if (x + 1 < width) spread(pixel + 3, error, 7);
      if (hasNext) {
        if (x > 0) spread(next + 3 * (x - 1), error, 2);
        spread(next + 3 * x, error, 4);
        if (x + 1 < width) spread(next + 3 * (x + 1), error, 1);
      }
    }
    // The row just loaded becomes the current one, and the old buffer is reused for the next row
    // below.
    BYTE* done = current;
    current = next;
    next = done;
  }
  free(rows);

  // The background keeps its colour, not its old index.
  if (info.bkgndIndex >= 0 && result.IsIndexed()) {
    // GetBkgndColor still reads this image, because FinishResult has not yet replaced it.
    result.info.bkgndIndex = result.GetNearestIndex(GetBkgndColor());
  }
  return FinishResult(result, nullptr);
}

namespace {

const BYTE kM4[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// Rows are x mod 8, columns y mod 8.
const BYTE kM8[64] = {0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26,
                      12, 44, 4,  36, 14, 46, 6,  38, 60, 28, 52, 20, 62, 30, 54, 22,
                      3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27, 49, 17, 57, 25,
                      15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21};

// Rows are x mod 16, columns y mod 16.
const BYTE kM16[256] = {
    1,   235, 59,  219, 15,  231, 55,  215, 2,   232, 56,  216, 12,  228, 52,  212,
    129, 65,  187, 123, 143, 79,  183, 119, 130, 66,  184, 120, 140, 76,  180, 116,
    33,  193, 17,  251, 47,  207, 31,  247, 34,  194, 18,  248, 44,  204, 28,  244,
    161, 97,  145, 81,  175, 111, 159, 95,  162, 98,  146, 82,  172, 108, 156, 92,
    9,   225, 49,  209, 5,   239, 63,  223, 10,  226, 50,  210, 6,   236, 60,  220,
    137, 73,  177, 113, 133, 69,  191, 127, 138, 74,  178, 114, 134, 70,  188, 124,
    41,  201, 25,  241, 37,  197, 21,  255, 42,  202, 26,  242, 38,  198, 22,  252,
    169, 105, 153, 89,  165, 101, 149, 85,  170, 106, 154, 90,  166, 102, 150, 86,
    3,   233, 57,  217, 13,  229, 53,  213, 0,   234, 58,  218, 14,  230, 54,  214,
    131, 67,  185, 121, 141, 77,  181, 117, 128, 64,  186, 122, 142, 78,  182, 118,
    35,  195, 19,  249, 45,  205, 29,  245, 32,  192, 16,  250, 46,  206, 30,  246,
    163, 99,  147, 83,  173, 109, 157, 93,  160, 96,  144, 80,  174, 110, 158, 94,
    11,  227, 51,  211, 7,   237, 61,  221, 8,   224, 48,  208, 4,   238, 62,  222,
    139, 75,  179, 115, 135, 71,  189, 125, 136, 72,  176, 112, 132, 68,  190, 126,
    43,  203, 27,  243, 39,  199, 23,  253, 40,  200, 24,  240, 36,  196, 20,  254,
    171, 107, 155, 91,  167, 103, 151, 87,  168, 104, 152, 88,  164, 100, 148, 84};

// The 4 x 4 corner of the bit-interleaved (Bayer) matrix scaled to 0..255.
struct CBayer4 {
  // Sixteen thresholds stored row by row, where n = row * 4 + column.
  BYTE m[16];
  CBayer4() {
    for (int32_t n = 0; n < 16; ++n) {
      // d is the column and p the row. Each round appends 2*(bit of d^p) + (bit of d) and consumes
      // one bit of each. For n = 1 the first round gives 3, and three more rounds multiply it by
      // 4, so m[1] = 192.
      int32_t d = n % 4, p = n / 4, value = 0;
      for (int32_t round = 0; round < 4; ++round) {
        value = (value * 4 + ((d ^ p) % 2) * 2 + (d % 2)) % 256;
        d /= 2;
        p /= 2;
      }
      m[n] = BYTE(value);
    }
  }
};

// The offset from the current pixel and the numerator of this tap's share of the error.
struct CDiffusionTap {
  int8_t dx, dy;
  int16_t weight;
};

// Only the first taps entries of tap are read; each share is error * weight / divisor.
struct CDiffusionKernel {
  int32_t divisor;
  int32_t taps;
  CDiffusionTap tap[14];
};

// Error-diffusion kernels by dithering method; index 0 is Floyd-Steinberg.
const CDiffusionKernel kDiffusion[7] = {
    {16, 4, {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}},
    {0, 0, {}},
    {32, 7, {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}},
    {42, 12, {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2},
              {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}}},
    {48, 12, {{1, 0, 7}, {2, 0, 5}, {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5}, {2, 1, 3},
              {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5}, {1, 2, 3}, {2, 2, 1}}},
    {32, 10, {{1, 0, 5}, {2, 0, 3}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5}, {1, 1, 4}, {2, 1, 2},
              {-1, 2, 2}, {0, 2, 3}, {1, 2, 2}}},
    {200, 12, {{2, 0, 32}, {-3, 1, 12}, {-1, 1, 26}, {1, 1, 30}, {3, 1, 16}, {-2, 2, 12},
               {0, 2, 26}, {2, 2, 12}, {-3, 3, 5}, {-1, 3, 12}, {1, 3, 12}, {3, 3, 5}}},
};

// The 4 x 4 matrices give 17 levels of grey. Each threshold lies in the
// middle of its step, so that on average a dithered area is as bright as
// its grey: 1 rounds the grey to its nearest level (0 to 16), 7 compares
// with the middle of the 16 greys an entry stands for.
bool OrderedWhite(int32_t method, int32_t v, int32_t x, int32_t y) {
  // Built once, on the first call.
  static const CBayer4 m7;
  switch (method) {
    // The grey level is scaled to 0..16: v = 128 gives (2048 + 127) / 255 = 8, and v = 0 gives 0,
    // which no entry is below, so the pixel is black.
    case 1: return kM4[(y % 4) * 4 + x % 4] < (v * 16 + 127) / 255;
    // A cell turns white once v reaches its threshold plus 8; for example, cell 0 with threshold 0
    // is white from v = 8.
    case 7: return m7.m[(y % 4) * 4 + x % 4] + 8 <= v;
    // v / 4 lies in 0..63, and any v below 4 is always black.
    case 8: return v / 4 >= 1 && v / 4 >= kM8[(x % 8) * 8 + y % 8];
    // v = 255 is always white, whatever the cell holds.
    default: return v == 255 || kM16[(x % 16) * 16 + y % 16] < v;  // 9; M16 holds 255
  }
}

}  // namespace

// A 1-bit image is returned unchanged. Methods 1 and 7 to 9 are ordered; methods 2 to 6 choose a
// diffusion kernel; any other method uses kernel 0.
bool CRaster::Dither(int32_t method) {
  if (!dib) return false;
  if (GetBpp() == 1) return true;
  // The image turns grey first and stays grey should the rest fail.
  if (!GrayScale()) return false;
  const int32_t width = GetWidth(), height = GetHeight();
  CRaster result;
  if (!CreateResult(result, width, height, 1, false)) return false;
  const bool ordered = method == 1 || (method >= 7 && method <= 9);
  const CDiffusionKernel& kernel = kDiffusion[method >= 2 && method <= 6 ? method : 0];

  // The diffused errors go into a copy of the grey rows: a stopped dither
  // leaves the grey image as it was.
  const size_t rowBytes = size_t(GetRowBytes());
  // The whole grey image is copied, because the kernels reach up to three rows below the current
  // one.
  BYTE* gray = ordered ? nullptr : static_cast<BYTE*>(malloc(rowBytes * size_t(height)));
  if (!ordered && !gray) {
    SetErrorText("Dither can't allocate memory");
    return false;
  }
  if (gray) memcpy(gray, GetBits(0), rowBytes * size_t(height));

  for (int32_t y = 0; y < height; ++y) {
    if (StopRequested(y, height)) {
      free(gray);
      return false;
    }
    const BYTE* row = gray ? gray + rowBytes * size_t(y) : GetBits(y);
    for (int32_t x = 0; x < width; ++x) {
      const int32_t v = row[x];
      bool white;
      if (ordered) {
        white = OrderedWhite(method, v, x, y);
      } else {
        // The threshold is 128, so 129 and above turn white. For example, v = 200 becomes white
        // with an error of -55, and v = 100 becomes black with an error of 100.
        white = v > 128;
        const int32_t error = white ? v - 255 : v;
        for (int32_t t = 0; t < kernel.taps; ++t) {
          const int32_t nx = x + kernel.tap[t].dx, ny = y + kernel.tap[t].dy;
          // Every tap has dy of at least 0, so only the side and bottom edges need checking.
          if (nx < 0 || nx >= width || ny >= height) continue;
          BYTE& cell = gray[rowBytes * size_t(ny) + size_t(nx)];
          // For example, with Floyd-Steinberg an error of 100 adds 700 / 16 = 43 to the right
          // neighbour.
          cell = AddLimited(cell, error * kernel.tap[t].weight / kernel.divisor);
        }
      }
      result.SetPixelIndexUnchecked(x, y, white ? 1 : 0);
    }
  }
  free(gray);
  // Index 0 is black and index 1 is white, matching the values written above.
  result.SetPaletteColor(0, 0, 0, 0);
  result.SetPaletteColor(1, 255, 255, 255);
  // The background keeps its look: black or white by the same threshold.
  if (info.bkgndIndex >= 0) result.info.bkgndIndex = (info.bkgndIndex & 0xFF) > 128 ? 1 : 0;
  return FinishResult(result, nullptr);
}
