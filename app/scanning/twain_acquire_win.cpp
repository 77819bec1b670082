// The acquisition: the source prepared and enabled, a modal message loop
// that offers every message to the manager, and the native transfers that
// hand each image to the callback.
#include <cstring>

#include "app/scanning/twain_state_win.h"

namespace {

const int kSlotCaps[kSlotCount] = {ICAP_PIXELTYPE, ICAP_UNITS, ICAP_XRESOLUTION,
                                   ICAP_YRESOLUTION, ICAP_BRIGHTNESS, ICAP_CONTRAST};

void Record(int error) {
  if (gTwain.iError == 0) gTwain.iError = error;
}

// Whatever the source answers, only what it sets counts.
void PrepareSource(int count, const int32_t* frame) {
  CQuietTwainSteps quiet;
  SetTwainCap(CAP_XFERCOUNT, TwainOneValue(int16_t(count)), TWTY_INT16);
  SetTwainCap(ICAP_XFERMECH, TwainOneValue(TWSX_NATIVE), TWTY_UINT16);
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (gTwain.uSlotMask & (1u << slot))
      SetTwainCap(uint16_t(kSlotCaps[slot]), gTwain.aSlots[slot], TwainItemType(kSlotCaps[slot]));
  TW_IMAGELAYOUT layout = {};
  if (frame && MakeTwainFrame(frame, &layout.Frame))
    CallTwain(&gTwain.source, DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout);
}

bool IsTrue(const TwainCapValue& value) {
  switch (value.wConType) {
    case TWON_ONEVALUE: return value.iOneValue != 0;
    case TWON_ENUMERATION: return value.wCount && value.aItems[value.wCurrent] != 0;
    case TWON_RANGE: return value.iCurrentValue != 0;
    default: return false;
  }
}

// Enabled but no longer loaded; asked without touching the recorded failure.
bool FeederEmptied() {
  CQuietTwainSteps quiet;
  TwainCapValue enabled = {}, loaded = {};
  return GetTwainCap(CAP_FEEDERENABLED, &enabled) && IsTrue(enabled) &&
         GetTwainCap(CAP_FEEDERLOADED, &loaded) && !IsTrue(loaded);
}

// One native transfer. True when the next may follow.
bool TransferOne(TW_PENDINGXFERS* pending, bool* stop) {
  TW_IMAGEINFO info = {};
  CallTwain(&gTwain.source, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info);
  gTwain.xResolution = info.XResolution;
  gTwain.yResolution = info.YResolution;
  // Pointer-sized and zeroed: a source that writes only 4 bytes of the
  // handle leaves a valid one, and one that writes 8 cannot run past it.
  TW_HANDLE handle = nullptr;
  const TW_UINT16 rc =
      CallTwain(&gTwain.source, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle);
  // The status belongs to the failed transfer, before the end of it resets it.
  if (rc != TWRC_XFERDONE && rc != TWRC_CANCEL) RecordTwainFailure(kTwainFailed, &gTwain.source);
  *pending = TW_PENDINGXFERS{};
  CallTwain(&gTwain.source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, pending);
  if (rc == TWRC_CANCEL) Record(kTwainCancelled);
  if (rc != TWRC_XFERDONE) return false;
  if (reinterpret_cast<uintptr_t>(handle) < 32) {
    RecordTwainFailure(kTwainFailed, &gTwain.source);
    return false;
  }
  const int result = gTwain.pfnCallback ? gTwain.pfnCallback(static_cast<HGLOBAL>(handle)) : 0;
  GlobalFree(handle);
  if (result == kTwainStop) {
    gTwain.iError = 0;
    *stop = true;
    return false;
  }
  if (result != 0) Record(result);
  return gTwain.iError == 0;
}

void Transfer(int count) {
  TW_PENDINGXFERS pending = {};
  bool stop = false;
  for (;;) {
    if (!TransferOne(&pending, &stop) || pending.Count == 0 || count == 1) break;
    if (count > 1) --count;
  }
  if (!stop && count != 1 && FeederEmptied()) Record(kTwainFeederEmpty);
  if (pending.Count != 0) {
    TW_PENDINGXFERS reset = {};
    CallTwain(&gTwain.source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &reset);
  }
}

// Every message of this thread goes through here until the source is done;
// the source's own events never reach a window.
void RunLoop(int count) {
  MSG message;
  while (!gTwain.bDone) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == -1) {
      Record(kTwainFailed);
      return;
    }
    if (got == 0) {
      // The thread's own loop must still see the quit.
      PostQuitMessage(int(message.wParam));
      return;
    }
    bool taken = false;
    if (gTwain.bManagerOpen && gTwain.bSourceOpen) {
      TW_EVENT event = {&message, MSG_NULL};
      taken = CallTwain(&gTwain.source, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) ==
              TWRC_DSEVENT;
      if (event.TWMessage == MSG_XFERREADY) {
        Transfer(count);
        gTwain.bDone = true;
      } else if (event.TWMessage == MSG_CLOSEDSREQ) {
        Record(kTwainCancelled);
        gTwain.bDone = true;
      }
    }
    if (!taken) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

// What the source's events left in the queue, dispatched now; one maker's
// sources need theirs kept.
void DrainQueue() {
  if (_strnicmp(gTwain.source.Manufacturer, "FUJITSU", 7) == 0) return;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(int(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// The acquisition inside an open source: 0, or -60 when cancelled; a
// failure is recorded.
int RunTwainAcquisition(int count, const int32_t* frame, bool showUi) {
  PrepareSource(count, frame);
  TW_USERINTERFACE ui = {TW_BOOL(showUi ? 1 : 0), 0, gTwain.hParent};
  const TW_UINT16 rc =
      CallTwain(&gTwain.source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
  if (rc != TWRC_SUCCESS && rc != TWRC_CHECKSTATUS) {
    RecordTwainFailure(kTwainFailed, &gTwain.source);
    return 0;
  }
  gTwain.bSourceEnabled = true;
  gTwain.bDone = false;
  RunLoop(count);
  const int result = gTwain.iError == kTwainCancelled ? kTwainCancelled : 0;
  DisableTwainSource();
  return result;
}

}  // namespace

int TwainAcquire(const int32_t* frame, bool showUi, TwainImageCallback callback) {
  CTwainSession session;
  if (gTwain.iBusy) return kTwainBusy;
  gTwain.pfnCallback = callback;
  gTwain.iBusy = 1;
  gTwain.iError = 0;
  gTwain.iCondition = 0;
  int result = 0;
  const bool own = !gTwain.bKeptOpen;
  if (MakeTwainReady() == 0 && (!own || (OpenTwainManager() && OpenTwainSource())))
    result = RunTwainAcquisition(-1, frame, showUi);
  if (own) {
    CloseTwainSource();
    CloseTwainManager();
  }
  DrainQueue();
  gTwain.iBusy = 0;
  return result ? result : gTwain.iError;
}
