#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "app/document/history.h"
#include "app/host/main_window_host.h"
#include "app/operations/image_compute.h"
#include "app/operations/operation_launch.h"
#include "app/operations/operation_rules.h"
#include "app/templates/text_template.h"
#include "framework/app/app_win.h"

namespace {
constexpr uint16_t kMainWindowId = 0;
}

BusyDisplay::BusyDisplay(const char* text) : mShown(text && gMainWindowHost.pfnBeginBusy) {
  if (mShown) gMainWindowHost.pfnBeginBusy(text);
}

BusyDisplay::~BusyDisplay() {
  if (mShown && gMainWindowHost.pfnEndBusy) gMainWindowHost.pfnEndBusy();
}

OperationError CommitNewState(CImage* image, const char* name, uint8_t loadedFromFile,
                              uint32_t operation) {
  // A stop asked of the worker must not follow the state into the history,
  // where every later clone would inherit it.
  image->SetEscape(0);
  image->SetProgress(0);
  if (AddToHistory(image, name, loadedFromFile) != 0) {
    delete image;
    return OperationCode(operation, ErrNoMemory);
  }
  if (gMainWindowHost.pfnUpdateStatusBar) gMainWindowHost.pfnUpdateStatusBar(0);
  return 0;
}

CImage* CropCurrentSelection() {
  CImage* current = GetHistoryImage(giCurrentImage);
  CImage* crop = current ? new (std::nothrow) CImage : nullptr;
  if (crop && !CropSelection(*current, current->rcSelection, crop)) {
    delete crop;
    return nullptr;
  }
  return crop;
}

namespace {

// An expansion made into more room than a path may take, so that an
// overlong result is seen and refused rather than cut into another file's
// name.
bool TakeExpanded(const char* text, const char* expanded, char* out, int size) {
  const size_t length = strlen(expanded);
  if (length > size_t(kMaxPathChars) || strlen(text) > size_t(kMaxPathChars) ||
      length >= size_t(size))
    return false;
  memcpy(out, expanded, length + 1);
  return true;
}

bool FileOrFolderExists(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Where and how the caller saves an expanded name.
struct SaveTarget {
  int32_t type;  // the destination type, or kNameAsItStands
  const char* folder;
  void (*finish)(const char* expanded, char* out, int size);
};

// Whether a save under the expanded name would land on a file that is
// there: the name as the save finishes it, in the caller's folder when it
// is no full path, and for "Optimized" either of the two it may write.
bool SaveTargetExists(const char* name, void* context) {
  const SaveTarget& target = *static_cast<const SaveTarget*>(context);
  char finished[kMaxPathChars + 1];
  if (target.finish) {
    target.finish(name, finished, sizeof(finished));
    name = finished;
  }
  const char* folder = target.folder && PathIsRelativeA(name) ? target.folder : "";
  char path[kMaxPathChars + 1];
  // Longer is refused by the caller.
  if (snprintf(path, sizeof(path), "%s%s", folder, name) >= int(sizeof(path))) return false;
  const int32_t type = target.type;
  if (type != kNameAsItStands && !FinishDestinationPath(path, sizeof(path), type)) return false;
  if (GetExtensionIndex(path) != kOptimizedExtension) return FileOrFolderExists(path);
  char candidate[kMaxPathChars + 1];
  for (const char* ext : {"jpg", "png"}) {
    if (ReplacePathExtension(path, ext, candidate, sizeof(candidate)) &&
        FileOrFolderExists(candidate))
      return true;
  }
  return false;
}

}  // namespace

bool ExpandFileName(const char* text, char* out, int size) {
  char expanded[4 * (kMaxPathChars + 1)];
  ExpandTemplate(text, expanded, int(sizeof(expanded)), 1);
  return TakeExpanded(text, expanded, out, size);
}

bool ExpandSaveFileName(const char* text, int32_t finishType, char* out, int size,
                        const char* folder,
                        void (*finish)(const char* expanded, char* out, int size)) {
  char expanded[4 * (kMaxPathChars + 1)];
  SaveTarget target = {finishType, folder, finish};
  if (ExpandNewFileName(text, expanded, int(sizeof(expanded)), SaveTargetExists, &target) ==
      kTemplateNoFreeName)
    return false;
  return TakeExpanded(text, expanded, out, size);
}

void* OperationOwnerWindow() {
  if (gMainWindowHost.pfnGetMainWindow) return gMainWindowHost.pfnGetMainWindow();
  CAppWindow* window = gApp.FindAppWindowById(kMainWindowId);
  return window ? window->hwnd : nullptr;
}
