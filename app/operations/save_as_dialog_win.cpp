/*
 * Runs the Save As file dialog and then saves the image under the name it returns.
 * SaveImageAsDialog chooses the starting folder and filter. When the image came from a file, it
 * uses that file's folder and extension; otherwise it uses the remembered Save As settings in
 * gOptions, and only in that case writes the folder and filter back. It proposes a name expanded
 * from the profile's default save name. SaveImageAs holds the application modal around the dialog,
 * copies the dialog's path into a local buffer, and passes that copy to SaveImageFileExpanded.
 */
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "app/document/history.h"
#include "app/operations/image_operations.h"
#include "app/operations/operation_launch.h"
#include "app/operations/operation_rules.h"
#include "app/operations/save_as_dialog.h"
#include "app/records/program_records.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

// Pairs of display text and patterns, each part ended by a NUL, with the literal's own terminator
// ending the list. The code accepts filter indexes 0 to 6, one per pair, which is why
// kSaveAsFilterCount is 7.
const char kSaveAsFilters[] =
    "All supported formats\0*.bmp;*.gif;*.jpg;*.png;*.tif\0BMP\0*.bmp\0GIF\0*.gif\0JPG\0*.jpg\0"
    "PNG\0*.png\0TIF\0*.tif\0Optimized\0*.opt;*.jpg;*.png\0";
constexpr int kSaveAsFilterCount = 7;

}  // namespace

const char* SaveImageAsDialog(const ProfileRecord* profile) {
  char initialName[kMaxPathChars + 1] = {};
  // If the default save name does not expand, the dialog proposes an empty name rather than a
  // partial one.
  if (profile && profile->szDefSaveName[0] &&
      !ExpandFileName(profile->szDefSaveName, initialName, sizeof(initialName)))
    initialName[0] = '\0';
  // An opened file is saved beside itself in its own format by default, and
  // that choice is not remembered as the user's.
  const bool besideOpenedFile = gbLoadedFromFile != 0;
  // After a dialog that was not cancelled, whatever this buffer holds becomes the remembered Save
  // As path.
  char folder[kRecordPathChars];
  int filter;
  if (besideOpenedFile) {
    snprintf(folder, sizeof(folder), "%s", gOptions.szLoadPath);
    filter = SaveAsFilterOfExtension(gOptions.szLoadExt);
  } else {
    snprintf(folder, sizeof(folder), "%s", gOptions.szSaveAsPath);
    // A stored type outside 0 to 6, for example 9, starts the dialog on filter 0, the all-formats
    // entry.
    filter = gOptions.iSaveAsType < kSaveAsFilterCount ? gOptions.iSaveAsType : 0;
  }
  int chosen = filter;
  const char* path = GetFileNameDialog(true, kSaveAsFilters, filter, &chosen, folder, initialName);
  if (!path) return nullptr;
  if (!besideOpenedFile) {
    snprintf(gOptions.szSaveAsPath, sizeof(gOptions.szSaveAsPath), "%s", folder);
    // The chosen filter is range-checked the same way before it is narrowed to a byte, so 7 or -1
    // is stored as 0.
    gOptions.iSaveAsType = uint8_t(chosen >= 0 && chosen < kSaveAsFilterCount ? chosen : 0);
  }
  if (HWND main = static_cast<HWND>(OperationOwnerWindow())) SetActiveWindow(main);
  return path;
}

OperationError SaveImageAs(const ProfileRecord* dialogProfile, const ProfileRecord* saveProfile) {
  // Commands wait while the dialog is open.
  gApp.EnterModal(true);
  const char* chosen = SaveImageAsDialog(dialogProfile);
  gApp.EnterModal(false);
  if (!chosen) return ErrCancelled;
  char path[kMaxPathChars + 1];
  // A path that would not fit is refused with an error instead of being cut, because a shortened
  // name would save to a different file.
  if (snprintf(path, sizeof(path), "%s", chosen) >= int(sizeof(path)))
    return OperationCode(OpSave, ErrFunctionFailed);
  return SaveImageFileExpanded(saveProfile, path);
}
