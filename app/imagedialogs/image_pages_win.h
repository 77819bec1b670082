#pragma once
// The pages of the image operations and the save formats: child dialogs that
// edit fields of a ProfileRecord. The operation dialogs host them, and so do
// the options dialogs for a profile's steps and destinations; both drive
// them with the page messages below.
#include <windows.h>

#include <cstdint>

struct ProfileRecord;

enum : UINT {
  kPageStore = 32790,   // store the controls into the record, validating
  kPageLoad = 32791,    // load the record into the controls
  kPageEnable = 32792,  // wParam non-zero: enable the page's controls, else disable
  kPageUnits = 32793,   // resize page, to itself: show width/height in unit wParam
};

enum : int {
  kBrightnessPage = 5000,
  kBmpPage = 5001,
  kGifPage = 5002,
  kJpegPage = 5003,
  kPngPage = 5004,
  kReplaceColorsPage = 5005,
  kResizePage = 5006,
  kTiffPage = 5007,
};

// The page's dialog procedure, for a page table; null for any other id.
DLGPROC GetImagePageProc(int pageId);
// Creates page pageId over profile as a child of parent, its top-left at
// `at` in the parent's client coordinates, and loads it (kPageLoad); null
// when pageId is not one of the pages above or creation failed. The page is
// created hidden: its host shows it.
HWND CreateImagePage(int pageId, ProfileRecord* profile, HWND parent, POINT at);

// The program's field-error state: the framework's last reader status
// (gLastStatus), 0 after a valid number; pages that refuse a field for
// another reason set it non-zero after their own box. When set:
// ShowFieldError shows the error box with text textId over dialog, selects
// the whole text of control and returns true; else false.
bool ShowFieldError(int textId, HWND dialog, int control);
bool HasFieldError();
void ClearFieldError();
