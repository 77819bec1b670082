// The launchers of the operations that change the image: each clones the
// current state on a worker, computes there and commits on this thread.
#include <windows.h>

#include <new>

#include "app/document/history.h"
#include "app/operations/image_compute.h"
#include "app/operations/image_operations.h"
#include "app/operations/operation_launch.h"
#include "app/operations/operation_runner.h"
#include "app/operations/working_copy.h"
#include "app/records/program_records.h"

namespace {

// One clone operation: what the worker needs and what it hands back.
struct CloneJob {
  // The operation code is used in every error code and in the commit.
  uint32_t operation;
  // The launchers pass capture-free lambdas, which convert to this pointer. Each reads its
  // parameters from the job it receives.
  OperationError (*compute)(CImage* clone, const CloneJob& job);
  // Their meaning depends on the launcher: ConvertColors puts the source class in a, the target
  // class in b and option bits in c; ResizeImageFrom puts the width, height and anti-alias flag
  // there.
  int32_t a = 0, b = 0, c = 0;
  float angle = 0;
  uint32_t color = 0;
  // Filled by RunCloneJob from the current selection before the worker starts.
  RECT selection = {};
  const ProfileRecord* profile = nullptr;
  ColorAdjustment adjustment = {};
  // A profile run's working copy, changed in place; null: a clone of the
  // current state.
  CImage* inPlace = nullptr;
  CImage* clone = nullptr;  // the finished state, until it is pushed
};

// Runs on a worker, or directly when the launcher asks for the UI thread.
OperationError CloneWorker(void* argument) {
  CloneJob* job = static_cast<CloneJob*>(argument);
  // A working copy is changed directly; otherwise the current state is cloned.
  CImage* image = job->inPlace ? job->inPlace : CloneCurrentImage();
  if (!image) return OperationCode(job->operation, ErrNoMemory);
  SetProgressSource(image);
  const OperationError result = job->compute(image, *job);
  SetProgressSource(nullptr);
  // The working copy is never deleted here, even on failure, and nothing is handed back.
  if (job->inPlace) return result;
  // A failed clone is freed, so the current state stays untouched.
  if (result != 0) {
    delete image;
    return result;
  }
  job->clone = image;
  return 0;
}

// Runs the job (on a worker unless onUiThread) and pushes its clone; while
// a working copy is open it changes that copy instead (the first job makes
// it) and pushes nothing.
OperationError RunCloneJob(CloneJob* job, const char* busyText, bool onUiThread,
                           bool sizeChanges) {
  // OperationImage is checked here so that a missing image fails before any busy display or worker
  // starts.
  const CImage* current = OperationImage();
  if (!current || !current->IsValid()) return OperationCode(job->operation, ErrNoImage);
  // The selection is copied on this thread, so the worker reads no shared selection.
  job->selection = current->rcSelection;
  job->inPlace = WorkingCopyImage();
  BusyDisplay busy(busyText);
  // Only FlipImage runs its job on the UI thread.
  OperationError result = onUiThread ? CloneWorker(job) : RunImageOperation(CloneWorker, job);
  if (result == 0 && IsWorkingCopyOpen()) {
    // While a working copy is open, the change goes to NoteWorkingCopyChange with job->clone,
    // which stays null when the copy was changed in place. Nothing enters the history.
    NoteWorkingCopyChange(job->clone, job->operation, sizeChanges);
    job->clone = nullptr;
  } else if (result == 0 && job->clone) {
    // An operation that changes the size selects the whole result, since the old selection no
    // longer fits.
    if (sizeChanges) job->clone->SelectAll();
    result = CommitNewState(job->clone, nullptr, gbLoadedFromFile, job->operation);
    job->clone = nullptr;
  }
  // Frees any clone that was not handed on above; deleting null does nothing.
  delete job->clone;
  return result;
}

}  // namespace

OperationError ConvertColors(int32_t colorClass, bool dither, bool windowsPalette) {
  const CImage* image = OperationImage();
  if (!image || !image->IsValid()) return OperationCode(OpConvert, ErrNoImage);
  const int32_t from = image->iColorClass;
  // The same class, or a target outside black-and-white to true colour, returns 0 without any
  // work.
  if (from == colorClass || colorClass < kColorClassBlackWhite || colorClass > kColorClassTrueColor)
    return 0;
  CloneJob job;
  job.operation = OpConvert;
  job.a = from;
  job.b = colorClass;
  // Bit 1 means dither and bit 2 means Windows palette: both give 3.
  job.c = (dither ? 1 : 0) | (windowsPalette ? 2 : 0);
  job.compute = [](CImage* clone, const CloneJob& j) {
    return ConvertColorClass(clone, j.a, j.b, j.c & 1, j.c & 2);
  };
  return RunCloneJob(&job, "Converting:", false, false);
}

OperationError FlipImage(int32_t mode) {
  CloneJob job;
  job.operation = OpFlip;
  job.a = mode;
  job.compute = [](CImage* clone, const CloneJob& j) { return FlipByMode(clone, j.a); };
  // Flip runs on the UI thread; the true argument skips the worker.
  return RunCloneJob(&job, "Calculating:", true, false);
}

OperationError AdjustColors(const ProfileRecord* p) {
  const CImage* image = OperationImage();
  if (!image || !image->IsValid()) return OperationCode(OpAdjustColors, ErrNoImage);
  // A black-and-white image returns 0 unchanged.
  if (image->iColorClass == kColorClassBlackWhite) return 0;
  CloneJob job;
  job.operation = OpAdjustColors;
  // The adjustment is computed once here from the profile, so the worker only applies it.
  job.adjustment = ComputeColorAdjustment(p->iIBBrightness, p->iIBContrast, p->iIBGamma,
                                          p->iIBSaturation, p->iIBHue);
  job.compute = [](CImage* clone, const CloneJob& j) {
    return ApplyColorAdjustment(clone, j.adjustment);
  };
  return RunCloneJob(&job, "Calculating:", false, false);
}

