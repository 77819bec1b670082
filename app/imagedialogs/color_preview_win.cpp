// Brightness and Contrast (2000) with its live preview. A timer looks at
// the page 100 ms after the last activity; a change of the five values
// replaces the preview (never stacks it), OK keeps the last preview and
// Cancel returns to the state the dialog opened on.
#include <memory>
#include <new>

#include "app/document/history.h"
#include "app/host/main_window_handle_win.h"
#include "app/imagedialogs/image_pages_win.h"
#include "app/imagedialogs/operation_dialogs_win.h"
#include "app/imagedialogs/operation_host_win.h"
#include "app/imagedialogs/page_common_win.h"
#include "app/imagedialogs/preview_rules.h"
#include "app/operations/image_operations.h"
#include "app/records/program_records.h"
#include "app/view/drawing_tools_win.h"
#include "app/view/image_view_win.h"

namespace {

const HostSpec kAdjustHost = {2000, 1223, kBrightnessPage, "Adjust_Colors_Dialog.htm"};
constexpr UINT_PTR kPreviewTimer = 4096;
constexpr UINT kPreviewDelayMs = 100;

struct Preview {
  ProfileRecord* profile = nullptr;
  HWND page = nullptr;
  ColorFieldValues applied = {};
  bool exists = false;
  // The state that holds the opening pixels, and the dialog's own copy of
  // them for when the undo limit drops that state from the history.
  const CImage* opening = nullptr;
  std::unique_ptr<CImage> copy;
  uint8_t loadedFromFile = 0;
  OperationError result = 0;
  // An apply pumps messages while it works: meanwhile nothing restarts the
  // timer, and OK or Cancel wait for its end.
  bool applying = false;
  WPARAM pendingEnd = 0;
};

Preview* PreviewOf(HWND dialog) {
  return reinterpret_cast<Preview*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

CImage* DuplicateImage(const CImage& source) {
  CImage* copy = new (std::nothrow) CImage;
  if (!copy) return nullptr;
  if (!copy->Copy(source) || !copy->IsValid()) {
    delete copy;
    return nullptr;
  }
  copy->CopyState(source);
  copy->ClearModified();
  return copy;
}

HistoryMark MarkHistory() {
  return HistoryMark{giCurrentImage, gaImageHistory.count, GetHistoryImage(giCurrentImage)};
}

bool OpeningStateBelow(const Preview& preview) {
  return preview.opening && giCurrentImage > 0 &&
         GetHistoryImage(giCurrentImage - 1) == preview.opening;
}

// The preview goes and a fresh copy of the opening state takes its place.
void RestoreFromCopy(Preview* preview) {
  CImage* fresh = preview->copy ? DuplicateImage(*preview->copy) : nullptr;
  if (!fresh) return;
  DeleteHistoryEntry(giCurrentImage);
  if (AddToHistory(fresh, fresh->szName, preview->loadedFromFile) != 0) {
    delete fresh;
    preview->opening = nullptr;
    return;
  }
  preview->opening = fresh;
}

// One state down, as Undo steps; quietly: the caller redraws the view
// itself.
void StepBack(bool quietly) {
  EndDrawHover();
  MoveHistoryBack();
  if (!quietly) RefreshView(1, gOptions.iAutoZoom);
}

// Back to the opening state: one step down, or the copy when the undo
// limit dropped it. The preview is gone afterwards.
void ReturnToOpening(Preview* preview, bool quietly) {
  if (!preview->exists) return;
  switch (ChoosePreviewBase(true, OpeningStateBelow(*preview))) {
    case PreviewBase::kStepBack: StepBack(quietly); break;
    case PreviewBase::kFromCopy: RestoreFromCopy(preview); break;
    case PreviewBase::kCurrent: break;
  }
  preview->exists = false;
}

void Apply(Preview* preview, const ColorFieldValues& values) {
  preview->applying = true;
  ReturnToOpening(preview, true);
  const HistoryMark before = MarkHistory();
  preview->result = AdjustColors(preview->profile);
  preview->exists = PreviewWasPushed(preview->result, before, MarkHistory());
  // A preview that made the undo limit drop the opening state: from now on
  // only the copy holds it.
  if (preview->exists && !OpeningStateBelow(*preview)) preview->opening = nullptr;
  preview->applied = values;
  RefreshView(0, 0);
  preview->applying = false;
}

// The status bar follows the pointer as if it moved over the main window.
void RefreshStatusPosition() {
  POINT at;
  if (!ghwndMain || !GetCursorPos(&at)) return;
  ScreenToClient(ghwndMain, &at);
  SendMessageA(ghwndMain, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
}

bool LeftButtonDown() {
  const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (GetAsyncKeyState(button) & 0x8000) != 0;
}

void Finish(HWND dialog, Preview* preview, WPARAM command);

void OnTick(HWND dialog, Preview* preview) {
  // The apply pumps messages while it works: without its timer the dialog
  // cannot start a second apply from inside the first.
  KillTimer(dialog, kPreviewTimer);
  RefreshStatusPosition();
  if (!LeftButtonDown() && preview->page) {
    SendMessageA(preview->page, kPageStore, kStoreQuietly, 0);
    const ColorFieldValues values = ColorFieldsOf(*preview->profile);
    if (ShouldApplyPreview(false, !SameColorFields(values, preview->applied))) Apply(preview, values);
  }
  if (preview->pendingEnd) Finish(dialog, preview, preview->pendingEnd);
  else SetTimer(dialog, kPreviewTimer, kPreviewDelayMs, nullptr);
}

void Finish(HWND dialog, Preview* preview, WPARAM command) {
  if (preview->applying) {
    preview->pendingEnd = command;
    return;
  }
  preview->pendingEnd = 0;
  if (command == IDOK) {
    SendMessageA(preview->page, kPageStore, 0, 0);
    if (HasFieldError()) {
      SetTimer(dialog, kPreviewTimer, kPreviewDelayMs, nullptr);
      return;
    }
    KillTimer(dialog, kPreviewTimer);
    // OK right after an edit: the values the record keeps are applied too.
    const ColorFieldValues values = ColorFieldsOf(*preview->profile);
    if (!SameColorFields(values, preview->applied)) Apply(preview, values);
    EndDialog(dialog, IDOK);
    return;
  }
  KillTimer(dialog, kPreviewTimer);
  ReturnToOpening(preview, false);
  RefreshView(0, 0);
  EndDialog(dialog, IDCANCEL);
}

INT_PTR CALLBACK AdjustColorsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    Preview* preview = reinterpret_cast<Preview*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    preview->page = OpenHost(dialog, kAdjustHost, preview->profile);
    SetTimer(dialog, kPreviewTimer, kPreviewDelayMs, nullptr);
    return TRUE;
  }
  Preview* preview = PreviewOf(dialog);
  if (!preview) return FALSE;
  bool handled = HandleHostCommon(dialog, kAdjustHost, preview->page, message, wParam, lParam);
  if (message == WM_TIMER && wParam == kPreviewTimer) {
    OnTick(dialog, preview);
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    Finish(dialog, preview, LOWORD(wParam));
    return TRUE;
  }
  handled = handled || message == WM_COMMAND || message == WM_HSCROLL;
  // Activity pushes the next look at the page 100 ms further.
  if (handled && !preview->applying && !preview->pendingEnd)
    SetTimer(dialog, kPreviewTimer, kPreviewDelayMs, nullptr);
  return handled ? TRUE : FALSE;
}

// The dialog over profile; *kept receives the result of the preview that
// OK keeps (0 when there was none to make).
INT_PTR RunAdjustColors(ProfileRecord* profile, OperationError* kept) {
  Preview preview;
  preview.profile = profile;
  preview.opening = GetHistoryImage(giCurrentImage);
  preview.loadedFromFile = gbLoadedFromFile;
  if (preview.opening) preview.copy.reset(DuplicateImage(*preview.opening));
  const INT_PTR result = RunHost(kAdjustHost, AdjustColorsProc, profile,
                                 reinterpret_cast<LPARAM>(&preview));
  if (kept) *kept = preview.result;
  return result;
}

}  // namespace

INT_PTR AdjustColorsDialog(ProfileRecord* profile) { return RunAdjustColors(profile, nullptr); }

OperationError AdjustColorsCommandDialog() {
  if (!IsHistoryIndexValid(giCurrentImage)) return OperationCode(OpAdjustColors, ErrNoImage);
  OperationError kept = 0;
  return RunAdjustColors(&gSysProfile, &kept) == IDOK ? kept : OperationError(ErrCancelled);
}
