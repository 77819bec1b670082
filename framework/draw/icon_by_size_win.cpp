/*
 * Loads icons from the program's own resources. LoadIconBySize reads an icon group's directory,
 * picks one image by colour depth and size, and builds the icon straight from that image's bytes;
 * when no image fits, it lets the system choose. MakeGrayIcon loads an icon at the default size
 * and pairs it with a grey copy, keeping a plain copy when no grey one can be made.
 */
#include "framework/draw/icon_by_size_win.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/draw/grey_icon_win.h"
#include "framework/draw/icon_pixels.h"

HICON LoadIconBySize(HINSTANCE module, int groupResourceId, int depthIndex, int size) {
  HRSRC group = FindResourceA(module, MAKEINTRESOURCEA(groupResourceId), RT_GROUP_ICON);
  if (!group) return nullptr;
  HGLOBAL loaded = LoadResource(module, group);
  const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  DWORD groupSize = SizeofResource(module, group);
  if (!bytes || groupSize < sizeof(IconGroupHeader)) return nullptr;
  IconGroupHeader header;
  memcpy(&header, bytes, sizeof(header));
  int count = header.idCount;
  // The header's count must fit inside the resource, or the entries would be read past its end; a
  // count of 3 needs the header plus three entries.
  if (sizeof(header) + size_t(count) * sizeof(IconGroupEntry) > groupSize) return nullptr;
  const IconGroupEntry* entries = reinterpret_cast<const IconGroupEntry*>(bytes + sizeof(header));
  int pick = PickIconGroupEntry(entries, count, depthIndex, size);
  if (pick < 0) {
    return static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(groupResourceId), IMAGE_ICON,
                                         size, size, 0));
  }
  HRSRC image = FindResourceA(module, MAKEINTRESOURCEA(entries[pick].nId), RT_ICON);
  HGLOBAL imageData = image ? LoadResource(module, image) : nullptr;
  BYTE* imageBytes = imageData ? static_cast<BYTE*>(LockResource(imageData)) : nullptr;
  if (!imageBytes) return nullptr;
  // In an icon group entry a width or height byte of 0 stands for 256.
  int width = entries[pick].bWidth ? entries[pick].bWidth : 256;
  int height = entries[pick].bHeight ? entries[pick].bHeight : 256;
  return CreateIconFromResourceEx(imageBytes, SizeofResource(module, image), TRUE, 0x00030000,
                                  width, height, 0);
}

int MakeGrayIcon(HINSTANCE module, int iconResourceId, HICON icons[2]) {
  icons[0] = icons[1] = nullptr;
  HICON icon = static_cast<HICON>(
      LoadImageA(module, MAKEINTRESOURCEA(iconResourceId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  if (!icon) return 1;
  icons[0] = icon;
  icons[1] = MakeGreyIcon(icon, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
  // When the grey copy fails, a second handle of the plain icon fills the slot, so the caller can
  // destroy both slots the same way.
  if (!icons[1]) icons[1] = CopyIcon(icon);
  return 0;
}
