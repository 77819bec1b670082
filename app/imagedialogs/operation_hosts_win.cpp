// Replace Colors (2002) and Resize Image (2010), and the main window's
// answers for them and for Rotate.
#include <cstring>

#include "app/document/history.h"
#include "app/imagedialogs/image_pages_win.h"
#include "app/imagedialogs/operation_dialogs_win.h"
#include "app/imagedialogs/operation_host_win.h"
#include "app/imagedialogs/resize_units.h"
#include "app/records/program_records.h"

namespace {

const HostSpec kReplaceHost = {2002, 1225, kReplaceColorsPage, "Replace_Colors.htm"};
const HostSpec kResizeHost = {2010, 1226, kResizePage, "Resize.htm"};

struct HostRun {
  const HostSpec* spec;
  ProfileRecord* profile;
  HWND page;
};

HostRun* RunOf(HWND dialog) {
  return reinterpret_cast<HostRun*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The page of Replace Colors writes the record as the user edits, so OK
// closes at once; the resize page stores and validates first.
INT_PTR CALLBACK HostProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    HostRun* run = reinterpret_cast<HostRun*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    run->page = OpenHost(dialog, *run->spec, run->profile);
    return TRUE;
  }
  HostRun* run = RunOf(dialog);
  if (!run) return FALSE;
  if (HandleHostCommon(dialog, *run->spec, run->page, message, wParam, lParam)) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      if (run->spec == &kResizeHost && run->page) {
        SendMessageA(run->page, kPageStore, 0, 0);
        if (HasFieldError()) return TRUE;
      }
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
  }
  return FALSE;
}

// The resize starts from the current image: its resolution, and the new
// size as that image's size in the record's unit.
void PrepareResize(ProfileRecord* profile) {
  const CImage* image = GetHistoryImage(giCurrentImage);
  ResizeFrame frame = {0, 0, 0, gOptions.iUnits == 1};
  if (image) {
    frame.width = image->GetWidth();
    frame.height = image->GetHeight();
    frame.dpi = (image->GetXDpi() + image->GetYDpi()) / 2;
  }
  profile->iIGDpi = int16_t(frame.dpi);
  ResizeStartValues(frame, profile->iIGUnit, &profile->fIGNewW, &profile->fIGNewH);
}

}  // namespace

INT_PTR ReplaceColorsDialog(ProfileRecord* profile) {
  HostRun run = {&kReplaceHost, profile, nullptr};
  return RunHost(kReplaceHost, HostProc, profile, reinterpret_cast<LPARAM>(&run));
}

INT_PTR ResizeImageDialog(ProfileRecord* profile) {
  ProfileRecord before;
  memcpy(&before, profile, sizeof(before));
  PrepareResize(profile);
  HostRun run = {&kResizeHost, profile, nullptr};
  const INT_PTR result = RunHost(kResizeHost, HostProc, profile, reinterpret_cast<LPARAM>(&run));
  // Cancel leaves the record as it was before the start values, too.
  if (result != IDOK) memcpy(profile, &before, sizeof(before));
  return result;
}

bool ConfirmReplaceColors(ProfileRecord* profile) { return ReplaceColorsDialog(profile) == IDOK; }

bool ConfirmResizeImage(ProfileRecord* profile) { return ResizeImageDialog(profile) == IDOK; }

bool ConfirmRotateAngle(float* angle) { return RotateImageDialog(angle) == IDOK; }
