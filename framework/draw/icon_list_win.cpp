#include "framework/draw/icon_list_win.h"

#include "framework/base/program_facts_win.h"
#include "framework/draw/font_cache_win.h"
#include "framework/draw/grey_icon_win.h"
#include "framework/draw/icon_pixels.h"

#include <cstring>

HWND (*gpfnOwnerDrawWindow)() = nullptr;

namespace {

CGrowArray<IconEntry>& Icons() { return FontCache().icons; }

void DestroyLooks(IconEntry* entry) {
  if (entry->normal) DestroyIcon(entry->normal);
  if (entry->disabled) DestroyIcon(entry->disabled);
  entry->normal = entry->disabled = nullptr;
  entry->slot = -1;
  entry->ready = 0;
}

HWND FirstWindow() { return gpfnOwnerDrawWindow ? gpfnOwnerDrawWindow() : nullptr; }

// The size of an owner-drawn image: from its source, else asked once.
void SizeOwnerDrawn(IconEntry* entry) {
  if (entry->source) {
    const int* size = reinterpret_cast<const int*>(entry->source);
    entry->width = uint16_t(size[0]);
    entry->height = uint16_t(size[1]);
    return;
  }
  DrawIconRecord record = {entry->key, {0, 0, 0, 0}};
  HWND window = FirstWindow();
  if (window) SendMessageA(window, MSG_DRAW_ICON, 0, LPARAM(&record));
  entry->width = uint16_t(record.rect.right);
  entry->height = uint16_t(record.rect.bottom);
}

// An image's looks are made when it is first drawn, not when it is added:
// most images of a program wait in menus that may never open, and each
// look costs the system a round of requests. Added, an image only proves
// that its resource is there.
bool ResourceExists(intptr_t source) {
  return FindResourceA(gProgram.m_hInstance, MAKEINTRESOURCEA(source), RT_GROUP_ICON) != nullptr;
}

// The normal look, made on first use at the entry's size (the system makes
// the icon at the asked size; our own handle, never a shared one).
HICON NormalLook(IconEntry* entry) {
  if (!entry->normal)
    entry->normal = static_cast<HICON>(LoadImageA(gProgram.m_hInstance,
                                                  MAKEINTRESOURCEA(entry->source), IMAGE_ICON,
                                                  entry->width, entry->height, 0));
  return entry->normal;
}

// The grey look, drawn off the normal one through the cache's memory
// context in the theme's colours of the moment it is first needed.
HICON DisabledLook(IconEntry* entry) {
  if (!entry->disabled && NormalLook(entry)) {
    HDC dc = GetMeasureDC();
    if (dc)
      entry->disabled = MakeGreyIconDrawn(entry->normal, entry->width, entry->height, dc,
                                          GetThemeColor(1), GetThemeColor(3));
    if (!entry->disabled) entry->disabled = MakeDisabledIcon(entry->normal);
  }
  return entry->disabled;
}

// Pixel looks. Making an icon handle costs the system a round of requests
// (under Wine several server trips a look), and a bar shows dozens at
// start. So an image whose resource holds a 32-bit image of exactly the
// entry's size with alpha (the one the system would load) keeps its looks
// as pixels in a strip: read from the program's resources, premultiplied
// as the system keeps an icon's alpha image, and drawn with the same blend
// the system's icon drawing uses, so the screen gets the same pixels. Any
// other image keeps icon handles.

// The 32-bit colour and mask rows (bottom-up) of the group's only image of
// `size` x `size`; null when there is none, or not that one only.
const BITMAPINFOHEADER* ExactImage(intptr_t source, int size) {
  HMODULE module = gProgram.m_hInstance;
  HRSRC groupInfo = FindResourceA(module, MAKEINTRESOURCEA(source), RT_GROUP_ICON);
  HGLOBAL group = groupInfo ? LoadResource(module, groupInfo) : nullptr;
  const auto* header = static_cast<const IconGroupHeader*>(group ? LockResource(group) : nullptr);
  DWORD groupBytes = groupInfo ? SizeofResource(module, groupInfo) : 0;
  if (!header || groupBytes < sizeof(IconGroupHeader) ||
      groupBytes < sizeof(IconGroupHeader) + size_t(header->idCount) * sizeof(IconGroupEntry))
    return nullptr;
  const auto* entries = reinterpret_cast<const IconGroupEntry*>(header + 1);
  int found = -1;
  for (int i = 0; i < header->idCount; ++i) {
    int width = entries[i].bWidth ? entries[i].bWidth : 256;
    int height = entries[i].bHeight ? entries[i].bHeight : 256;
    if (width != size || height != size) continue;
    if (found >= 0) return nullptr;
    found = i;
  }
  if (found < 0 || IconEntryDepth(entries[found]) != 32) return nullptr;
  HRSRC imageInfo = FindResourceA(module, MAKEINTRESOURCEA(entries[found].nId), RT_ICON);
  HGLOBAL image = imageInfo ? LoadResource(module, imageInfo) : nullptr;
  const auto* bits = static_cast<const BITMAPINFOHEADER*>(image ? LockResource(image) : nullptr);
  size_t maskStride = size_t((size + 31) / 32) * 4;
  size_t need = sizeof(BITMAPINFOHEADER) + size_t(size) * size_t(size) * 4 + maskStride * size_t(size);
  if (!bits || SizeofResource(module, imageInfo) < need || bits->biSize != sizeof(BITMAPINFOHEADER) ||
      bits->biWidth != size || bits->biHeight != 2 * size || bits->biPlanes != 1 ||
      bits->biBitCount != 32 || bits->biCompression != BI_RGB)
    return nullptr;
  return bits;
}

// Colour bytes times alpha (rounded), as the system stores an icon's alpha
// image.
void Premultiply(uint32_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = pixels[i], alpha = p >> 24;
    pixels[i] = (p & 0xFF000000) | ((p >> 16 & 0xFF) * alpha + 127) / 255 << 16 |
                ((p >> 8 & 0xFF) * alpha + 127) / 255 << 8 | ((p & 0xFF) * alpha + 127) / 255;
  }
}

