// The send-to list, read from the shell once at start-up.
#include "app/sendto/send_to_list_win.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>

#include "app/host/command_ids.h"
#include "framework/app/app_win.h"
#include "framework/base/com_ref_win.h"
#include "framework/ui/command_table.h"

SendToEntry gaSendTo[kMaxSendTo];
int32_t giSendToCount = 0;

namespace {

// ReadSendToList reads the list once.
bool gSendToRead = false;
constexpr uint16_t kSendToText = 3520;
constexpr int kEditorVariant = 4, kWordVariant = 5;
constexpr int kEditorIcon = 2, kWordIcon = 11;

LPITEMIDLIST gSendToFolder = nullptr;  // absolute
HIMAGELIST gSystemImages = nullptr;
int gIconSize[2] = {16, 16};
uint16_t gMenuIds[kMaxSendTo + 1] = {kListEnd};

void FreeList() {
  for (int i = 0; i < giSendToCount; ++i) CoTaskMemFree(gaSendTo[i].pidl);
  CoTaskMemFree(gSendToFolder);
  gSendToFolder = nullptr;
  giSendToCount = 0;
  gMenuIds[0] = kListEnd;
  memset(gaSendTo, 0, sizeof(gaSendTo));
}

void AddFixed(int variant, int32_t kind, int32_t icon) {
  SendToEntry& entry = gaSendTo[giSendToCount++];
  const char* name = gStringTable.GetText(kSendToText, variant);
  snprintf(entry.szName, sizeof(entry.szName), "%s", name ? name : "");
  entry.pidl = nullptr;
  entry.iKind = kind;
  entry.iIcon = icon;
}

void ReadFolder(IShellFolder* desktop) {
  CComRef<IShellFolder> folder;
  CComRef<IEnumIDList> items;
  if (FAILED(desktop->BindToObject(gSendToFolder, nullptr, IID_IShellFolder, folder.OutVoid())) ||
      folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items.Out()) != S_OK ||
      !items.Get())
    return;
  LPITEMIDLIST item = nullptr;
  while (giSendToCount < kMaxSendToItems && items->Next(1, &item, nullptr) == S_OK) {
    SendToEntry& entry = gaSendTo[giSendToCount];
    STRRET name = {};
    if (FAILED(folder->GetDisplayNameOf(item, SHGDN_NORMAL, &name)) ||
        FAILED(StrRetToBufA(&name, item, entry.szName, sizeof(entry.szName)))) {
      CoTaskMemFree(item);
      continue;
    }
    entry.pidl = item;
    entry.iKind = kSendToShellItem;
    LPITEMIDLIST absolute = ILCombine(gSendToFolder, item);
    SHFILEINFOA info = {};
    if (absolute) {
      HIMAGELIST images = reinterpret_cast<HIMAGELIST>(
          SHGetFileInfoA(reinterpret_cast<LPCSTR>(absolute), 0, &info, sizeof(info),
                         SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
      if (images) gSystemImages = images;
      ILFree(absolute);
    }
    entry.iIcon = info.iIcon;
    ++giSendToCount;
  }
}

void SortByName() {
  for (int i = 0; i < giSendToCount; ++i)
    for (int j = i + 1; j < giSendToCount; ++j)
      if (_stricmp(gaSendTo[i].szName, gaSendTo[j].szName) > 0) {
        const SendToEntry swap = gaSendTo[i];
        gaSendTo[i] = gaSendTo[j];
        gaSendTo[j] = swap;
      }
}

// The list is built before any window exists: the icons take the system's
// resolution, 16 pixels at 96 dots per inch.
int SystemIconSize() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi / 6 : 16;
}

void RegisterCommands() {
  gIconSize[0] = gIconSize[1] = SystemIconSize();
  gApp.RemoveCommands(kFirstSendToId, kFirstSendToId + kMaxSendTo);
  int n = 0;
  for (int i = 0; i < giSendToCount; ++i) {
    const uint16_t id = uint16_t(kFirstSendToId + i);
    if (AddIcon(id, reinterpret_cast<intptr_t>(gIconSize), kIconOwnerDrawn, gIconSize[0]) != 0 ||
        gApp.AddCommand(id, kItemButton, kCommandImage, id, kTextDynamic, nullptr) < 0)
      continue;
    gMenuIds[n++] = id;
  }
  gMenuIds[n] = kListEnd;
}

}  // namespace

void BuildSendToList() {
  const HRESULT ole = OleInitialize(nullptr);
  FreeList();
  CComRef<IMalloc> allocator;
  CComRef<IShellFolder> desktop;
  if (SUCCEEDED(SHGetMalloc(allocator.Out())) && SUCCEEDED(SHGetDesktopFolder(desktop.Out())) &&
      SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_SENDTO, &gSendToFolder))) {
    ReadFolder(desktop.Get());
    AddFixed(kEditorVariant, kSendToEditor, kEditorIcon);
    AddFixed(kWordVariant, kSendToWordProcessor, kWordIcon);
    SortByName();
    RegisterCommands();
  }
  if (SUCCEEDED(ole)) OleUninitialize();
}

int32_t FindSendToEntry(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < giSendToCount; ++i)
    if (_stricmp(gaSendTo[i].szName, name) == 0) return i;
  return -1;
}

const char* GetSendToName(int index) {
  return index >= 0 && index < giSendToCount ? gaSendTo[index].szName : nullptr;
}

const uint16_t* GetSendToMenuIds() { return gMenuIds; }

LRESULT DrawSendToIcon(HDC dc, DrawIconRecord* item) {
  const int index = item ? int(item->key) - kFirstSendToId : -1;
  if (index < 0 || index >= giSendToCount) return 0;
  RECT& rect = item->rect;
  if (!dc) {
    rect.right = rect.left + gIconSize[0];
    rect.bottom = rect.top + gIconSize[1];
    return 1;
  }
  const SendToEntry& entry = gaSendTo[index];
  if (entry.iKind != kSendToShellItem) {
    const RECT box = {rect.left, rect.top, rect.left + gIconSize[0], rect.top + gIconSize[1]};
    DrawIconScaled(dc, entry.iKind == kSendToEditor ? kCmdSendToEditor : kCmdSendToWord,
                   kCommandEnabled, box);
    return 1;
  }
  HICON icon = gSystemImages ? ImageList_GetIcon(gSystemImages, entry.iIcon, ILD_TRANSPARENT)
                             : nullptr;
  if (!icon) return 0;
  DrawIconEx(dc, rect.left, rect.top, icon, gIconSize[0], gIconSize[1], 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
  return 1;
}

IShellFolder* BindSendToFolder() {
  IShellFolder* desktop = nullptr;
  IShellFolder* folder = nullptr;
  if (!gSendToFolder || FAILED(SHGetDesktopFolder(&desktop))) return nullptr;
  if (FAILED(desktop->BindToObject(gSendToFolder, nullptr, IID_IShellFolder,
                                   reinterpret_cast<void**>(&folder))))
    folder = nullptr;
  desktop->Release();
  return folder;
}

void ReadSendToList() {
  // Its commands are registered on the user interface thread.
  if (gSendToRead || GetCurrentThreadId() != gApp.m_dwUiThreadId) return;
  gSendToRead = true;
  BuildSendToList();
}
