// Copy and paste through the system clipboard. The bitmap is complete before
// the clipboard is emptied, so a copy that fails leaves the old content.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <new>

#include "app/document/history.h"
#include "app/host/main_window_host.h"
#include "app/operations/image_compute.h"
#include "app/operations/image_operations.h"
#include "app/operations/operation_launch.h"
#include "app/operations/operation_runner.h"

namespace {

// Open for the life of the holder.
class CClipboardOpen {
 public:
  // mOpen records whether OpenClipboard succeeded, so the destructor closes only a clipboard this
  // holder opened.
  explicit CClipboardOpen(HWND owner) : mOpen(OpenClipboard(owner) != FALSE) {}
  ~CClipboardOpen() {
    if (mOpen) CloseClipboard();
  }
  // Copying is disabled because two holders would both close the same open.
  CClipboardOpen(const CClipboardOpen&) = delete;
  CClipboardOpen& operator=(const CClipboardOpen&) = delete;
  bool IsOpen() const { return mOpen; }

 private:
  bool mOpen;
};

// Runs on a worker. The argument is the caller's HGLOBAL slot, which receives the DIB handle or
// stays null.
OperationError CopyWorker(void* argument) {
  HGLOBAL* dib = static_cast<HGLOBAL*>(argument);
  // The crop is owned by unique_ptr, so every return frees it.
  std::unique_ptr<CImage> crop(CropCurrentSelection());
  if (!crop) return OperationCode(OpCopy, ErrNoMemory);
  SetProgressSource(crop.get());
  // A nonzero result from CopyToStamp is reported as lack of memory, and no DIB is made.
  const int stamped = crop->CopyToStamp(*crop);
  *dib = stamped == 0 ? crop->CopyToDibHandle() : nullptr;
  SetProgressSource(nullptr);
  if (stamped != 0) return OperationCode(OpCopy, ErrNoMemory);
  // A DIB that could not be made is reported as a clipboard error.
  return *dib ? 0 : OperationCode(OpCopy, ErrClipboard);
}

}  // namespace

OperationError CopyImageToClipboard() {
  if (!IsHistoryIndexValid(giCurrentImage)) return OperationCode(OpCopy, ErrNoImage);
  HGLOBAL dib = nullptr;
  OperationError result;
  {
    // The busy display ends with this scope, before the clipboard is opened.
    BusyDisplay busy("Copying:");
    result = RunImageOperation(CopyWorker, &dib);
  }
  if (result != 0) return result;
  CClipboardOpen clipboard(static_cast<HWND>(OperationOwnerWindow()));
  // The clipboard owns the handle only after SetClipboardData succeeds; every earlier failure
  // leaves the handle to be freed here.
  if (!clipboard.IsOpen() || !EmptyClipboard() || !SetClipboardData(CF_DIB, dib)) {
    GlobalFree(dib);  // the clipboard did not take it
    return OperationCode(OpCopy, ErrClipboard);
  }
  // A successful copy clears the changed flag.
  gbImageChanged = 0;
  return 0;
}

OperationError PasteImageFromClipboard() {
  std::unique_ptr<CImage> image;
  {
    // The clipboard closes when this scope ends, before the new state is committed.
    CClipboardOpen clipboard(static_cast<HWND>(OperationOwnerWindow()));
    if (!clipboard.IsOpen()) return OperationCode(OpPaste, ErrClipboard);
    // No bitmap on the clipboard is not an error: 0 is returned and nothing changes.
    if (!IsClipboardFormatAvailable(CF_DIB)) return 0;
    image.reset(new (std::nothrow) CImage);
    if (!image) return OperationCode(OpPaste, ErrNoMemory);
    // The handle belongs to the clipboard; the image is built from it while the clipboard is still
    // open.
    HANDLE data = GetClipboardData(CF_DIB);
    if (!data || !image->CreateFromDibHandle(static_cast<HGLOBAL>(data)) || !image->IsValid())
      return OperationCode(OpPaste, ErrClipboard);
  }
  image->SelectAll();
  // release passes ownership to CommitNewState, which names the state "(Unnamed)" and receives 0
  // where opening a file passes 1.
  const OperationError result = CommitNewState(image.release(), "(Unnamed)", 0, OpPaste);
  if (result == 0 && gMainWindowHost.pfnSelectDrawTool) gMainWindowHost.pfnSelectDrawTool(0);
  return result;
}

void GetClipboardText(char* buffer, int size) {
  if (!buffer || size <= 0) return;
  buffer[0] = '\0';
  CClipboardOpen clipboard(static_cast<HWND>(OperationOwnerWindow()));
  if (!clipboard.IsOpen()) return;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (!data) return;
  const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(data));
  if (!text) return;
  // size counts bytes including the terminator, and the length -1 converts the text up to and
  // including its terminating null.
  const int written = WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, size, nullptr, nullptr);
  // A text longer than the buffer still ends inside it.
  if (written == 0) buffer[size - 1] = '\0';
  // The clipboard itself closes when the holder goes out of scope after this.
  GlobalUnlock(data);
}
