// Records read from files are made safe to use: what a stored byte cannot
// mean is brought back to what the dialogs could have written.
#include "app/records/record_sanitizers.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "app/records/record_ranges.h"

namespace {

constexpr uint8_t kMonitorRows = 9;
constexpr int kMaxBrushSize = 128;

// Ends the text inside its buffer and clears what follows it, so a record
// holds the same bytes whatever the buffer held before (a shorter name loaded
// over the template's leaves nothing of it behind).
template <size_t N>
void Terminate(char (&buffer)[N]) {
  size_t n = strnlen(buffer, N - 1);
  memset(buffer + n, 0, N - n);
}

// Fields of packed records are passed by value: their addresses may be
// unaligned.
int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

float MonitorSizeOr(float size, float fallback) {
  return std::isfinite(size) && size > 0.0f ? size : fallback;
}

// A choice outside its list falls back to the template's choice.
uint8_t Choice(uint8_t value, int last, uint8_t fallback) {
  return value <= last ? value : fallback;
}

// A check box writes 0 or 1; any other stored byte reads as ticked.
template <class T>
void Flag(T* value) {
  if (*value != 0) *value = 1;
}

int16_t ClampShort(const RecordRange& range, int16_t value) {
  return int16_t(ClampStored(range, int32_t(value)));
}

// The scan page's sizes: unset (-1), or what it accepts in either unit; the
// page stores sizes rounded down to 0.01 cm, so 0 is one of them.
float ScanLength(float value, const RecordRange& range) {
  if (value == kScanSizeUnset || std::isnan(value) || value < 0.0f) return kScanSizeUnset;
  return value > StoredHigh(range) ? float(StoredHigh(range)) : value;
}

// The capture area's edges, right at least left and bottom at least top.
void SanitizeCaptureArea(int16_t* area) {
  for (int i = 0; i < 4; ++i) area[i] = ClampShort(kCaptureAreaRange, area[i]);
  if (area[2] < area[0]) area[2] = area[0];
  if (area[3] < area[1]) area[3] = area[1];
}

// A free rotation (low bits 3) is a turn the page shows; bit 4 switches it on.
uint8_t Rotation(uint8_t value) {
  const uint8_t turn = value & kRotateTurns, rest = value & ~(kRotateTurns | kRotateOn);
  return turn <= kLastRotateTurn && rest == 0 ? value : 0;
}

// A font that the font dialog could have given: its face name ends in its
// buffer, and its size and weight stay in what GDI and the text drawing
// take (a height of -2^31 cannot even be negated).
void SanitizeFont(LogFontRecord* font) {
  Terminate(font->lfFaceName);
  font->lfHeight = ClampStored(kFontSizeRange, font->lfHeight);
  font->lfWidth = ClampStored(kFontSizeRange, font->lfWidth);
  font->lfWeight = ClampStored(kFontWeightRange, font->lfWeight);
}

void SanitizeProfileNumbers(ProfileRecord* p) {
  p->ulSteps &= kStepMaskBits;
  SanitizeCaptureArea(p->iSCArea);
  p->iSCWidth = ClampShort(kCaptureSizeRange, p->iSCWidth);
  p->iSCHeight = ClampShort(kCaptureSizeRange, p->iSCHeight);
  p->iSCMonitor = Choice(p->iSCMonitor, 1, 0);
  p->iSCODelay = ClampStored(kCaptureDelayRange, p->iSCODelay);
  p->iSOMode = Choice(p->iSOMode, 1, 0);
  p->iSORemPath = Choice(p->iSORemPath, 1, 1);
  p->iSTODpi = ClampShort(kScanDpiRange, p->iSTODpi);
  p->iSTOColor = Choice(p->iSTOColor, kLastScanColor, 1);
  p->iSTOArea = Choice(p->iSTOArea, 1, 0);
  p->fSTOWidth = ScanLength(p->fSTOWidth, kScanSizeRange);
  p->fSTOHeight = ScanLength(p->fSTOHeight, kScanSizeRange);
  for (float& edge : p->fSTOFrame) edge = ScanLength(edge, kScanFrameRange);
  p->iIGRotate = Rotation(p->iIGRotate);
  p->fIGNewW = ClampStored(kResizeSideRange, p->fIGNewW, kTemplateResizeSide);
  p->fIGNewH = ClampStored(kResizeSideRange, p->fIGNewH, kTemplateResizeSide);
  p->iIGUnit = Choice(p->iIGUnit, kLastResizeUnit, kTemplateResizeUnit);
  // Both reach the resize and rotate arithmetic: no NaN, no infinity.
  p->fIGAspect = std::isfinite(p->fIGAspect) && p->fIGAspect > 0.0f ? p->fIGAspect : 0.0f;
  const float angle = p->fIGAngle;
  p->fIGAngle = !std::isfinite(angle) ? 0.0f : std::fabs(angle) > 360.0f ? std::fmod(angle, 360.0f) : angle;
  p->iIGDpi = ClampShort(kResizeDpiRange, p->iIGDpi);
  p->iJPGMode = Choice(p->iJPGMode, kLastJpegMode, 0);
  p->iJPGQuality = uint8_t(ClampStored(kJpegQualityRange, p->iJPGQuality));
  p->iPNGCompression = Choice(p->iPNGCompression, kLastPngCompression, 0);
  p->iDARemPath = Choice(p->iDARemPath, 1, 1);
  p->iDSType = Choice(p->iDSType, kLastSaveType, 5);
  p->iDPOrientation = Choice(p->iDPOrientation, kLastOrientation, 0);
  p->iDPCopies = uint8_t(ClampStored(kCopiesRange, p->iDPCopies));
  for (float& margin : p->fDPMargin) margin = ClampStored(kMarginRange, margin, 0.0f);
  p->iDPZoomMode = Choice(p->iDPZoomMode, kLastZoomMode, 0);
  p->iDPZoom = ClampShort(kPrintZoomRange, p->iDPZoom);
  p->fDPZoomWidth = ClampStored(kPrintSizeRange, p->fDPZoomWidth, 0.0f);
  p->fDPZoomHeight = ClampStored(kPrintSizeRange, p->fDPZoomHeight, 0.0f);
  p->iDPPosMode = Choice(p->iDPPosMode, 1, 0);
  for (uint16_t& cells : p->iDPPrtPos) cells &= kPrintCellBits;
  p->iGHide = Choice(p->iGHide, kLastHideChoice, 0);
  p->iTxtOvlXOff = ClampStored(kOverlayOffsetRange, p->iTxtOvlXOff);
  p->iTxtOvlYOff = ClampStored(kOverlayOffsetRange, p->iTxtOvlYOff);
  for (uint8_t* flag : {&p->iSCOMouse, &p->iSCOSound, &p->iSCOShowDim, &p->iSCOUseDelay,
                        &p->iSCOHideSC, &p->iSTODialog, &p->iSTOUsePar, &p->iICDither,
                        &p->iICInvert, &p->iICAutoInv, &p->iICWinPal, &p->iICReplCol,
                        &p->iIGAutoSel, &p->iIGFlipH, &p->iIGFlipV, &p->iIGResize,
                        &p->iIGAntiAlias, &p->iIMSharpen, &p->iIMSoften, &p->iGIFLzw,
                        &p->iGIFReduce24, &p->iGIFDither, &p->iGIFWinPal, &p->iPNGInterlace,
                        &p->iTIFComp, &p->iDPNoClip, &p->iDPHeader, &p->iDPFooter})
    Flag(flag);
  Flag(&p->iTxtOvl);
}

}  // namespace

