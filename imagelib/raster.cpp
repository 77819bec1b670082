/*
 * Manages the life of a CRaster's single DIB block and its side buffers: the size limit, creation,
 * destruction, copying, read-only ghost views, handing buffers from one image to another, clearing
 * and building from a caller's pixel array. The header member mirrors the block's header, and
 * info.rowBytes and info.pixels are derived from it, so any path that swaps pointers must rebuild
 * them. A ghost borrows another image's pointers, so Destroy and DestroyFrames refuse it and its
 * destructor frees nothing. Create always runs Destroy first, so a ghost cannot be given new
 * pixels.
 */
#include "imagelib/raster.h"

#include "imagelib/raster_nearest_map.h"

#include <cstdlib>
#include <cstring>

namespace {

// Rounds up to the next stored depth; 0 or negative gives 1, and anything above 8, such as 16 or
// 32, gives 24.
int32_t SupportedDepth(int32_t bpp) {
  if (bpp <= 1) return 1;
  if (bpp <= 4) return 4;
  if (bpp <= 8) return 8;
  return 24;
}

// Bits per row rounded up to a multiple of 32, in bytes: width 10 at 24 bits gives (240 + 31) / 32
// = 8 words, so 32 bytes.
int64_t RowBytesFor(int64_t width, int32_t bpp) { return ((width * bpp + 31) / 32) * 4; }

// Allocates at least one byte, so a zero size still gives a block unless malloc fails; null on
// failure.
BYTE* DuplicateBytes(const BYTE* source, size_t size) {
  BYTE* copy = static_cast<BYTE*>(malloc(size ? size : 1));
  if (copy) memcpy(copy, source, size);
  return copy;
}

}  // namespace

// Sizes that are not positive are not reported here; Create refuses them itself. Example: width
// 32768 at 24 bits is 98304 row bytes, and 2^30 / 10923 rows is 98301, so 10923 rows is refused.
bool RasterExceedsMaxMemory(int32_t width, int32_t height, int32_t bpp) {
  if (width <= 0 || height <= 0) return false;
  // row bytes x height itself could overflow for the widest rows.
  return RowBytesFor(width, SupportedDepth(bpp)) > RASTER_MAX_MEMORY / height;
}

// The palette takes 4 bytes per entry: 8 bits gives 1024 bytes, so 100 x 100 at 8 bits is 40 +
// 1024 + 100 x 100 = 11064 bytes.
uint64_t RasterImageBytes(int64_t width, int64_t height, int32_t bpp) {
  if (width <= 0 || height <= 0) return 0;
  bpp = SupportedDepth(bpp);
  const uint64_t palette = bpp == 24 ? 0 : uint64_t(4) << bpp;
  return sizeof(BITMAPINFOHEADER) + palette + uint64_t(RowBytesFor(width, bpp)) * uint64_t(height);
}

CRaster::CRaster(int32_t type) { Startup(type); }

CRaster::CRaster(int32_t width, int32_t height, int32_t bpp, int32_t type) {
  Startup(type);
  Create(width, height, bpp, type);
}

CRaster::CRaster(const CRaster& source, bool copyPixels, bool copySelection, bool copyAlpha) {
  Startup(source.info.type);
  Copy(source, copyPixels, copySelection, copyAlpha);
}

CRaster::~CRaster() {
  DestroyFrames();
  Destroy();
  delete nearestMap;
}

// Sets the pointers to null without freeing them; it is used only at construction and after
// TakeBuffers has moved the buffers away.
void CRaster::Startup(int32_t type) {
  dib = nullptr;
  selection = nullptr;
  alpha = nullptr;
  layers = nullptr;
  frames = nullptr;
  header = BITMAPINFOHEADER{};
  info = CRasterInfo{};
  info.type = type;
  SetXDpi(96);
  SetYDpi(96);
}

void CRaster::SetErrorText(const char* text) {
  if (!text) text = "";
  strncpy(info.lastError, text, sizeof(info.lastError) - 1);
  info.lastError[sizeof(info.lastError) - 1] = '\0';
}

// Rebuilds the derived fields after the pointers and header came from another image.
void CRaster::RecomputeLayout() {
  if (!dib) {
    info.pixels = nullptr;
    return;
  }
  info.rowBytes = int32_t(RowBytesFor(header.biWidth, header.biBitCount));
  info.pixels = dib + header.biSize + GetPaletteSize();
}

