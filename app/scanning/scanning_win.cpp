// The scan step: the profile's source, brightness, contrast, parameters
// and frame sent to the source, then one acquisition whose pages go to the
// user interface thread one at a time, where each becomes a state of the
// history and runs through the profile's steps.
#include "app/scanning/scanning_win.h"

#include <cstdio>
#include <memory>
#include <new>

#include "app/document/history.h"
#include "app/host/main_window_handle_win.h"
#include "app/host/main_window_host.h"
#include "app/operations/operation_launch.h"
#include "app/operations/operation_runner.h"
#include "app/records/program_records.h"
#include "app/scanning/twain_client_win.h"
#include "app/texts/program_texts.h"
#include "app/view/image_view_win.h"
#include "framework/app/app_win.h"

std::atomic<ProfileRecord*> gbScanInProgress{nullptr};
ScannedPageSteps gScannedPageSteps = {};

namespace {

constexpr OperationError kSourceUnavailable = OperationCode(OpScan, ErrTwainSource);
constexpr OperationError kPageNotTaken = OperationCode(OpScan, ErrNoMemory);
constexpr int32_t kFallbackDpi = 96;

struct ScanJob {
  ProfileRecord* profile;
  OperationError pending;  // the first failure of the scan; wins over the acquisition's result
  int pages;               // pages the history took
};

// The scan that runs (one at a time); its pages read and write it.
ScanJob* gScan = nullptr;

struct ScannedPage {
  CImage* image;
  ScanJob* job;
  bool taken;  // the history owns the image
};

// The scan's first failure is the one told when it ends, whether the source
// or a page's steps met it; a cancel is no failure.
void KeepFailure(ScanJob* job, OperationError error) {
  if (job && job->pending == 0 && error != ErrCancelled) job->pending = error;
}

void SetPending(OperationError error) { KeepFailure(gScan, error); }

// The profile's source, or the first one the manager lists for none.
void SourceName(const ProfileRecord& profile, char (&name)[kTwainNameChars]) {
  snprintf(name, sizeof name, "%s", profile.szSTSource);
  if (name[0]) return;
  int32_t count = 1;
  if (TwainListSources(&name, &count) != 0 || count < 1) name[0] = '\0';
}

bool OpenProfileSource(const ProfileRecord& profile) {
  char name[kTwainNameChars];
  SourceName(profile, name);
  if (TwainSelectSourceByName(name) != 0) return false;
  const char* product = gStringTable.GetText(kProductNameText, 0);
  TwainSetApplicationName(product ? product : "");
  return TwainOpenSource() == 0;
}

// A change of brightness or contrast, sent only over a range the source
// answered: its fields mean nothing in another container.
int SendChange(int change, int (*get)(TwainCapValue*), int (*set)(const TwainCapValue&)) {
  TwainCapValue answer, send;
  if (get(&answer) != 0 || !MapChangeToRange(answer, change, &send)) return 0;
  return set(send);
}

// The parameters of the profile; true with a frame to send.
bool SendParameters(const ProfileRecord& profile, int32_t frame[4]) {
  TwainSetUnits(TwainOneValue(TWUN_INCHES));
  TwainSetXResolution(TwainOneValue(profile.iSTODpi));
  TwainSetYResolution(TwainOneValue(profile.iSTODpi));
  TwainSetPixelType(TwainOneValue(profile.iSTOColor));
  return ProfileFrameThousandths(profile.iSTOArea, profile.fSTOWidth, profile.fSTOHeight,
                                 profile.fSTOFrame, frame);
}

int Acquire(ProfileRecord* profile) {
  if (profile->iSTChangeB != 0 &&
      SendChange(profile->iSTChangeB, TwainGetBrightness, TwainSetBrightness) != 0)
    profile->iSTChangeB = 0;
  if (profile->iSTChangeC != 0) SendChange(profile->iSTChangeC, TwainGetContrast, TwainSetContrast);
  int32_t frame[4];
  const bool framed = profile->iSTOUsePar && SendParameters(*profile, frame);
  gbScanInProgress = profile;
  const int result = TwainAcquire(framed ? frame : nullptr, profile->iSTODialog != 0, OnTwainImage);
  gbScanInProgress = nullptr;
  return result;
}

// A recorded failure comes first; a cancel, a stop or an emptied feeder
// after a page end quietly; any other failure before the first page means
// the source could not be used.
OperationError ScanResult(int acquisition, const ScanJob& job) {
  if (job.pending) return job.pending;
  if (acquisition == 0 || acquisition == kTwainCancelled || acquisition == kTwainStop) return 0;
  return job.pages > 0 ? 0 : kSourceUnavailable;
}

OperationError ScanWorker(void* argument) {
  ScanJob* job = static_cast<ScanJob*>(argument);
  // The whole scan holds the client: the start-up list waits for it.
  CTwainSession session;
  TwainInit(GetModuleHandleA(nullptr));
  TwainSetFocusWindow(ghwndMain);
  TwainCheck();
  gScan = job;
  int acquisition = 0;
  if (OpenProfileSource(*job->profile))
    acquisition = Acquire(job->profile);
  else
    SetPending(kSourceUnavailable);
  TwainCloseSource();
  TwainShutdown();
  gScan = nullptr;
  return ScanResult(acquisition, *job);
}

}  // namespace

