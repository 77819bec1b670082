/*
 * Keeps the image history as an array of owned states with a current index, changed from the user
 * interface thread. AddToHistory appends through gpfnHistoryAppend before deleting anything, then
 * drops the redo states above the old current index and the oldest states while their total size
 * exceeds the undo limit. Undo, redo and clearing move the index or shrink the array, calling the
 * drawing tools through gHistoryDrawingTools to settle a stroke before the current state changes
 * and to refresh the drawing backup after.
 */
#include "app/document/history.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "app/document/history_drawing_tools.h"
#include "app/document/screen_dpi.h"
#include "app/host/main_window_host.h"
#include "app/records/program_records.h"

CPointerArray gaImageHistory;
int32_t giCurrentImage = 0;
uint8_t gbImageChanged = 0;
uint8_t gbLoadedFromFile = 0;
int32_t (*gpfnHistoryAppend)(CPointerArray* array, void* element) = PtrArrayAppend;
HistoryDrawingTools gHistoryDrawingTools = {};

namespace {

const char kUnnamed[] = "(Unnamed)";

// Static initialisation runs on the thread that becomes the user interface
// thread (WinMain's, or the test's main thread).
const std::thread::id gHistoryThread = std::this_thread::get_id();

void RefreshDrawBackup() {
  if (gHistoryDrawingTools.pfnRefreshDrawBackup) {
    gHistoryDrawingTools.pfnRefreshDrawBackup();
  } else if (CImage* current = GetHistoryImage(giCurrentImage)) {
    current->PrepareDrawing();
  }
}

// What the drawing tools left in the current state is settled before the
// history moves on: a preview would stay in the state below the new one, and
// a held stroke would go on drawing on a state with no unchanged one under it.
void SettleDrawing() {
  if (gHistoryDrawingTools.pfnSettleDrawing) gHistoryDrawingTools.pfnSettleDrawing();
}

void UpdateStatusBar() {
  if (gMainWindowHost.pfnUpdateStatusBar) gMainWindowHost.pfnUpdateStatusBar(0);
}

void SetName(CImage* image, const char* name) {
  snprintf(image->szName, sizeof(image->szName), "%s", name);
}

}  // namespace

int32_t ColorClassOf(const CImage& image) {
  switch (image.GetBpp()) {
    case 1: return kColorClassBlackWhite;
    case 4: return image.IsGrayScale() ? kColorClassGray : kColorClass16;
    case 8: return image.IsGrayScale() ? kColorClassGray : kColorClass256;
    default: return image.IsGrayScale() ? kColorClassGray : kColorClassTrueColor;
  }
}

CImage* GetHistoryImage(int32_t index) {
  if (index < 0 || index >= gaImageHistory.count) return nullptr;
  return static_cast<CImage*>(*gaImageHistory.GetAt(index));
}

bool IsHistoryIndexValid(int32_t index) {
  const CImage* image = GetHistoryImage(index);
  return image && image->IsValid();
}

void DeleteHistoryEntry(int32_t index) {
  CImage* image = GetHistoryImage(index);
  if (!image) return;
  delete image;
  PtrArrayRemoveAt(&gaImageHistory, index);
  // Example: count 5, current 3; deleting index 1 makes current 2, still the same state. Deleting
  // the current index keeps the number, so the next state up becomes current, or the new last one
  // when it was the top.
  if (index < giCurrentImage) --giCurrentImage;
  if (giCurrentImage >= gaImageHistory.count)
    giCurrentImage = gaImageHistory.count > 0 ? gaImageHistory.count - 1 : 0;
}

uint64_t GetHistoryMemorySize() {
  uint64_t total = 0;
  for (int32_t i = 0; i < gaImageHistory.count; ++i) {
    const CImage* image = GetHistoryImage(i);
    if (image && image->IsValid()) total += image->GetSize();
  }
  return total;
}

// For example 512 becomes 536,870,912 bytes.
uint64_t GetHistoryLimit() {
  // 64 bits: the options page allows 8,192 megabytes.
  return uint64_t(gOptions.iUndoBufMB > 0 ? gOptions.iUndoBufMB : 0) << 20;
}

