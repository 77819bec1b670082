// Open and save by path: the codec comes from the text after the name's last
// dot, the file is read or written on a worker, and the program's state
// (history, names, last folders, tool) changes only afterwards, here.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "app/document/history.h"
#include "app/host/main_window_host.h"
#include "app/operations/image_compute.h"
#include "app/operations/image_operations.h"
#include "app/operations/image_save.h"
#include "app/operations/operation_launch.h"
#include "app/operations/operation_runner.h"
#include "app/operations/save_failure_win.h"
#include "app/records/program_records.h"

namespace {

// path and type go in; image is set only by a load that succeeds.
struct LoadJob {
  const char* path;
  int32_t type;
  CImage* image = nullptr;
};

// Runs on a worker and must not touch the program's state; the image it makes is committed later
// by LoadImageFile.
OperationError LoadWorker(void* argument) {
  LoadJob* job = static_cast<LoadJob*>(argument);
  CImage* image = new (std::nothrow) CImage;
  if (!image) return OperationCode(OpOpen, ErrNoMemory);
  SetProgressSource(image);
  const bool loaded = image->Load(job->path, job->type) && image->IsValid();
  SetProgressSource(nullptr);
  // A positive GetEscape result counts as a failed load, so the image is discarded and reported as
  // an unknown format.
  if (!loaded || image->GetEscape() > 0) {
    delete image;
    return OperationCode(OpOpen, ErrUnknownFileFormat);
  }
  // Ownership passes to the job.
  job->image = image;
  return 0;
}

void RememberLoadFolder(const char* path) {
  const char* slash = strrchr(path, '\\');
  // The folder is everything before the last backslash: "C:\a\b.png" gives "C:\a". A path with no
  // backslash stores an empty folder.
  const int folder = slash ? int(slash - path) : 0;
  snprintf(gOptions.szLoadPath, sizeof(gOptions.szLoadPath), "%.*s", folder, path);
  const char* ext = PathExtension(path);
  // No extension stores an empty string.
  snprintf(gOptions.szLoadExt, sizeof(gOptions.szLoadExt), "%s", ext ? ext : "");
}

struct SaveJob {
  const ProfileRecord* profile;
  const char* path;
  // Zeroed so that it is empty until SaveImageTo writes the name it actually saved to.
  char finalPath[kMaxPathChars + 1] = {};
};

OperationError SaveWorker(void* argument) {
  SaveJob* job = static_cast<SaveJob*>(argument);
  // Only the selection is saved, as a crop owned here.
  std::unique_ptr<CImage> crop(CropCurrentSelection());
  if (!crop) return OperationCode(OpSave, ErrNoMemory);
  SetProgressSource(crop.get());
  OperationError result =
      SaveImageTo(crop.get(), *job->profile, job->path, job->finalPath, sizeof(job->finalPath));
  SetProgressSource(nullptr);
  // The report names the cause when the system shows one.
  if (result == OperationCode(OpSave, ErrFunctionFailed))
    result = OperationCode(OpSave, SaveFailureDetail(job->path, crop->GetSize()));
  return result;
}

}  // namespace

OperationError LoadImageFile(const char* path) {
  // A name the system cannot hold whole is never cut into another file's.
  if (!path || !*path || strlen(path) > size_t(kMaxPathChars))
    return OperationCode(OpOpen, ErrFileNotFound);
  // The codec is chosen from the extension, with RASTER_FORMAT_UNKNOWN as the fallback.
  LoadJob job = {path, ImageTypeOfPath(path, RASTER_FORMAT_UNKNOWN)};
  OperationError result;
  {
    BusyDisplay busy("Loading:");
    result = RunImageOperation(LoadWorker, &job);
  }
  // A failed load returns here before anything visible changes.
  if (result != 0 || !job.image) return result;
  job.image->SelectAll();
  // CommitNewState receives the image here; 1 is passed where paste passes 0.
  result = CommitNewState(job.image, path, 1, OpOpen);
  if (result != 0) return result;
  // The folder and extension are remembered only after the commit succeeds.
  RememberLoadFolder(path);
  if (gMainWindowHost.pfnSelectDrawTool) gMainWindowHost.pfnSelectDrawTool(0);
  return 0;
}

OperationError SaveImageFile(const ProfileRecord* profile, const char* path) {
  if (!IsHistoryIndexValid(giCurrentImage)) return OperationCode(OpSave, ErrNoImage);
  char expanded[kMaxPathChars + 1];
  // The name is expanded with kNameAsItStands before the save, which then runs through
  // SaveImageFileExpanded.
  if (!path || !ExpandSaveFileName(path, kNameAsItStands, expanded, sizeof(expanded)))
    return OperationCode(OpSave, ErrFunctionFailed);
  return SaveImageFileExpanded(profile, expanded);
}

// path must already be expanded; this function does not expand it again.
OperationError SaveImageFileExpanded(const ProfileRecord* profile, const char* path) {
  if (!IsHistoryIndexValid(giCurrentImage)) return OperationCode(OpSave, ErrNoImage);
  if (!path || !*path) return OperationCode(OpSave, ErrFunctionFailed);
  // finalPath starts zeroed through the default member initialiser.
  SaveJob job;
  job.profile = profile;
  job.path = path;
  OperationError result;
  {
    BusyDisplay busy("Saving:");
    result = RunImageOperation(SaveWorker, &job);
  }
  if (result != 0) return result;
  // Only after a successful save are the changed flag, the state's name and the title updated.
  gbImageChanged = 0;
  CImage* current = GetHistoryImage(giCurrentImage);
  // The state takes the name actually written, truncated to fit szName.
  snprintf(current->szName, sizeof(current->szName), "%s", job.finalPath);
  UpdateMainWindowTitle(current->szName);
  if (gMainWindowHost.pfnUpdateStatusBar) gMainWindowHost.pfnUpdateStatusBar(0);
  return 0;
}

OperationError SaveToProfileDestination(const ProfileRecord* profile) {
  // The save fails only when both the folder and the file name are empty; either one is enough to
  // go on.
  if (!profile->szDSPath[0] && !profile->szDSFile[0]) return OperationCode(OpSave, ErrNoSavePath);
  char joined[kMaxPathChars + 1];
  char path[kMaxPathChars + 1];
  // Expanded once: the finished name is saved as it stands.
  if (!JoinDestinationPath(profile->szDSPath, profile->szDSFile, joined, sizeof(joined)) ||
      !ExpandSaveFileName(joined, profile->iDSType, path, sizeof(path)) ||
      !FinishDestinationPath(path, sizeof(path), profile->iDSType))
    return OperationCode(OpSave, ErrFunctionFailed);
  // The path is already final, so it goes straight to the save without a second expansion.
  return SaveImageFileExpanded(profile, path);
}