// A ghost makes Destroy fail, and then Create returns null without an error text. The limit is
// checked before the depth is rounded, but RasterExceedsMaxMemory rounds it the same way.
// biClrImportant survives from the earlier header, cut down to the new entry count.
BYTE* CRaster::Create(int32_t width, int32_t height, int32_t bpp, int32_t type) {
  if (!Destroy()) return nullptr;
  if (width <= 0 || height <= 0) {
    SetErrorText("CRaster::Create : width and height must be greater than zero");
    return nullptr;
  }
  if (RasterExceedsMaxMemory(width, height, bpp)) {
    SetErrorText("RASTER_MAX_MEMORY exceeded");
    return nullptr;
  }
  bpp = SupportedDepth(bpp);
  const int64_t rowBytes = RowBytesFor(width, bpp);
  const DWORD entries = bpp == 24 ? 0 : DWORD(1) << bpp;
  info.type = type;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = WORD(bpp);
  header.biCompression = BI_RGB;
  header.biSizeImage = DWORD(rowBytes * height);
  header.biClrUsed = entries;
  if (header.biClrImportant > entries) header.biClrImportant = entries;
  info.rowBytes = int32_t(rowBytes);
  info.lastValid = 0;
  info.paletteAlpha = 0;  // the new palette is black and carries no alpha

  // Zeroed: black palette with reserved bytes 0, every pixel index 0.
  dib = static_cast<BYTE*>(calloc(1, GetSize()));
  // The header fields were set before the allocation, so GetPaletteSize already sees the new entry
  // count, for example 16 entries, or 64 bytes, at 4 bits.
  if (!dib) {
    SetErrorText("CRaster::Create can't allocate memory");
    return nullptr;
  }
  memcpy(dib, &header, sizeof(header));
  info.pixels = dib + header.biSize + GetPaletteSize();
  return dib;
}

// Frames are left alone here; only DestroyFrames frees them.
bool CRaster::Destroy() {
  if (IsGhost()) return false;
  if (layers) {
    for (int32_t i = 0; i < info.layerCount; ++i) delete layers[i];
    free(layers);
    layers = nullptr;
  }
  info.layerCount = 0;
  free(selection);
  selection = nullptr;
  free(alpha);
  alpha = nullptr;
  free(dib);
  dib = nullptr;
  info.pixels = nullptr;
  // A later block may come at the same address with another palette.
  delete nearestMap;
  nearestMap = nullptr;
  return true;
}

bool CRaster::DestroyFrames() {
  if (IsGhost()) return false;
  // With no array, the count is kept, because it is the count the file gave.
  if (!frames) return true;
  for (int32_t i = 0; i < info.frameCount; ++i) delete frames[i];
  free(frames);
  frames = nullptr;
  info.frameCount = 0;
  return true;
}

// The order matters: self-copy and frame cycles are refused first, a ghost source makes this a
// ghost of it, and only then is a ghost target refused. When the source has no block, only the
// info and header are copied and the result is true.
bool CRaster::Copy(const CRaster& source, bool copyPixels, bool copySelection, bool copyAlpha) {
  if (&source == this) return true;
  if (HoldsFrame(&source) || source.HoldsFrame(this)) return false;
  if (source.IsGhost()) {
    Ghost(&source);
    return true;
  }
  if (IsGhost()) return false;
  DestroyFrames();
  Destroy();
  info = source.info;
  header = source.header;
  // Only this image's own (now empty) side arrays count; a count without
  // frames is the file's and comes along.
  info.ghostOf = nullptr;
  info.frameCount = source.frames ? 0 : source.info.frameCount;
  info.layerCount = 0;
  info.lastValid = 0;
  info.pixels = nullptr;
  if (!source.dib) return true;
  if (!Create(source.GetWidth(), source.GetHeight(), source.GetBpp(), source.info.type)) {
    return false;
  }
  CopyBuffers(source, copyPixels, copySelection, copyAlpha);
  // Create cleared paletteAlpha, so it is set again here.
  info.paletteAlpha = source.info.paletteAlpha;  // the palette came with its alpha
  return IsValid();
}

// Frames belong to their image: one of them as the source or the target of
// an operation on that image would be freed while it is read, or would come
// to own the array that holds it.
bool CRaster::HoldsFrame(const CRaster* image) const {
  for (int32_t i = 0; frames && i < info.frameCount; ++i) {
    // Recurses into each frame's own frames, so any nesting depth is found.
    if (frames[i] == image || (frames[i] && frames[i]->HoldsFrame(image))) return true;
  }
  return false;
}

// Imports start from the defaults, keeping only the options a caller set for
// reading, as a decode does: no background index, palette alpha or
// important-colour count of an earlier image survives. Frames stay.
void CRaster::ResetForImport() {
  // The temporary image takes the defaults and is destroyed on return; only the frame count is
  // kept.
  CRaster fresh(info.type);
  fresh.TakeDecodeOptions(*this);
  const int32_t frameCount = info.frameCount;
  header = fresh.header;
  info = fresh.info;
  info.frameCount = frameCount;
}

