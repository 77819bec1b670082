#pragma once
// The program's client of the TWAIN 1.x source manager: it lists the
// installed sources, opens one by its product name, negotiates a few
// capabilities and acquires images by native transfer in a modal message
// loop. Free functions over one process-wide state; results are 0 or the
// negative codes below.
#include <windows.h>

#include <cstdint>

#include "app/scanning/twain_values.h"

enum TwainError : int {
  kTwainNoMemory = -14,
  kTwainNoManager = -55,   // manager not loaded, or it would not open
  kTwainNoSource = -56,    // no source of that name, or it would not open
  kTwainFailed = -57,      // any other failure of a triplet or the loop
  kTwainCancelled = -60,   // the source asked to be closed, or a transfer was cancelled
  kTwainBusy = -61,        // another operation of the client runs
  kTwainFeederEmpty = -66, // after several pages the feeder is enabled but empty
  kTwainStop = -67,        // from the image callback: stop; the acquisition ends with 0
};

constexpr int kTwainNameChars = 34;

// Holds the client for a sequence of calls: the start-up's source list and a
// scan never meet in the manager, and neither clears the other's state.
// Re-entrant on one thread; every function below also holds it itself.
class CTwainSession {
 public:
  CTwainSession();
  ~CTwainSession();
  CTwainSession(const CTwainSession&) = delete;
  CTwainSession& operator=(const CTwainSession&) = delete;
};

// Clears the whole client state, registers the parent window's class and
// loads the source manager (a manager loaded before is freed first).
void TwainInit(HINSTANCE instance);
// Closes the source and the manager, destroys the parent window, frees the
// manager.
void TwainShutdown();
// The window that takes the focus back from the parent window (the main
// window).
void TwainSetFocusWindow(HWND window);
// The product name the application presents to sources (at most 33 characters).
void TwainSetApplicationName(const char* name);

int TwainCheck();
// The named source (ignoring case) becomes the current one; -56 and an empty
// product name when none has it. A source kept open is closed for the search
// and opened again, the earlier one when the search failed.
int TwainSelectSourceByName(const char* name);
// names null: *count becomes the number of sources; else up to *count
// product names in the manager's order.
int TwainListSources(char (*names)[kTwainNameChars], int32_t* count);
// The current source's product name ("" when none is selected).
const char* TwainSourceName();

// Opens manager and source and keeps them open until TwainCloseSource.
int TwainOpenSource();
void TwainCloseSource();

// Receives each transferred DIB (the client frees it afterwards): 0 for the
// next image, kTwainStop to end, anything else is recorded as the error.
typedef int (*TwainImageCallback)(HGLOBAL dib);
// Acquires every pending image; frame: left, top, right, bottom in
// thousandths of the current unit, or null.
int TwainAcquire(const int32_t* frame, bool showUi, TwainImageCallback callback);

int TwainGetCapability(uint16_t cap, TwainCapValue* value);
int TwainSetCapability(uint16_t cap, const TwainCapValue& value);
// Set and remembered: each acquisition sends them again, in this order.
int TwainSetPixelType(const TwainCapValue& value);
int TwainSetUnits(const TwainCapValue& value);
int TwainSetXResolution(const TwainCapValue& value);
int TwainSetYResolution(const TwainCapValue& value);
int TwainSetBrightness(const TwainCapValue& value);
int TwainSetContrast(const TwainCapValue& value);
int TwainGetUnits(TwainCapValue* value);
int TwainGetBrightness(TwainCapValue* value);
int TwainGetContrast(TwainCapValue* value);

// The resolutions the source reported for the last image, as sent.
void GetTwainImageResolution(TW_FIX32* x, TW_FIX32* y);
// The condition code of the last failure (-55 without a manager, 1 when the
// status could not be read).
int TwainConditionCode();
