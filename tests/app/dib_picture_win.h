/*
 * Holds a bitmap as width, height, depth, palette and padded bottom-up rows. This is the layout of
 * a packed DIB, so ParseDib and PackedDib copy the rows unchanged. NewPicture sizes rows and
 * palette; Value, Set and Rgb address pixels top-down. ReadClipboardDib reads through ParseDib,
 * and WriteBmpFile writes through PackedDib. CountDifferences compares resolved colours, so
 * pictures of different depths can be compared.
 */
#pragma once
// Device-independent bitmaps as the end-to-end tests meet them: a packed DIB
// read from the clipboard or a BMP file, pixels by top-down position, and
// BMP files written here (1, 4, 8 and 24 bits) as the programs' inputs.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct DibPicture {
  int width = 0;
  int height = 0;
  int bpp = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  std::vector<uint8_t> bits;      // bottom-up rows, padded to 4 bytes

  // Rounds each row up to whole 32-bit words. Example: width 5 at 24 bpp is 120 bits, and (120 +
  // 31) / 32 × 4 = 16 bytes.
  int RowBytes() const { return (width * bpp + 31) / 32 * 4; }
  // The stored value at a top-down position: the index, or 0xRRGGBB.
  uint32_t Value(int x, int y) const {
    // Rows are stored bottom-up, so top-down row y is stored at row height - 1 - y.
    const uint8_t* row = &bits[size_t(height - 1 - y) * RowBytes()];
    switch (bpp) {
      // At 1 bpp the leftmost pixel sits in the byte's high bit. At 4 bpp an even x sits in the
      // high nibble.
      case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
      case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
      case 8: return row[x];
      // 24-bit pixels are stored blue, green, red.
      default: return uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    }
  }
  // Depths of 8 bits or fewer hold palette indexes, which are resolved through the palette.
  uint32_t Rgb(int x, int y) const { return bpp <= 8 ? palette[Value(x, y)] : Value(x, y); }
  void Set(int x, int y, uint32_t value) {
    uint8_t* row = &bits[size_t(height - 1 - y) * RowBytes()];
    switch (bpp) {
      // Clears the pixel's bit, then puts in the new value's low bit.
      case 1: row[x / 8] = uint8_t((row[x / 8] & ~(0x80 >> x % 8)) | (value & 1) << (7 - x % 8)); break;
      case 4: row[x / 2] = uint8_t(x % 2 ? (row[x / 2] & 0xF0) | (value & 15) : (row[x / 2] & 15) | value << 4); break;
      case 8: row[x] = uint8_t(value); break;
      default:
        row[3 * x] = uint8_t(value);
        row[3 * x + 1] = uint8_t(value >> 8);
        row[3 * x + 2] = uint8_t(value >> 16);
    }
  }
};

inline DibPicture NewPicture(int width, int height, int bpp) {
  DibPicture p;
  p.width = width;
  p.height = height;
  p.bpp = bpp;
  p.bits.assign(size_t(p.RowBytes()) * height, 0);
  // Indexed depths get a zeroed palette of 2^bpp entries. 24 bpp gets none.
  if (bpp <= 8) p.palette.assign(size_t(1) << bpp, 0);
  return p;
}

// A packed DIB (BITMAPINFOHEADER, palette, bits), uncompressed and bottom-up.
inline bool ParseDib(const uint8_t* data, size_t size, DibPicture* out) {
  BITMAPINFOHEADER info;
  if (size < sizeof(info)) return false;
  memcpy(&info, data, sizeof(info));
  // Compressed, top-down (negative height) and zero-sized DIBs are refused.
  if (info.biCompression != BI_RGB || info.biHeight <= 0 || info.biWidth <= 0) return false;
  *out = NewPicture(info.biWidth, info.biHeight, info.biBitCount);
  // A biClrUsed of 0 means a full table of 2^bpp colours.
  const size_t colors = info.biBitCount <= 8 ? (info.biClrUsed ? info.biClrUsed : 1u << info.biBitCount) : 0;
  const size_t offset = info.biSize + 4 * colors;
  // The data must hold the header, the palette and every row. Palette entries beyond the picture's
  // 2^bpp are skipped by the loop below.
  if (size < offset + out->bits.size()) return false;
  for (size_t i = 0; i < colors && i < out->palette.size(); ++i) {
    const uint8_t* q = data + info.biSize + 4 * i;
    out->palette[i] = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
  }
  memcpy(out->bits.data(), data + offset, out->bits.size());
  return true;
}

inline std::vector<uint8_t> PackedDib(const DibPicture& p) {
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof(info);
  info.biWidth = p.width;
  info.biHeight = p.height;
  info.biPlanes = 1;
  info.biBitCount = WORD(p.bpp);
  info.biSizeImage = DWORD(p.bits.size());
  // Zero for 24 bpp, whose palette is empty.
  info.biClrUsed = DWORD(p.palette.size());
  std::vector<uint8_t> out(reinterpret_cast<uint8_t*>(&info), reinterpret_cast<uint8_t*>(&info) + sizeof(info));
  for (uint32_t c : p.palette) {
    const uint8_t q[4] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0};
    out.insert(out.end(), q, q + 4);
  }
  out.insert(out.end(), p.bits.begin(), p.bits.end());
  return out;
}

inline bool WriteBmpFile(const std::string& path, const DibPicture& p) {
  const std::vector<uint8_t> dib = PackedDib(p);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfSize = DWORD(sizeof(file) + dib.size());
  // The pixel rows start after both headers and the palette.
  file.bfOffBits = DWORD(sizeof(file) + dib.size() - p.bits.size());
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0, more = 0;
  const bool ok = WriteFile(h, &file, sizeof(file), &done, nullptr) &&
                  WriteFile(h, dib.data(), DWORD(dib.size()), &more, nullptr) && more == dib.size();
  CloseHandle(h);
  return ok;
}

// The clipboard's CF_DIB, read by this process (another than the writer's).
inline bool ReadClipboardDib(DibPicture* out) {
  bool opened = false;
  // Another process may hold the clipboard open, so opening is retried up to 100 times, 20 ms
  // apart.
  for (int i = 0; i < 100 && !(opened = OpenClipboard(nullptr) != FALSE); ++i) Sleep(20);
  if (!opened) return false;
  bool ok = false;
  if (HANDLE data = GetClipboardData(CF_DIB)) {
    if (const void* bytes = GlobalLock(data)) {
      // GlobalSize can be larger than the data. ParseDib only needs it to be large enough.
      ok = ParseDib(static_cast<const uint8_t*>(bytes), GlobalSize(data), out);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return ok;
}

// Pixels that differ in colour, and the first of them.
inline size_t CountDifferences(const DibPicture& a, const DibPicture& b, POINT* first = nullptr) {
  // size_t(-1) marks pictures of different sizes.
  if (a.width != b.width || a.height != b.height) return size_t(-1);
  size_t n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.Rgb(x, y) != b.Rgb(x, y) && n++ == 0 && first) *first = POINT{x, y};
  return n;
}