IconStrip* StripOfSize(int size) {
  for (IconStrip& strip : FontCache().strips)
    if (strip.size == size || strip.size == 0) {
      strip.size = size;
      return &strip;
    }
  return nullptr;
}

// Room for one more slot: a strip grows by doubling (its pixels copied).
bool GrowStrip(IconStrip* strip) {
  if (strip->used < strip->capacity) return true;
  int capacity = strip->capacity ? strip->capacity * 2 : 64;
  if (!strip->dc) strip->dc = CreateCompatibleDC(nullptr);
  if (!strip->dc) return false;
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), strip->size, -2 * strip->size * capacity, 1, 32,
                    BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(strip->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return false;
  }
  GdiFlush();
  if (strip->bits)
    memcpy(bits, strip->bits, size_t(strip->size) * size_t(strip->size) * 8 * size_t(strip->used));
  HGDIOBJ previous = SelectObject(strip->dc, bitmap);
  if (!strip->replaced) strip->replaced = previous;
  if (strip->bitmap) DeleteObject(strip->bitmap);
  strip->bitmap = bitmap;
  strip->bits = static_cast<uint32_t*>(bits);
  strip->capacity = capacity;
  return true;
}

uint32_t* SquareOf(IconStrip* strip, int slot, uint8_t look) {
  size_t square = size_t(strip->size) * size_t(strip->size);
  return strip->bits + square * (size_t(slot) * 2 + (look == kLookDisabled ? 1 : 0));
}