int AddToHistory(CImage* image, const char* name, uint8_t loadedFromFile) {
  // The thread check keeps any other thread from changing the shared array.
  if (!image || !image->IsValid() || std::this_thread::get_id() != gHistoryThread) return 1;
  SettleDrawing();
  // For example 8 bits per pixel without a grey palette gives kColorClass256, 1 bit always
  // kColorClassBlackWhite.
  image->iColorClass = ColorClassOf(*image);
  if (image->GetXDpi() <= 0) {
    const int32_t dpi = GetScreenDpi();
    image->SetXDpi(dpi);
    image->SetYDpi(dpi);
  }
  // The newest state that stays is the current one: the redo states go.
  if (name && *name)
    SetName(image, name);
  else if (const CImage* current = GetHistoryImage(giCurrentImage))
    SetName(image, current->szName);
  else
    SetName(image, kUnnamed);

  // The slot first: a push that is refused has deleted nothing, neither the
  // redo states nor older ones.
  if (gpfnHistoryAppend(&gaImageHistory, image) < 0) return 1;
  // The new state sits at count - 1 and the old redo states between it and the current one; with
  // count 6 after the append and current 2, indices 4 and 3 go, leaving count 4 and current 3.
  for (int32_t redo = gaImageHistory.count - 2; redo > giCurrentImage; --redo)
    DeleteHistoryEntry(redo);
  giCurrentImage = gaImageHistory.count - 1;
  // At least one state stays even when it alone exceeds the limit, so a limit of 0 keeps only the
  // new state.
  const uint64_t limit = GetHistoryLimit();
  while (gaImageHistory.count > 1 && GetHistoryMemorySize() > limit) DeleteHistoryEntry(0);

  gbImageChanged = 1;
  gbLoadedFromFile = loadedFromFile;
  RefreshDrawBackup();
  return 0;
}

CImage* CloneCurrentImage() {
  const CImage* current = GetHistoryImage(giCurrentImage);
  if (!current || !current->IsValid()) return nullptr;
  CImage* clone = new (std::nothrow) CImage;
  if (!clone) return nullptr;
  // A copy that reports success but holds no valid image is discarded too.
  if (!clone->Copy(*current) || !clone->IsValid()) {
    delete clone;
    return nullptr;
  }
  clone->CopyState(*current);
  // The clone starts unmodified although its pixels equal the current state's.
  clone->ClearModified();
  return clone;
}

int PushWorkingCopy() {
  if (!IsHistoryIndexValid(giCurrentImage)) return 2;
  CImage* clone = CloneCurrentImage();
  if (!clone) return 1;
  // A refused push leaves the clone with this caller, so it is deleted here.
  if (AddToHistory(clone, nullptr, gbLoadedFromFile) != 0) {
    delete clone;
    return 1;
  }
  UpdateStatusBar();
  return 0;
}

int UndoImage() {
  if (!IsHistoryIndexValid(giCurrentImage)) return 2;
  if (giCurrentImage > 0) {
    --giCurrentImage;
    // The index moves first, so the deleted index lies above it and DeleteHistoryEntry leaves the
    // current index unchanged.
    DeleteHistoryEntry(giCurrentImage + 1);
    RefreshDrawBackup();
  }
  UpdateStatusBar();
  return 0;
}

void ClearHistory() {
  if (gHistoryDrawingTools.pfnEndDrawingTool) gHistoryDrawingTools.pfnEndDrawingTool();
  while (gaImageHistory.count > 0) DeleteHistoryEntry(gaImageHistory.count - 1);
  // Frees the array's own storage after every state is gone.
  PtrArrayFree(&gaImageHistory);
  gbImageChanged = 0;
  gbLoadedFromFile = 0;
  giCurrentImage = 0;
  RefreshDrawBackup();
}

bool MoveHistoryBack() {
  if (giCurrentImage <= 0 || giCurrentImage >= gaImageHistory.count) return false;
  SettleDrawing();
  // Checked again after the drawing tools' callback, in case it changed the array or the index.
  if (giCurrentImage <= 0 || giCurrentImage >= gaImageHistory.count) return false;
  --giCurrentImage;
  RefreshDrawBackup();
  return true;
}

bool MoveHistoryForward() {
  if (giCurrentImage + 1 >= gaImageHistory.count) return false;
  SettleDrawing();
  if (giCurrentImage + 1 >= gaImageHistory.count) return false;
  ++giCurrentImage;
  RefreshDrawBackup();
  return true;
}