OperationError ScanImage(ProfileRecord* profile) {
  if (!profile) return ErrCancelled;
  // A profile chained from a page cannot scan again inside the scan.
  if (gbScanInProgress) return kSourceUnavailable;
  ScanJob job = {profile, 0, 0};
  OperationError result;
  {
    BusyDisplay busy("Scanning:");
    result = RunImageOperation(ScanWorker, &job);
  }
  if (gMainWindowHost.pfnSelectDrawTool) gMainWindowHost.pfnSelectDrawTool(0);
  return result;
}

int OnTwainImage(HGLOBAL dib) {
  // The program is quitting: no more pages.
  if (!dib || gbAbort) return kTwainStop;
  // A copy: the client frees the source's block after this returns.
  std::unique_ptr<CImage> image(new (std::nothrow) CImage);
  if (!image || !image->CreateFromDibHandle(dib) || !image->IsValid()) {
    SetPending(kPageNotTaken);
    return kTwainStop;
  }
  image->SelectAll();
  TW_FIX32 x, y;
  GetTwainImageResolution(&x, &y);
  image->SetXDpi(x.Whole > 0 ? x.Whole : kFallbackDpi);
  image->SetYDpi(y.Whole > 0 ? y.Whole : kFallbackDpi);
  // The history, the steps and the view belong to the user interface
  // thread; this one waits until the page has been through them.
  ScannedPage page = {image.get(), gScan, false};
  if (page.job && ghwndMain)
    SendMessageA(ghwndMain, MSG_SCANNED_PAGE, 0, reinterpret_cast<LPARAM>(&page));
  if (!page.taken) {
    SetPending(kPageNotTaken);
    return kTwainStop;
  }
  image.release();
  return 0;
}

LRESULT TakeScannedPage(LPARAM lParam) {
  ScannedPage* page = reinterpret_cast<ScannedPage*>(lParam);
  if (!page || !page->image || !page->job) return 1;
  if (AddToHistory(page->image, "(Unnamed)", 0) != 0) return 1;
  page->taken = true;
  ++page->job->pages;
  if (gMainWindowHost.pfnUpdateStatusBar) gMainWindowHost.pfnUpdateStatusBar(0);
  // Each page runs the steps in turn; a failure does not stop the scan but
  // is kept for its end, when the run that scans reports it once.
  ProfileRecord* profile = page->job->profile;
  if (profile != &gSysProfile && gScannedPageSteps.pfnApplyProfile)
    KeepFailure(page->job, gScannedPageSteps.pfnApplyProfile(profile));
  RefreshView(1, gOptions.iAutoZoom);
  // The steps' own displays ended the scan's.
  if (gMainWindowHost.pfnBeginBusy) gMainWindowHost.pfnBeginBusy("Scanning:");
  return 0;
}