// The normal look into a new slot; false leaves the entry to icon handles
// (slot -2, not asked again).
bool PixelNormalLook(IconEntry* entry) {
  if (entry->slot >= 0) return true;
  if (entry->slot == -2 || entry->width != entry->height) return false;
  int size = entry->width;
  entry->slot = -2;
  const BITMAPINFOHEADER* image = ExactImage(entry->source, size);
  IconStrip* strip = image ? StripOfSize(size) : nullptr;
  if (!strip || !GrowStrip(strip)) return false;
  const uint32_t* rows = reinterpret_cast<const uint32_t*>(image + 1);
  size_t count = size_t(size) * size_t(size);
  bool alpha = false;
  for (size_t i = 0; i < count && !alpha; ++i) alpha = (rows[i] >> 24) != 0;
  if (!alpha) return false;  // the system draws such an image through its mask
  GdiFlush();
  entry->slot = int16_t(strip->used++);
  uint32_t* square = SquareOf(strip, entry->slot, kLookNormal);
  for (int y = 0; y < size; ++y)
    memcpy(square + size_t(y) * size_t(size), rows + size_t(size - 1 - y) * size_t(size),
           size_t(size) * 4);
  Premultiply(square, count);
  entry->ready = kLookNormal;
  return true;
}

// The grey look beside it, made as the handle way makes it: the icon's
// image blended onto nothing, its visible pixels (the mask's) greyed in the
// theme's colours of the moment, premultiplied again when it becomes an icon.
bool PixelDisabledLook(IconEntry* entry) {
  if (entry->ready & kLookDisabled) return true;
  if (!PixelNormalLook(entry)) return false;
  int size = entry->width;
  IconStrip* strip = StripOfSize(size);
  const BITMAPINFOHEADER* image = ExactImage(entry->source, size);
  if (!strip || !image) return false;
  size_t count = size_t(size) * size_t(size);
  uint32_t* grey = SquareOf(strip, entry->slot, kLookDisabled);
  GdiFlush();
  memset(grey, 0, count * 4);
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  int top = (entry->slot * 2 + 1) * size;
  if (!GdiAlphaBlend(strip->dc, 0, top, size, size, strip->dc, 0, top - size, size, size, blend))
    return false;
  GdiFlush();
  uint32_t* mask = static_cast<uint32_t*>(calloc(count, 4));
  if (!mask) return false;
  const uint8_t* maskRows =
      reinterpret_cast<const uint8_t*>(image + 1) + count * 4;
  size_t stride = size_t((size + 31) / 32) * 4;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (maskRows[size_t(size - 1 - y) * stride + size_t(x / 8)] & (0x80 >> (x % 8)))
        mask[size_t(y) * size_t(size) + size_t(x)] = 0x00FFFFFF;
  GrayBlendPixels(grey, mask, count, GetThemeColor(1), GetThemeColor(3));
  free(mask);
  Premultiply(grey, count);
  entry->ready |= kLookDisabled;
  return true;
}

// Draws a pixel look the way the system draws an icon with alpha.
bool DrawPixelLook(HDC dc, IconEntry* entry, uint8_t look, const RECT& rect) {
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0 || GetDeviceCaps(dc, BITSPIXEL) <= 8) return false;
  if (!(look == kLookNormal ? PixelNormalLook(entry) : PixelDisabledLook(entry))) return false;
  IconStrip* strip = StripOfSize(entry->width);
  int size = entry->width;
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  int top = (entry->slot * 2 + (look == kLookDisabled ? 1 : 0)) * size;
  return strip && GdiAlphaBlend(dc, rect.left, rect.top, width, height, strip->dc, 0, top, size,
                                size, blend);
}

// Readies a new entry: an owner-drawn one learns its size, an icon's
// resource must be there.
int LoadEntry(IconEntry* entry, int size) {
  if (entry->flags & kIconOwnerDrawn) {
    entry->width = entry->height = 0;
    if (entry->source) SizeOwnerDrawn(entry);
    return 0;
  }
  DestroyLooks(entry);
  if (!ResourceExists(entry->source)) return kStatusIconMissing;
  entry->width = entry->height = uint16_t(size);
  return 0;
}

}  // namespace

