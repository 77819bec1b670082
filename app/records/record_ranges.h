#pragma once
// What the options pages accept for each number of the records, kept once
// for the pages that read the numbers and for the sanitizers that clamp
// stored ones. A range is written as the user types it: a length in the
// interface unit (cm or inch; the record keeps cm), a delay in seconds (the
// record keeps milliseconds). A stored value is valid when a page accepts it
// in either unit, so a sanitizer never changes what a page could have
// written (a margin of -100 inch is -254 cm).
#include <cstdint>

enum class RangeUnit : uint8_t { kPlain, kLength, kSeconds };

struct RecordRange {
  double low;
  double high;
  RangeUnit unit;
};

constexpr double kCmPerInch = 2.54;

// Profile fields.
constexpr RecordRange kCaptureSizeRange = {1, 9999, RangeUnit::kPlain};      // iSCWidth, iSCHeight
constexpr RecordRange kCaptureAreaRange = {-9999, 9999, RangeUnit::kPlain};  // iSCArea
constexpr RecordRange kCaptureDelayRange = {0, 3600, RangeUnit::kSeconds};   // iSCODelay
constexpr RecordRange kScanDpiRange = {1, 9999, RangeUnit::kPlain};          // iSTODpi
constexpr RecordRange kScanSizeRange = {0.0001, 100000,
                                        RangeUnit::kLength};              // fSTOWidth, fSTOHeight
constexpr RecordRange kScanFrameRange = {0, 100000, RangeUnit::kLength};  // fSTOFrame
constexpr RecordRange kScanAdjustRange = {-100, 100, RangeUnit::kPlain};  // iSTChangeB, iSTChangeC
constexpr RecordRange kCopiesRange = {1, 100, RangeUnit::kPlain};         // iDPCopies
constexpr RecordRange kPrintZoomRange = {1, 10000, RangeUnit::kPlain};    // iDPZoom
constexpr RecordRange kPrintSizeRange = {0, 100000, RangeUnit::kLength};  // fDPZoomWidth, -Height
constexpr RecordRange kMarginRange = {-100, 100, RangeUnit::kLength};     // fDPMargin
constexpr RecordRange kOverlayFrameRange = {0, 128, RangeUnit::kPlain};   // iTxtOvlFrame
constexpr RecordRange kOverlayOffsetRange = {-1000, 1000, RangeUnit::kPlain};  // iTxtOvlXOff, -YOff
// The image pages' numbers. The new size is kept in the unit the resize
// page shows (pixels, cm or inch, percent), so no conversion applies; a
// resolution of 0 means the image's own.
constexpr RecordRange kResizeSideRange = {0.0001, 9999, RangeUnit::kPlain};  // fIGNewW, fIGNewH
constexpr RecordRange kResizeDpiRange = {0, 9999, RangeUnit::kPlain};        // iIGDpi
constexpr RecordRange kJpegQualityRange = {1, 100, RangeUnit::kPlain};       // iJPGQuality
// iIBBrightness, iIBContrast, iIBGamma, iIBSaturation, iIBHue.
constexpr RecordRange kColorAdjustRange = {-100, 100, RangeUnit::kPlain};
// The records' fonts as the font dialog gives them: a height of at most
// 1638 points (negative: the characters' own height), in pixels at up to
// 480 dots per inch; a width of 0 (the face's own) or of that size; a weight
// from 0 (any) to 1000.
constexpr RecordRange kFontSizeRange = {-10920, 10920, RangeUnit::kPlain};  // lfHeight, lfWidth
constexpr RecordRange kFontWeightRange = {0, 1000, RangeUnit::kPlain};       // lfWeight
// Options fields: the next number of %N as typed, and its start value.
constexpr RecordRange kRunningNumberRange = {-100000000, 100000000, RangeUnit::kPlain};
constexpr RecordRange kUndoBufferRange = {100, 8192, RangeUnit::kPlain};   // iUndoBufMB
constexpr RecordRange kToleranceRange = {0, 255, RangeUnit::kPlain};       // iASTolerance
constexpr RecordRange kHideDelayRange = {0, 3600, RangeUnit::kSeconds};    // iCaptureDelayTime
constexpr RecordRange kMonitorSizeRange = {1, 1000, RangeUnit::kLength};   // fMonWidth, fMonHeight

// Choices: the highest value a page writes (the lowest is 0).
constexpr int kLastCaptureMode = 5;      // iSCMode
constexpr int kLastScanColor = 2;        // iSTOColor
constexpr int kLastSaveType = 5;         // iDSType
constexpr int kLastOrientation = 2;      // iDPOrientation
constexpr int kLastZoomMode = 3;         // iDPZoomMode
constexpr int kLastHideChoice = 2;       // iGHide
constexpr int kLastOverlayPosition = 8;  // iTxtOvlRPos
constexpr int kLastOverlayAlign = 2;     // iTxtOvlAlign
constexpr int kLastColorClass = 4;       // iICMode, beside 255 = keep
constexpr int kLastTrayChoice = 1;       // iTrayClick, iTrayAction
constexpr int kLastResizeUnit = 2;       // iIGUnit: pixels, a length, percent
constexpr int kLastJpegMode = 2;         // iJPGMode
constexpr int kLastPngCompression = 3;   // iPNGCompression
// Bit sets: the steps (the 21 pages) and the print positions (3 x 3 cells).
constexpr uint32_t kStepMaskBits = 0x1FFFFF;  // ulSteps
// The group pages (Image Source, Image Manipulation, Image Destination,
// General): they run no step, and a record from an older or imported file
// may lack one while a page under it is set.
constexpr uint32_t kGroupPageBits = (1u << 0) | (1u << 7) | (1u << 11) | (1u << 20);
constexpr uint16_t kPrintCellBits = 0x1FF;    // iDPPrtPos
// iIGRotate: bit 4 on, low bits 0-3 the turn (3 the free angle).
constexpr uint8_t kRotateOn = 0x10;
constexpr uint8_t kRotateTurns = 0x0F;
constexpr uint8_t kLastRotateTurn = 3;
// fSTOWidth, fSTOHeight and fSTOFrame before the scan page first set them.
constexpr float kScanSizeUnset = -1.0f;

// The stored bounds: what a page accepts in either unit, in the record's unit.
double StoredLow(const RecordRange& range);
double StoredHigh(const RecordRange& range);
bool InStoredRange(const RecordRange& range, double stored);
// A stored number brought into the stored bounds.
int32_t ClampStored(const RecordRange& range, int32_t stored);
// A stored float brought into the stored bounds as a float holds them (so
// that the float nearest a bound counts as the bound); not a number gives
// `fallback`.
float ClampStored(const RecordRange& range, float stored, float fallback);

// The record's value for a typed one, and the shown value for a stored one:
// units 1 shows lengths in inches, any other value centimetres.
double StoredFromTyped(const RecordRange& range, double typed, int units);
double TypedFromStored(const RecordRange& range, double stored, int units);
// The typed bounds of a field in the given units.
bool InTypedRange(const RecordRange& range, double typed);
