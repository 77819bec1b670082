// The run itself: the source step, the processing and outputs in their
// fixed order, the main window's visibility around them, and the guards
// that keep runs from nesting and chains from looping.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "app/capture/capture_win.h"
#include "app/devices/device_lists_win.h"
#include "app/document/history.h"
#include "app/host/main_window_host.h"
#include "app/operations/auto_select.h"
#include "app/operations/image_operations.h"
#include "app/operations/operation_runner.h"
#include "app/operations/save_as_dialog.h"
#include "app/operations/text_overlay.h"
#include "app/operations/working_copy.h"
#include "app/printing/printing_win.h"
#include "app/profiles/profile_execution.h"
#include "app/profiles/profile_execution_rules.h"
#include "app/profiles/profile_list.h"
#include "app/records/program_records.h"
#include "app/scanning/scanning_win.h"
#include "app/sendto/send_to_list_win.h"
#include "app/sendto/send_to_win.h"
#include "app/view/drawing_tools_win.h"
#include "app/view/image_view_win.h"
#include "framework/app/app_win.h"
#include "framework/ui/dialog_helpers_win.h"

namespace {

const char kOpenFilters[] =
    "All supported formats\0*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.ico;*.cur;"
    "*.tga;*.pcx;*.wmf;*.emf\0All files\0*.*\0";
constexpr int kOpenFilterCount = 2;

// Steps that wait for the user cannot run off the user interface thread:
// nothing would pump their windows, and the run would hang.
constexpr OperationError kOpenNeedsUi = OperationCode(OpOpen, ErrFunctionFailed);
constexpr OperationError kSaveAsNeedsUi = OperationCode(OpSave, ErrFunctionFailed);

// Set while a run is under way, by whichever thread started it.
std::atomic<bool> gRunning{false};
// The profiles running by name, one inside the other; touched only by the
// run that holds gRunning.
CProfileChain gChain;

bool OnUiThread() { return gApp.m_dwUiThreadId && GetCurrentThreadId() == gApp.m_dwUiThreadId; }

class CRunClaim {
 public:
  CRunClaim() : mHeld(!gRunning.exchange(true)) {}
  ~CRunClaim() {
    if (mHeld) gRunning = false;
  }
  CRunClaim(const CRunClaim&) = delete;
  CRunClaim& operator=(const CRunClaim&) = delete;
  bool Held() const { return mHeld; }

