/*
 * Writes an image to disk in the format its path names, after PrepareForSave sets the profile's
 * codec options and any depth the format needs. SaveImageTo checks the path and then either saves
 * directly through the image or, for an "opt" extension, hands off to SaveOptimized. SaveOptimized
 * encodes a JPEG and then a PNG into memory and writes only the one KeepPngCandidate keeps. On
 * success finalPath receives the name actually written.
 */
#include "app/operations/image_save.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/operations/operation_rules.h"
#include "app/records/program_records.h"
#include "app/records/write_file_replacing.h"
#include "imagelib/raster_mem_file.h"

namespace {

constexpr OperationError kSaveFailed = OperationCode(OpSave, ErrFunctionFailed);
constexpr OperationError kConvertFailed = OperationCode(OpConvert, ErrFunctionFailed);

// Indexes the four-entry table by iPNGCompression, where a value of 4 or more takes the first
// entry, and interlace adds 1: compression 3 with interlace gives 6 + 1 = 7.
uint32_t PngOption(const ProfileRecord& p) {
  static const uint32_t kLevels[4] = {8, 2, 4, 6};
  const uint32_t level = p.iPNGCompression < 4 ? kLevels[p.iPNGCompression] : kLevels[0];
  return level + (p.iPNGInterlace ? 1 : 0);
}

// Modes 1 and 2 each pick their own option; every other mode gets the default.
uint32_t JpegOption(const ProfileRecord& p) {
  switch (p.iJPGMode) {
    case 1: return 0x2010;
    case 2: return 0x2008;
    default: return 0x2001;
  }
}

bool ReduceForGif(CImage* image, const ProfileRecord& p) {
  // With iGIFWinPal no palette is built and DecreaseBpp receives null; otherwise a 256-entry
  // optimal palette is made first.
  RGBQUAD* palette = p.iGIFWinPal ? nullptr : image->CreateOptimalPalette(256);
  if (!p.iGIFWinPal && !palette) return false;  // never a black image
  const bool done = image->DecreaseBpp(8, p.iGIFDither != 0, palette);
  free(palette);
  return done;
}

// One candidate encoded into memory; its bytes belong to the holder.
struct Encoded {
  unsigned char* bytes = nullptr;
  size_t size = 0;
  ~Encoded() { free(bytes); }
};

// An empty or negative size counts as failure, and the Encoded destructor frees whatever bytes out
// holds, also after a later failure.
bool EncodeToMemory(CImage* image, int32_t type, Encoded* out) {
  CRasterMemFile file;
  if (!file.Open()) return false;
  if (!image->Encode(&file, type)) return false;
  const int32_t size = file.Size();
  if (size <= 0) return false;
  out->size = size_t(size);
  out->bytes = file.GetBuffer(true);
  return out->bytes != nullptr;
}

OperationError SaveOptimized(CImage* image, const ProfileRecord& profile, const char* path,
                             char* finalPath, size_t finalSize) {
  char jpgPath[kMaxPathChars + 1];
  char pngPath[kMaxPathChars + 1];
  if (!ReplacePathExtension(path, "jpg", jpgPath, sizeof(jpgPath)) ||
      !ReplacePathExtension(path, "png", pngPath, sizeof(pngPath)))
    return kSaveFailed;
  // Both candidates stay in memory: only the one kept ever reaches the
  // disk, so neither an existing "x.jpg" nor "x.png" is touched for the
  // other.
  Encoded jpg, png;
  const OperationError prepared = PrepareForSave(image, profile, RASTER_FORMAT_JPG);
  if (prepared) return prepared;
  if (!EncodeToMemory(image, RASTER_FORMAT_JPG, &jpg)) return kSaveFailed;
  // The PNG is prepared after the JPEG step, so it is encoded from the image at whatever depth
  // that step left.
  if (PrepareForSave(image, profile, RASTER_FORMAT_PNG)) return kConvertFailed;
  if (!EncodeToMemory(image, RASTER_FORMAT_PNG, &png)) return kSaveFailed;
  // Example: PNG 150 KB against JPEG 100 KB gives 300 <= 300, so the PNG is written.
  const bool keepPng = KeepPngCandidate(png.size, jpg.size);
  const Encoded& winner = keepPng ? png : jpg;
  const char* target = keepPng ? pngPath : jpgPath;
  // A stop asked through the escape flag while encoding leaves the disk untouched, even though
  // both candidates exist.
  if (image->GetEscape() > 0 || !WriteFileReplacing(target, winner.bytes, winner.size))
    return kSaveFailed;
  // The caller gets the .jpg or .png name, not the .opt one it passed.
  snprintf(finalPath, finalSize, "%s", target);
  return 0;
}

}  // namespace

// Only the GIF and JPEG cases can change the image or fail; PNG, TIFF and other types just get
// options or nothing.
OperationError PrepareForSave(CImage* image, const ProfileRecord& p, int32_t type) {
  switch (type) {
    case RASTER_FORMAT_GIF:
      // The GIF option is 1 unless iGIFLzw is exactly 1, and a 24-bit image is reduced only when
      // iGIFReduce24 is set.
      image->SetCodecOption(p.iGIFLzw != 1 ? 1 : 0, RASTER_FORMAT_GIF);
      if (image->GetBpp() == 24 && p.iGIFReduce24 && !ReduceForGif(image, p)) return kConvertFailed;
      break;
    case RASTER_FORMAT_JPG:
      // A greyscale image keeps its depth; any other image that is not already 24-bit is raised to
      // 24.
      if (!image->IsGrayScale() && image->GetBpp() != 24 && !image->IncreaseBpp(24))
        return kConvertFailed;
      image->SetCodecOption(JpegOption(p), RASTER_FORMAT_JPG);
      image->SetJpegQuality(p.iJPGQuality);
      break;
    case RASTER_FORMAT_PNG:
      image->SetCodecOption(PngOption(p), RASTER_FORMAT_PNG);
      break;
    case RASTER_FORMAT_TIF:
      image->SetCodecOption(p.iTIFComp == 0 ? 1 : 0, RASTER_FORMAT_TIF);
      break;
    default:
      break;
  }
  return 0;
}

OperationError SaveImageTo(CImage* image, const ProfileRecord& profile, const char* path,
                           char* finalPath, size_t finalSize) {
  // A null or overlong path is refused before any preparation touches the image.
  if (!path || strlen(path) > size_t(kMaxPathChars)) return kSaveFailed;
  if (GetExtensionIndex(path) == kOptimizedExtension)
    return SaveOptimized(image, profile, path, finalPath, finalSize);
  // BMP is used only when the name has no extension; an unrecognised extension yields the
  // library's unknown type, which PrepareForSave leaves without options.
  const int32_t type = ImageTypeOfPath(path, RASTER_FORMAT_BMP);
  const OperationError prepared = PrepareForSave(image, profile, type);
  if (prepared) return prepared;
  if (!image->Save(path, type)) return kSaveFailed;
  snprintf(finalPath, finalSize, "%s", path);
  return 0;
}