void SanitizeOptions(OptionsRecord* o) {
  Terminate(o->szCBText);
  Terminate(o->szSaveAsPath);
  Terminate(o->szOpenPath);
  Terminate(o->szLoadPath);
  Terminate(o->szLoadExt);
  SanitizeFont(&o->lfFont);
  for (HotkeyEntry& entry : o->hkHotkey) Terminate(entry.profile);
  if (o->iMonSize >= kMonitorRows) o->iMonSize = kDefaultMonitorRow;
  o->fMonWidth = MonitorSizeOr(o->fMonWidth, kDefaultMonitorWidth);
  o->fMonHeight = MonitorSizeOr(o->fMonHeight, kDefaultMonitorHeight);
  o->iBrushSize = Clamp(o->iBrushSize, 1, kMaxBrushSize);
  o->iTrayClick = Choice(o->iTrayClick, kLastTrayChoice, 0);
  o->iTrayAction = Choice(o->iTrayAction, kLastTrayChoice, 0);
  o->iUndoBufMB = ClampStored(kUndoBufferRange, o->iUndoBufMB);
  o->iASTolerance = ClampStored(kToleranceRange, o->iASTolerance);
  o->iCaptureDelayTime = ClampStored(kHideDelayRange, o->iCaptureDelayTime);
  // A profile's hotkey runs the profile it names: without a name it is none.
  for (int i = kFirstProfileHotkey; i < kHotkeyCount; ++i)
    if (!o->hkHotkey[i].profile[0]) o->hkHotkey[i].hotkey = 0;
  // The running number itself is left alone: %N counts on past what may be
  // typed, and a clamp would give a number twice.
  o->iDPInitNumber = ClampStored(kRunningNumberRange, o->iDPInitNumber);
}