 private:
  bool mHeld;
};

HWND MainWindow() {
  return gMainWindowHost.pfnGetMainWindow
             ? static_cast<HWND>(gMainWindowHost.pfnGetMainWindow())
             : nullptr;
}

bool MainWindowVisible() {
  HWND main = MainWindow();
  return main && IsWindowVisible(main);
}

void ShowMainWindow(bool show) {
  if (!gMainWindowHost.pfnShowMainWindow || !MainWindow()) return;
  if (show || MainWindowVisible()) gMainWindowHost.pfnShowMainWindow(show ? 1 : 0);
}

// Only the user interface thread paints; a run on a worker leaves the
// refresh to the one who started it.
void RefreshRunView() {
  if (OnUiThread()) RefreshView(1, gOptions.iAutoZoom);
}

bool HasStep(const ProfileRecord& profile, int bit) {
  return (profile.ulSteps & MakeStepMask(bit, -1)) != 0;
}

OperationError OpenStep(ProfileRecord* profile) {
  char path[kRecordPathChars];
  if (profile->iSOMode == 0) {
    if (!OnUiThread()) return kOpenNeedsUi;
    char folder[kRecordPathChars];
    snprintf(folder, sizeof folder, "%s", profile->szSOPath);
    const int filter = gOptions.iOpenType < kOpenFilterCount ? gOptions.iOpenType : 0;
    int chosen = filter;
    const char* picked = GetFileNameDialog(false, kOpenFilters, filter, &chosen, folder, nullptr);
    if (!picked) return ErrCancelled;
    // The type chosen here is the one the next open dialog offers first.
    if (chosen >= 0 && chosen < kOpenFilterCount) gOptions.iOpenType = uint8_t(chosen);
    snprintf(path, sizeof path, "%s", picked);
    if (profile->iSORemPath == 1)
      snprintf(profile->szSOPath, sizeof profile->szSOPath, "%s", folder);
  } else {
    if (!profile->szSOFile[0]) return ErrCancelled;
    snprintf(path, sizeof path, "%s", profile->szSOFile);
  }
  // The load keeps the file's folder and extension for the next Save As.
  return LoadImageFile(path);
}

OperationError ColorFormatStep(ProfileRecord* profile) {
  const CImage* image = OperationImage();
  if (ShouldConvertColors(profile->iICMode, profile->iICDither, image->iColorClass)) {
    if (OperationError r = ConvertColors(profile->iICMode, profile->iICDither != 0,
                                         profile->iICWinPal != 0))
      return r;
  }
  if (ShouldInvert(profile->iICInvert, profile->iICAutoInv,
                   profile->iICAutoInv ? IsImageDark() : false)) {
    if (OperationError r = InvertImage()) return r;
  }
  if (profile->iICReplCol) return ReplaceColors(profile);
  return 0;
}

OperationError GeometryStep(ProfileRecord* profile) {
  // Selecting and flipping only prepare; the chain goes on whatever they say.
  if (profile->iIGAutoSel) AutoSelect();
  if (profile->iIGFlipH) FlipImage(0);
  if (profile->iIGFlipV) FlipImage(1);
  float angle = 0;
  if (RotationAngle(profile->iIGRotate, profile->fIGAngle, &angle)) {
    if (OperationError r = RotateImage(angle)) return r;
  }
  // As the resize dialog would: from the selection's size.
  if (profile->iIGResize) {
    const RECT selection = OperationImage()->rcSelection;
    return ResizeImageFrom(profile, selection.right - selection.left + 1,
                           selection.bottom - selection.top + 1);
  }
  return 0;
}

// The overlay draws in place, on this thread, into the run's working copy;
// a run that changed no pixels before makes the copy here, so that Undo
// gives back the pixels under the text.
OperationError OverlayStep(const ProfileRecord* profile) {
  CImage* made = WorkingCopyImage() ? nullptr : CloneCurrentImage();
  CImage* image = made ? made : WorkingCopyImage();
  if (!image) return OperationCode(OpProcess, ErrNoMemory);
  const OperationError result = ApplyTextOverlayTo(image, profile);
  if (result != 0) {
    delete made;
    return result;
  }
  NoteWorkingCopyChange(made, OpProcess, false);
  return 0;
}

OperationError SaveAsStep(const ProfileRecord* profile) {
  if (!OnUiThread()) return kSaveAsNeedsUi;
  if (profile->iDARemPath == 0)
    snprintf(gOptions.szSaveAsPath, sizeof gOptions.szSaveAsPath, "%s", profile->szDAPath);
  const OperationError result = SaveImageAs(profile, &gSysProfile);
  // A cancelled dialog skips the save, and the chain goes on.
  return result == ErrCancelled ? 0 : result;
}

// A run started with the program reaches its output before the start has
// made the lists it left for after the first picture.
OperationError PrintStep(ProfileRecord* profile) {
  AwaitPrinterList();
  return PrintImage(profile);
}

OperationError SendStep(ProfileRecord* profile) {
  ReadSendToList();
  return SendImageToDestination(profile, nullptr);
}

OperationError ExecuteRun(ProfileRecord* profile);

OperationError ChainStep(const ProfileRecord* profile) {
  ProfileRecord next;
  if (LoadProfileByName(profile->szDXProfile, &next) != 0) return kProfileNameUnknown;
  return ExecuteRun(&next);
}

// Steps in a fixed order, each when its bit is set (-1: regardless of the
// mask); the first failure ends them.
struct Step {
  int bit;
  OperationError (*run)(ProfileRecord* profile);
};

template <size_t N>
OperationError RunSteps(ProfileRecord* profile, const Step (&steps)[N]) {
  for (const Step& step : steps) {
    if (step.bit >= 0 && !HasStep(*profile, step.bit)) continue;
    if (OperationError result = step.run(profile)) return result;
  }
  return 0;
}

// The processing changes one working copy of the image in place and leaves
// one state for Undo; a step that fails or is cancelled drops the copy, and
// the history stays as it was before the run.
OperationError ProcessImage(ProfileRecord* profile) {
  static const Step kSteps[] = {
      {kStepColorFormat, ColorFormatStep},
      {kStepGeometry, GeometryStep},
      {kStepAdjustColors, [](ProfileRecord* p) { return AdjustColors(p); }},
      {-1, [](ProfileRecord* p) { return p->iIMSharpen ? FilterImage(1) : OperationError(0); }},
      {-1, [](ProfileRecord* p) { return p->iIMSoften ? FilterImage(-1) : OperationError(0); }},
      {-1, [](ProfileRecord* p) {
         return p->iTxtOvl && p->szTxtOvlBuffer[0] ? OverlayStep(p) : OperationError(0);
       }},
  };
  CWorkingCopy copy;
  if (OperationError result = RunSteps(profile, kSteps)) return result;
  return copy.Commit();
}

OperationError OutputSteps(ProfileRecord* profile) {
  static const Step kSteps[] = {
      {kStepSaveAs, [](ProfileRecord* p) { return SaveAsStep(p); }},
      {kStepSaveSequential, [](ProfileRecord* p) { return SaveToProfileDestination(p); }},
      {kStepCopy, [](ProfileRecord*) { return CopyImageToClipboard(); }},
      {kStepPrint, PrintStep},
      {kStepSend, SendStep},
      {kStepChain, [](ProfileRecord* p) { return ChainStep(p); }},
  };
  return RunSteps(profile, kSteps);
}

OperationError ApplyRun(ProfileRecord* profile) {
  if (!IsHistoryIndexValid(giCurrentImage)) return ErrNoImage;
  giZoomIndex = kZoomIndex100;
  OperationError result = ProcessImage(profile);
  if (result == 0) {
    RefreshRunView();
    result = OutputSteps(profile);
  }
  // The report that follows needs its owner on screen; a cancel has none.
  if (result != 0 && result != ErrCancelled) ShowMainWindow(true);
  return result;
}

OperationError SourceSteps(ProfileRecord* profile) {
  // Each source step that runs overwrites the result: the last one decides.
  OperationError result = 0;
  if (HasStep(*profile, kStepCapture)) {
    const int mode = profile->iSCMode;
    const bool overlay = mode == 0 || mode == 1 || mode == 5;
    result = overlay && !OnUiThread() ? kCaptureFailed : CaptureScreen(*profile);
  }
  if (HasStep(*profile, kStepOpen)) result = OpenStep(profile);
  if (HasStep(*profile, kStepPaste)) result = PasteImageFromClipboard();
  if (HasStep(*profile, kStepScan)) result = ScanImage(profile);
  return result;
}

OperationError ExecuteRun(ProfileRecord* profile) {
  if (OperationError refused = gChain.Enter(profile->szName)) return refused;
  const bool wasVisible = MainWindowVisible();
  OperationError result = SourceSteps(profile);
  if (result == 0) {
    ShowMainWindow(profile->iGHide == 0);
    RefreshRunView();
    // A scan applies the profile itself to every image it receives.
    if (!HasStep(*profile, kStepScan)) result = ApplyRun(profile);
  }
  ShowMainWindow(FinalMainWindowVisible(result, profile->iGHide, wasVisible));
  gChain.Leave();
  return result;
}

}  // namespace

