/*
 * Path and number rules for the image operations. FileNamePart and PathExtension find the
 * extension within the file name alone, and the type, index, replace and finish helpers build on
 * them. Every path builder returns false rather than cut a result that would pass kMaxPathChars or
 * the caller's buffer. ComputeResizeSize turns a size request into pixels, ComputeColorAdjustment
 * scales clamped sliders, and ReplaceThroughPairs applies colour pairs in sequence.
 */
#include "app/operations/operation_rules.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "imagelib/raster_format.h"

namespace {

// The order is the index that GetExtensionIndex returns and DestinationExtension reads, with "opt"
// at kOptimizedExtension.
const char* const kSaveExtensions[] = {"bmp", "gif", "jpg", "png", "tif", "opt"};
constexpr double kMaxMeasure = 1073741824.0;  // 2^30

// The name starts after the last backslash, slash or colon, so "C:photo.jpg" gives "photo.jpg".
const char* FileNamePart(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  }
  return name;
}

bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  }
  return *a == *b;
}

bool CopyFits(const char* text, char* out, int size) {
  const size_t length = strlen(text);
  if (length > size_t(kMaxPathChars) || length >= size_t(size)) return false;
  memcpy(out, text, length + 1);
  return true;
}

}  // namespace

const char* PathExtension(const char* path) {
  if (!path) return nullptr;
  // Because only the file name is searched, "a.b\\c" has no extension, while "x." gives an empty
  // extension rather than null.
  const char* dot = strrchr(FileNamePart(path), '.');
  return dot ? dot + 1 : nullptr;
}

int32_t ImageTypeOfPath(const char* path, int32_t fallback) {
  const char* ext = PathExtension(path);
  if (!ext) return fallback;
  // Only a whole known extension names a codec: "x.pngs" is not a PNG.
  const int32_t type = GetImageTypeFromExtension(ext);
  static const char* const kLongForms[] = {"jpeg", "jfif", "tiff"};
  // A three-letter extension takes the library's type as it stands; other lengths count only for
  // the three long forms, so "x.gi" gives the unknown type.
  if (strlen(ext) == 3) return type;
  for (const char* form : kLongForms) {
    if (EqualNoCase(ext, form)) return type;
  }
  return RASTER_FORMAT_UNKNOWN;
}

int GetExtensionIndex(const char* path) {
  const char* ext = PathExtension(path);
  if (!ext) return -1;
  for (int i = 0; i <= kOptimizedExtension; ++i) {
    if (EqualNoCase(ext, kSaveExtensions[i])) return i;
  }
  return -1;
}

const char* DestinationExtension(int32_t type) {
  // Types outside 0..5, negative ones included, fall back to index 0, "bmp".
  return kSaveExtensions[type >= 0 && type <= kOptimizedExtension ? type : 0];
}

int SaveAsFilterOfExtension(const char* ext) {
  static const char kLetters[] = "bgjpt";
  if (!ext || !*ext) return 0;
  // Only the first letter counts: "png" finds 'p' at position 3 and gives 4, "jpeg" gives 3, and
  // "opt" gives 0.
  const char* at = strchr(kLetters, std::tolower(static_cast<unsigned char>(*ext)));
  return at ? int(at - kLetters) + 1 : 0;
}

bool ReplacePathExtension(const char* path, const char* ext, char* out, int size) {
  const char* current = PathExtension(path);
  // The stem ends before the extension's dot, or is the whole path when there is none: "a\\b.tif"
  // with "png" gives "a\\b.png", and "x." gives "x.png".
  const size_t stem = current ? size_t(current - 1 - path) : strlen(path);
  char joined[kMaxPathChars + 2];
  if (stem + 1 + strlen(ext) > size_t(kMaxPathChars)) return false;
  memcpy(joined, path, stem);
  snprintf(joined + stem, sizeof(joined) - stem, ".%s", ext);
  return CopyFits(joined, out, size);
}

bool JoinDestinationPath(const char* folder, const char* file, char* out, int size) {
  const size_t folderLength = strlen(folder);
  // An empty folder also takes the backslash, so "" and "a.png" give "\\a.png".
  const bool needsSlash = folderLength == 0 || folder[folderLength - 1] != '\\';
  const size_t total = folderLength + (needsSlash ? 1 : 0) + strlen(file);
  if (total > size_t(kMaxPathChars) || total >= size_t(size)) return false;
  snprintf(out, size_t(size), "%s%s%s", folder, needsSlash ? "\\" : "", file);
  return true;
}

bool FinishDestinationPath(char* path, int size, int32_t type) {
  // The destination's extension is appended only when the name has none of the six save extensions
  // and ImageTypeOfPath gives 0 for it.
  if (GetExtensionIndex(path) < 0 && ImageTypeOfPath(path, RASTER_FORMAT_UNKNOWN) == 0) {
    const size_t length = strlen(path);
    const char* ext = DestinationExtension(type);
    if (length + 1 + strlen(ext) > size_t(kMaxPathChars) ||
        length + 1 + strlen(ext) >= size_t(size))
      return false;
    snprintf(path + length, size_t(size) - length, ".%s", ext);
  }
  // Only the extension is lower-cased, so "Photo.JPG" becomes "Photo.jpg".
  for (char* p = const_cast<char*>(PathExtension(path)); p && *p; ++p)
    *p = char(std::tolower(static_cast<unsigned char>(*p)));
  return true;
}