void SanitizeProfile(ProfileRecord* p) {
  Terminate(p->szName);
  Terminate(p->szSOPath);
  Terminate(p->szSOFile);
  Terminate(p->szSTSource);
  Terminate(p->szDAPath);
  Terminate(p->szDSFile);
  Terminate(p->szDSPath);
  Terminate(p->szDPPrinter);
  for (int i = 0; i < kHeaderTexts; ++i) {
    Terminate(p->szDPHeader[i]);
    Terminate(p->szDPFooter[i]);
  }
  Terminate(p->szDEEditor);
  Terminate(p->szGComment);
  Terminate(p->szDSTarget);
  Terminate(p->szDSFname);
  Terminate(p->szDXProfile);
  Terminate(p->szDefSaveName);
  Terminate(p->szDefDropName);
  SanitizeFont(&p->lfHeadFont);
  Terminate(p->szTxtOvlBuffer);
  SanitizeFont(&p->lfTxtOvlFont);

  // Reserved bytes are always 0 in what this program writes.
  p->abReserved41 = 0;
  p->abReserved59 = 0;
  p->abReserved801 = 0;
  memset(p->abReserved805, 0, sizeof(p->abReserved805));
  memset(p->abReserved1866, 0, sizeof(p->abReserved1866));
  p->abReserved1885 = 0;
  p->abReserved1897 = 0;
  memset(p->abReserved3598, 0, sizeof(p->abReserved3598));
  memset(p->abReserved4129, 0, sizeof(p->abReserved4129));

  // Choices outside their lists fall back to the template's choice; amounts
  // are clamped to the range their dialog fields accept.
  if (p->iLevel < 1) p->iLevel = 1;
  if (p->iSCMode > kLastCaptureMode) p->iSCMode = 0;
  if (p->iICMode > kLastColorClass && p->iICMode != kKeepColorClass) p->iICMode = kKeepColorClass;
  if (p->iICNumRCol > kColorPairs) p->iICNumRCol = kColorPairs;
  if (p->iTxtOvlRPos < 0 || p->iTxtOvlRPos > kLastOverlayPosition)
    p->iTxtOvlRPos = kOverlayBottomRight;
  if (p->iTxtOvlAlign < 0 || p->iTxtOvlAlign > kLastOverlayAlign)
    p->iTxtOvlAlign = kOverlayAlignCentre;
  p->iTxtOvlFrame = ClampStored(kOverlayFrameRange, p->iTxtOvlFrame);
  for (int8_t* adjust : {&p->iSTChangeB, &p->iSTChangeC})
    *adjust = static_cast<int8_t>(ClampStored(kScanAdjustRange, *adjust));
  for (int8_t* adjust : {&p->iIBBrightness, &p->iIBContrast, &p->iIBGamma, &p->iIBSaturation,
                         &p->iIBHue})
    *adjust = static_cast<int8_t>(ClampStored(kColorAdjustRange, *adjust));
  SanitizeProfileNumbers(p);
}

void SanitizeStiEvents(StiEvent* events) {
  for (int i = 0; i < kStiEventCount; ++i) {
    Terminate(events[i].twainds);
    Terminate(events[i].event);
    Terminate(events[i].guid);
    Terminate(events[i].profile);
  }
}

int32_t SanitizeProfileIndex(int32_t index) { return index < 0 ? 0 : index; }