HICON MakeDisabledIcon(HICON icon) { return MakeGreyIcon(icon, GetThemeColor(1), GetThemeColor(3)); }

int GetIconIndex(uint16_t key) {
  return FindSortedIndex(Icons().count, key, [](int32_t i) { return Icons().data[i].key; });
}

int AddIcon(uint16_t key, intptr_t source, uint32_t flags, int size) {
  IconEntry entry = {key, source, flags, nullptr, nullptr, uint16_t(size), uint16_t(size)};
  int status = LoadEntry(&entry, size);
  if (status != 0) return status;
  int32_t position =
      SortedInsertIndex(Icons().count, key, [](int32_t i) { return Icons().data[i].key; });
  if (Icons().Insert(&entry, position, 1) < 0) {
    DestroyLooks(&entry);
    return kStatusIconMissing;
  }
  return 0;
}

int GetIcon(uint16_t key, int* width, int* height) {
  *width = *height = 0;
  if (key == kNoImage) return 0;
  int index = GetIconIndex(key);
  if (index < 0) return -1;
  IconEntry& entry = Icons().data[index];
  if ((entry.flags & kIconOwnerDrawn) && entry.width == 0 && entry.height == 0)
    SizeOwnerDrawn(&entry);
  *width = entry.width;
  *height = entry.height;
  return index;
}

int DrawIconScaled(HDC dc, uint16_t key, uint32_t commandFlags, const RECT& rect) {
  int index = GetIconIndex(key);
  if (index < 0) return kStatusUnknownIcon;
  const IconEntry& entry = Icons().data[index];
  if (entry.flags & kIconOwnerDrawn) {
    DrawIconRecord record = {key, rect};
    HWND window = FirstWindow();
    if (window) SendMessageA(window, MSG_DRAW_ICON, WPARAM(dc), LPARAM(&record));
    return 0;
  }
  IconEntry* looks = &Icons().data[index];
  int oldMode = SetStretchBltMode(dc, HALFTONE);
  if (!DrawPixelLook(dc, looks, (commandFlags & 1) ? kLookNormal : kLookDisabled, rect)) {
    HICON icon = (commandFlags & 1) ? NormalLook(looks) : DisabledLook(looks);
    if (!icon) icon = NormalLook(looks);
    if (icon)
      DrawIconEx(dc, rect.left, rect.top, icon, rect.right - rect.left, rect.bottom - rect.top,
                 0, nullptr, DI_NORMAL);
  }
  SetStretchBltMode(dc, oldMode);
  return 0;
}

int LoadIconLooks(uint16_t key) {
  int index = GetIconIndex(key);
  if (index < 0) return kStatusUnknownIcon;
  IconEntry* entry = &Icons().data[index];
  if (!(entry->flags & kIconOwnerDrawn) && !PixelDisabledLook(entry) && !DisabledLook(entry))
    return kStatusIconMissing;
  return 0;
}

void ReloadIcons() {
  for (int i = 0; i < Icons().count; ++i) {
    IconEntry& entry = Icons().data[i];
    if (entry.flags & kIconOwnerDrawn) {
      LoadEntry(&entry, 0);
    } else {
      // Only the grey look depends on the colours.
      entry.ready &= uint8_t(~kLookDisabled);
      if (entry.disabled) DestroyIcon(entry.disabled);
      entry.disabled = nullptr;
    }
  }
}

void FreeIcons() {
  for (int i = 0; i < Icons().count; ++i) DestroyLooks(&Icons().data[i]);
  Icons().RemoveAll();
  FreeIconStrips(FontCache().strips);
}

void FreeIconStrips(IconStrip* strips) {
  for (int i = 0; i < kIconStripSizes; ++i) {
    IconStrip& strip = strips[i];
    if (strip.dc) {
      if (strip.replaced) SelectObject(strip.dc, strip.replaced);
      DeleteDC(strip.dc);
    }
    if (strip.bitmap) DeleteObject(strip.bitmap);
    strip = IconStrip();
  }
}
