#pragma once
// The client's state and the triplet helpers that its operations
// (twain_client_win.cpp) and its acquisition loop (twain_acquire_win.cpp)
// share. Everything here is touched only while the session lock is held.
#include <windows.h>

#include "app/scanning/twain_client_win.h"

typedef TW_UINT16(WINAPI* DsmEntryProc)(TW_IDENTITY* origin, TW_IDENTITY* destination,
                                         TW_UINT32 group, TW_UINT16 type, TW_UINT16 message,
                                         TW_MEMREF data);

// The remembered capability slots, in the order an acquisition sends them.
enum TwainSlot { kSlotPixelType, kSlotUnits, kSlotXResolution, kSlotYResolution,
                 kSlotBrightness, kSlotContrast, kSlotCount };

struct TwainState {
  HMODULE hManager;
  DsmEntryProc pfnEntry;
  HINSTANCE hInstance;
  TW_IDENTITY app;
  TW_IDENTITY source;
  HWND hParent;     // on the thread that runs the current operation
  HWND hFocus;
  bool bManagerOpen, bSourceOpen, bSourceEnabled, bKeptOpen, bDone;
  int iBusy;
  int iError;       // the first failure of the current operation
  int iCondition;   // its condition code
  TwainImageCallback pfnCallback;
  TW_FIX32 xResolution, yResolution;
  TwainCapValue aSlots[kSlotCount];
  uint32_t uSlotMask;  // bit 1 << slot
};
extern TwainState gTwain;

TW_UINT16 CallTwain(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 type,
                    TW_UINT16 message, TW_MEMREF data);
// Records error with the condition code, unless the operation already
// failed: the first failure is what the caller sees.
void RecordTwainFailure(int error, TW_IDENTITY* destination);
TW_IDENTITY* OpenSourceIdentity();

// Keeps the recorded failure as it was across steps whose results do not
// count (the preparation of an acquisition, the feeder probe).
class CQuietTwainSteps {
 public:
  CQuietTwainSteps() : mError(gTwain.iError), mCondition(gTwain.iCondition) {}
  ~CQuietTwainSteps() {
    gTwain.iError = mError;
    gTwain.iCondition = mCondition;
  }
  CQuietTwainSteps(const CQuietTwainSteps&) = delete;
  CQuietTwainSteps& operator=(const CQuietTwainSteps&) = delete;

 private:
  int mError, mCondition;
};

bool GetTwainCap(uint16_t cap, TwainCapValue* value);
bool SetTwainCap(uint16_t cap, const TwainCapValue& value, uint16_t itemType);

// Ready for an operation on this thread: manager loaded, identities filled,
// the parent window made here. 0 or the recorded failure.
int MakeTwainReady();
bool OpenTwainManager();
void CloseTwainManager();
bool OpenTwainSource();
void CloseTwainSource();
void DisableTwainSource();