OperationError RotateImage(float angle) {
  const CImage* image = OperationImage();
  if (!image || !image->IsValid()) return OperationCode(OpRotate, ErrNoImage);
  // The angle is checked before a clone is made.
  if (!IsUsableMeasure(angle, true)) return OperationCode(OpRotate, ErrFunctionFailed);
  CloneJob job;
  job.operation = OpRotate;
  job.angle = angle;
  // The back-fill option is stored as 0 or 1 in a.
  job.a = gOptions.iBackFill != 0;
  job.color = gOptions.cBack;
  job.compute = [](CImage* clone, const CloneJob& j) {
    return RotateByAngle(clone, j.angle, j.a != 0, j.color);
  };
  return RunCloneJob(&job, "Rotating:", false, true);
}

OperationError FilterImage(int32_t mode) {
  CloneJob job;
  job.operation = OpProcess;
  job.a = mode;
  job.compute = [](CImage* clone, const CloneJob& j) { return FilterByMode(clone, j.a); };
  return RunCloneJob(&job, "Processing:", false, false);
}

// Zero start sizes make ResizeImageFrom use the image's own size.
OperationError ResizeImage(ProfileRecord* p) { return ResizeImageFrom(p, 0, 0); }

OperationError ResizeImageFrom(ProfileRecord* p, int32_t startWidth, int32_t startHeight) {
  CImage* current = OperationImage();
  if (!current || !current->IsValid()) return OperationCode(OpResize, ErrNoImage);
  const int32_t width = current->GetWidth(), height = current->GetHeight();
  // The start size is used only when both values are positive; otherwise the image's size is used.
  const bool fromStart = startWidth > 0 && startHeight > 0;
  ResizeInput in = {fromStart ? startWidth : width, fromStart ? startHeight : height,
                    current->GetXDpi(), current->GetYDpi(), p->fIGNewW, p->fIGNewH, p->iIGUnit, p->iIGDpi,
                    p->fIGAspect, gOptions.iUnits == 1};
  ResizeResult size = {};
  const bool usable = ComputeResizeSize(in, &size);
  // The aspect is written back to the profile, and a positive dpi is set on the image itself,
  // outside the history, even when the size proves unusable.
  p->fIGAspect = size.aspect;
  if (size.dpi > 0) {
    current->SetXDpi(size.dpi);
    current->SetYDpi(size.dpi);
  }
  if (!usable) return OperationCode(OpResize, ErrFunctionFailed);
  // Against the image itself: a size taken from the selection still
  // resamples the whole image.
  if (size.width == width && size.height == height) return 0;
  // The job is built only when the size actually changes.
  CloneJob job;
  job.operation = OpResize;
  job.a = size.width;
  job.b = size.height;
  // The anti-alias flag is stored as 0 or 1 in c.
  job.c = p->iIGAntiAlias != 0;
  job.compute = [](CImage* clone, const CloneJob& j) {
    return ResampleTo(clone, j.a, j.b, j.c != 0);
  };
  return RunCloneJob(&job, "Resizing:", false, true);
}

OperationError ReplaceColors(const ProfileRecord* p) {
  CloneJob job;
  job.operation = OpReplaceColors;
  // The profile pointer is read by the worker, so it must stay alive until RunCloneJob returns,
  // which waits for the result.
  job.profile = p;
  job.compute = [](CImage* clone, const CloneJob& j) {
    return ReplaceColorsIn(clone, *j.profile, j.selection);
  };
  return RunCloneJob(&job, "Replacing:", false, false);
}

OperationError InvertImage() {
  CloneJob job;
  job.operation = OpInvert;
  job.compute = [](CImage* clone, const CloneJob& j) { return InvertSelection(clone, j.selection); };
  return RunCloneJob(&job, "Inverting:", false, false);
}

OperationError HighlightSelection() {
  CloneJob job;
  job.operation = OpHighlight;
  job.compute = [](CImage* clone, const CloneJob& j) {
    return HighlightOutside(clone, j.selection);
  };
  return RunCloneJob(&job, "Hilighting:", false, false);
}

OperationError ClearSelection(uint32_t color) {
  CloneJob job;
  job.operation = OpClear;
  job.color = color;
  job.compute = [](CImage* clone, const CloneJob& j) {
    return ClearArea(clone, j.selection, j.color);
  };
  return RunCloneJob(&job, "Clearing:", false, false);
}

OperationError CropToSelection() {
  // Works on the history's current state rather than OperationImage, with no worker and no busy
  // display.
  if (!IsHistoryIndexValid(giCurrentImage)) return OperationCode(OpCrop, ErrNoImage);
  CImage* current = GetHistoryImage(giCurrentImage);
  CImage* cropped = new (std::nothrow) CImage;
  if (!cropped) return OperationCode(OpCrop, ErrNoMemory);
  // The failed crop is freed here because ownership has not passed on yet.
  if (!CropSelection(*current, current->rcSelection, cropped)) {
    delete cropped;
    return OperationCode(OpCrop, ErrFunctionFailed);
  }
  cropped->SelectAll();
  // CommitNewState takes ownership of the crop, which is selected whole first.
  return CommitNewState(cropped, nullptr, gbLoadedFromFile, OpCrop);
}
