#include "app/operations/working_copy.h"

#include "app/document/history.h"
#include "app/host/main_window_host.h"

namespace {

struct WorkingCopyState {
  bool open = false;
  CImage* image = nullptr;  // owned while open, until it is pushed
  uint32_t lastOperation = 0;
};

WorkingCopyState gWorking;

void DropWorkingCopy() {
  delete gWorking.image;
  gWorking = WorkingCopyState();
}

}  // namespace

CImage* OperationImage() {
  if (gWorking.image) return gWorking.image;
  return GetHistoryImage(giCurrentImage);
}

bool IsWorkingCopyOpen() { return gWorking.open; }

CImage* WorkingCopyImage() { return gWorking.image; }

void NoteWorkingCopyChange(CImage* made, uint32_t operation, bool sizeChanged) {
  if (made && !gWorking.image) gWorking.image = made;
  CImage* image = gWorking.image;
  if (!image) return;
  gWorking.lastOperation = operation;
  if (sizeChanged) image->SelectAll();
  // The next step decides by the class, as it would on a pushed state.
  image->iColorClass = ColorClassOf(*image);
  // A stop asked of the worker must not reach the state the run pushes.
  image->SetEscape(0);
  image->SetProgress(0);
}

CWorkingCopy::CWorkingCopy() : mOpen(!gWorking.open) {
  if (mOpen) gWorking.open = true;
}

CWorkingCopy::~CWorkingCopy() {
  if (mOpen && gWorking.open) DropWorkingCopy();
}

OperationError CWorkingCopy::Commit() {
  if (!mOpen || !gWorking.open) return 0;
  CImage* image = gWorking.image;
  const uint32_t operation = gWorking.lastOperation;
  gWorking = WorkingCopyState();
  if (!image) return 0;
  if (AddToHistory(image, nullptr, gbLoadedFromFile) != 0) {
    delete image;
    return OperationCode(operation, ErrNoMemory);
  }
  if (gMainWindowHost.pfnUpdateStatusBar) gMainWindowHost.pfnUpdateStatusBar(0);
  return 0;
}