bool IsProfileRunning() { return gRunning; }

namespace {

// A hotkey or a script may start a run while the cursor rests over the
// image: the drawing tools' preview leaves the state before it is read.
void EndDrawingPreview() {
  if (OnUiThread()) EndDrawHover();
}

}  // namespace

OperationError ExecuteProfile(ProfileRecord* profile) {
  if (!profile) return ErrCancelled;
  EndDrawingPreview();
  CRunClaim claim;
  if (!claim.Held()) return ErrCancelled;
  return ExecuteRun(profile);
}

OperationError ApplyProfile(ProfileRecord* profile) {
  if (!profile) return ErrCancelled;
  EndDrawingPreview();
  CRunClaim claim;
  if (!claim.Held()) return ErrCancelled;
  // On the chain too, so that a profile it names cannot lead back to it.
  if (OperationError refused = gChain.Enter(profile->szName)) return refused;
  const OperationError result = ApplyRun(profile);
  gChain.Leave();
  return result;
}

OperationError ApplyProfileToScannedPage(ProfileRecord* profile) {
  if (!profile) return ErrCancelled;
  // The run that started the scan holds the claim and waits for it; its
  // pages come to this thread one at a time.
  if (gRunning && OnUiThread()) return ApplyRun(profile);
  return ApplyProfile(profile);
}
