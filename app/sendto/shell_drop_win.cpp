// A file handed to a SendTo item the way the shell hands it: a data object
// for the file, dropped on the item's own drop target. Nothing is copied
// or started here; what happens to the file is the target's business.
#include <windows.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>

#include "app/host/main_window_handle_win.h"
#include "app/sendto/send_to_list_win.h"
#include "app/sendto/send_to_win.h"
#include "framework/base/com_ref_win.h"

namespace {

// Copy and link only: a target that would move the file away from under
// the user is not offered the chance.
constexpr DWORD kOfferedEffects = DROPEFFECT_COPY | DROPEFFECT_LINK;

struct ItemList {
  LPITEMIDLIST p = nullptr;
  ItemList() = default;
  ~ItemList() { CoTaskMemFree(p); }
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
};

IDataObject* DataObjectFor(const char* path) {
  const int chars = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (chars <= 0) return nullptr;
  wchar_t* wide = static_cast<wchar_t*>(calloc(size_t(chars), sizeof(wchar_t)));
  if (!wide) return nullptr;
  MultiByteToWideChar(CP_ACP, 0, path, -1, wide, chars);
  CComRef<IShellFolder> desktop;
  ItemList absolute;
  CComRef<IShellFolder> parent;
  IDataObject* data = nullptr;
  LPCITEMIDLIST child = nullptr;
  if (SUCCEEDED(SHGetDesktopFolder(desktop.Out())) &&
      SUCCEEDED(desktop->ParseDisplayName(ghwndMain, nullptr, wide, nullptr, &absolute.p,
                                          nullptr)) &&
      SUCCEEDED(SHBindToParent(absolute.p, IID_IShellFolder, parent.OutVoid(), &child)) &&
      FAILED(parent->GetUIObjectOf(ghwndMain, 1, &child, IID_IDataObject, nullptr,
                                   reinterpret_cast<void**>(&data))))
    data = nullptr;
  free(wide);
  return data;
}

}  // namespace

int SendFileToShellTarget(const char* path, const char* name) {
  const HRESULT ole = OleInitialize(nullptr);
  int result = kShellRefused;
  const int32_t index = FindSendToEntry(name);
  if (index >= 0 && gaSendTo[index].iKind == kSendToShellItem && path) {
    CComRef<IDataObject> data(DataObjectFor(path));
    CComRef<IShellFolder> folder(data.Get() ? BindSendToFolder() : nullptr);
    CComRef<IDropTarget> target;
    LPCITEMIDLIST item = gaSendTo[index].pidl;
    if (!data.Get()) {
      result = kShellNoData;
    } else if (!folder.Get() ||
               FAILED(folder->GetUIObjectOf(ghwndMain, 1, &item, IID_IDropTarget, nullptr,
                                            target.OutVoid()))) {
      result = kShellNoTarget;
    } else {
      const POINTL at = {0, 0};
      DWORD effect = kOfferedEffects;
      if (SUCCEEDED(target->DragEnter(data.Get(), MK_LBUTTON, at, &effect)) &&
          effect != DROPEFFECT_NONE) {
        effect = kOfferedEffects;
        if (SUCCEEDED(target->Drop(data.Get(), MK_LBUTTON, at, &effect))) result = kShellDropped;
      } else {
        target->DragLeave();
      }
    }
  }
  if (SUCCEEDED(ole)) OleUninitialize();
  return result;
}