// Example: a 301-byte PNG against a 200-byte JPEG gives 602 > 600, so the JPEG is kept.
bool KeepPngCandidate(uint64_t pngBytes, uint64_t jpgBytes) {
  // png > 1.5 x jpg, in integers so that exactly 1.5 keeps the PNG.
  return pngBytes * 2 <= jpgBytes * 3;
}

bool IsUsableMeasure(double value, bool allowNegative) {
  if (!std::isfinite(value)) return false;
  if (!allowNegative && value < 0) return false;
  return std::fabs(value) <= kMaxMeasure;
}

bool ComputeResizeSize(const ResizeInput& in, ResizeResult* out) {
  const double w = in.width;
  const double h = in.height;
  // A non-zero aspect is replaced by the current ratio (800 x 600 gives 1.3333); zero stays zero
  // and leaves the sides untied.
  out->aspect = in.aspect != 0 && in.height > 0 ? float(w / h) : in.aspect;
  // Without a profile resolution, the image's two resolutions are averaged: 72 and 96 give 84.
  const int32_t r = in.dpi != 0 ? in.dpi : (in.xDpi + in.yDpi) / 2;
  out->dpi = r;
  // An image without a resolution of its own is taken at r, so that percent
  // means percent rather than a division by zero.
  const double xRes = in.xDpi > 0 ? in.xDpi : r;
  const double yRes = in.yDpi > 0 ? in.yDpi : r;
  double nw = w;
  double nh = h;
  switch (in.unit) {
    case 0:
      nw = in.newWidth;
      nh = in.newHeight;
      break;
    // Lengths are centimetres, or inches first scaled by 2.54: 2 inches at r = 300 give 2 x 2.54 x
    // 300 / 2.54 = 600 pixels.
    case 1: {
      const double u = in.inches ? 2.54 : 1.0;
      nw = double(in.newWidth) * u * r / 2.54;
      nh = double(in.newHeight) * u * r / 2.54;
      break;
    }
    case 2:
      // Example: 1000 wide at 50 percent, with r = 300 and 150 dpi of its own, gives 1000 * 50 /
      // 100 * 300 / 150 = 1000.
      nw = xRes > 0 ? w * in.newWidth / 100 * r / xRes : w * in.newWidth / 100;
      nh = yRes > 0 ? h * in.newHeight / 100 * r / yRes : h * in.newHeight / 100;
      break;
    default:
      break;
  }
  if (!IsUsableMeasure(nw, false) || !IsUsableMeasure(nh, false)) return false;
  int64_t iw = int64_t(nw);
  int64_t ih = int64_t(nh);
  const double aspect = out->aspect;
  // A side that truncated to 0 is derived from the other through the aspect, or keeps the current
  // size when the aspect is 0: width 400 with aspect 1.3333 gives height 300. When both sides are
  // zero, neither branch runs and the call fails.
  if (iw != 0 && ih == 0) {
    const double derived = aspect == 0 ? h : iw / aspect;
    if (!IsUsableMeasure(derived, false)) return false;
    ih = int64_t(derived);
  } else if (iw == 0 && ih != 0) {
    const double derived = aspect == 0 ? w : ih * aspect;
    if (!IsUsableMeasure(derived, false)) return false;
    iw = int64_t(derived);
  }
  out->width = int32_t(iw);
  out->height = int32_t(ih);
  return iw > 0 && ih > 0;
}

ColorAdjustment ComputeColorAdjustment(int32_t brightness, int32_t contrast, int32_t gamma,
                                       int32_t saturation, int32_t hue) {
  auto clamp = [](int32_t v) { return v < -100 ? -100 : v > 100 ? 100 : v; };
  brightness = clamp(brightness);
  gamma = clamp(gamma);
  saturation = clamp(saturation);
  hue = clamp(hue);
  ColorAdjustment a;
  // At the limits, brightness 100 maps to 255, gamma 100 to 5 and -100 to 0.1, saturation -100 to
  // 0, and hue 100 to 128 and -100 to -127.
  a.brightness = int32_t(brightness * 2.55);
  a.contrast = clamp(contrast);
  a.gamma = gamma > 0 ? 1 + gamma * 4 / 100.0f : gamma < 0 ? 1 + gamma * 0.9f / 100 : 1.0f;
  a.saturation = saturation == 0 ? 1.0f : 1 + saturation / 100.0f;
  a.hue = hue > 0 ? int32_t(hue * 1.28) : hue < 0 ? int32_t(hue * 1.27) : 0;
  return a;
}

bool ReplaceThroughPairs(uint8_t rgb[3], const ColorEntry* oldColors,
                         const ColorEntry* newColors, int32_t count) {
  if (count > kColorPairs) count = kColorPairs;
  bool matched = false;
  // A negative count runs no pair. Each pair sees the colour the earlier pairs left, so red to
  // green followed by green to blue turns red into blue.
  for (int32_t i = 0; i < count; ++i) {
    const ColorEntry& from = oldColors[i];
    const bool same = rgb[0] == from.r && rgb[1] == from.g && rgb[2] == from.b;
    if (same == (from.f != 0)) continue;  // f turns the match around
    rgb[0] = newColors[i].r;
    rgb[1] = newColors[i].g;
    rgb[2] = newColors[i].b;
    matched = true;
  }
  return matched;
}