void CRaster::CopyBuffers(const CRaster& source, bool copyPixels, bool copySelection,
                          bool copyAlpha) {
  // The whole block is copied only when the sizes match; the header is then written back so that
  // the block agrees with this image's header member.
  if (copyPixels && source.GetSize() == GetSize()) {
    memcpy(dib, source.dib, GetSize());
    memcpy(dib, &header, sizeof(header));
  } else {
    // Otherwise only the palette is copied, the smaller of the two entry counts and at most 256:
    // 16 entries here and 256 in the source copy 16.
    DWORD entries = GetNumColors() < source.GetNumColors() ? GetNumColors() : source.GetNumColors();
    if (entries > 256) entries = 256;
    memcpy(dib + header.biSize, source.dib + source.header.biSize, entries * sizeof(RGBQUAD));
  }
  // The masks are one byte per pixel, as many as width x height.
  const size_t maskBytes = size_t(GetWidth()) * size_t(GetHeight());
  if (copySelection && source.selection) selection = DuplicateBytes(source.selection, maskBytes);
  if (copyAlpha && source.alpha) alpha = DuplicateBytes(source.alpha, maskBytes);
}

void CRaster::CopyInfo(const CRaster& source) {
  // An image that already holds a block keeps its info unchanged.
  if (dib || &source == this) return;
  const int32_t frameCount = info.frameCount;
  const int32_t layerCount = info.layerCount;
  info = source.info;
  info.ghostOf = nullptr;
  info.pixels = nullptr;
  // A frame array's count stays with its array; a count without one is the
  // file's, which an operation's result keeps.
  if (frames || source.frames) info.frameCount = frameCount;
  info.layerCount = layerCount;
}

void CRaster::Ghost(const CRaster* source) {
  if (!source || source == this || HoldsFrame(source) || source->HoldsFrame(this)) return;
  if (!IsGhost()) {
    DestroyFrames();
    Destroy();
  }
  header = source->header;
  info = source->info;
  dib = source->dib;
  selection = source->selection;
  alpha = source->alpha;
  layers = source->layers;
  frames = source->frames;
  // Setting ghostOf is what makes Destroy, DestroyFrames and Transfer refuse this image later;
  // nearestMap stays this image's own.
  info.ghostOf = const_cast<CRaster*>(source);
}

bool CRaster::Transfer(CRaster& source, bool takeFrames) {
  if (&source == this) return true;
  if (IsGhost() || source.IsGhost()) return false;
  if (HoldsFrame(&source) || source.HoldsFrame(this)) return false;
  Destroy();
  if (takeFrames) DestroyFrames();
  TakeBuffers(source, takeFrames);
  return true;
}

// Both frame arrays are saved before the info block is overwritten, because info carries the
// counts.
void CRaster::TakeBuffers(CRaster& source, bool takeFrames) {
  CRaster** ownFrames = frames;
  const int32_t ownFrameCount = info.frameCount;
  CRaster** sourceFrames = source.frames;
  const int32_t sourceFrameCount = source.info.frameCount;

  header = source.header;
  info = source.info;
  dib = source.dib;
  selection = source.selection;
  alpha = source.alpha;
  layers = source.layers;
  info.ghostOf = nullptr;
  if (takeFrames) {
    frames = sourceFrames;
    info.frameCount = sourceFrameCount;
  } else {
    frames = ownFrames;
    info.frameCount = ownFrameCount;
  }
  RecomputeLayout();

  // The source is left empty with fresh defaults; frames it kept stay its own.
  source.Startup(RASTER_FORMAT_UNKNOWN);
  if (!takeFrames) {
    source.frames = sourceFrames;
    source.info.frameCount = sourceFrameCount;
  }
}

void CRaster::Clear(BYTE value) {
  if (!dib) return;
  BYTE fill = value;
  // One bit: any non-zero value sets every bit. Four bits: the nibble repeats, so 5 gives 85
  // (0x55), two pixels of index 5. biSizeImage includes the row padding.
  if (header.biBitCount == 1) fill = value ? 255 : 0;
  if (header.biBitCount == 4) fill = BYTE((value % 16) * 17);
  memset(info.pixels, fill, header.biSizeImage);
}

bool CRaster::CreateFromArray(const BYTE* buffer, int32_t width, int32_t height, int32_t bpp,
                              int32_t sourceRowBytes, bool flip) {
  if (!buffer || sourceRowBytes <= 0) return false;
  // 32-bit input becomes a 24-bit image; each pixel's first three bytes are copied and the fourth
  // is dropped.
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  if (bpp == 32 && int64_t(sourceRowBytes) < int64_t(width) * 4) return false;
  if (!Destroy()) return false;
  ResetForImport();
  if (!Create(width, height, bpp == 32 ? 24 : bpp, info.type)) return false;
  if (bpp < 24) SetGrayPalette();
  // Copies no more than both rows hold; a shorter source row leaves the rest of the zeroed row as
  // it is.
  const size_t rowCopy = size_t(sourceRowBytes < info.rowBytes ? sourceRowBytes : info.rowBytes);
  for (int32_t i = 0; i < height; ++i) {
    BYTE* row = GetBits(flip ? height - 1 - i : i);
    if (bpp == 32) {
      for (int32_t x = 0; x < width; ++x) memcpy(row + 3 * x, buffer + 4 * x, 3);
    } else {
      memcpy(row, buffer, rowCopy);
    }
    buffer += sourceRowBytes;
  }
  return true;
}
