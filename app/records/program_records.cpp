#include "app/records/program_records.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "app/records/record_ranges.h"
#include "framework/draw/color.h"

OptionsRecord gOptions;
ProfileRecord gProfileTemplate;
ProfileRecord gSysProfile;
ProfileRecord gCurrentProfile;
int32_t giCurrentProfile = 0;
StiEvent gaStiEvent[kStiEventCount];
DrawBarValues gDrawBarValues;

namespace {

// Print Screen runs the current profile, Alt + Print Screen shows the main
// window.
constexpr uint16_t kPrintScreen = 44;
constexpr uint16_t kAltPrintScreen = 0x100 | kPrintScreen;

const COLORREF kDefaultPalette[kPaletteColors] = {
    RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 0),
    RGB(0, 0, 255),     RGB(0, 0, 128),     RGB(0, 255, 255),   RGB(0, 128, 128),
    RGB(0, 255, 0),     RGB(0, 128, 0),     RGB(255, 255, 0),   RGB(128, 128, 0),
    RGB(255, 0, 0),     RGB(128, 0, 0),     RGB(255, 0, 255),   RGB(128, 0, 128),
};

constexpr float kDefaultMonitorWidth = 32.0f;
constexpr float kDefaultMonitorHeight = 24.0f;
constexpr uint8_t kDefaultMonitorRow = 3;
constexpr uint8_t kMonitorRows = 9;
constexpr int kMaxBrushSize = 128;
constexpr int kOverlayAlignCentre = 1;
// The template resizes to 100 % both ways, that is not at all.
constexpr float kTemplateResizeSide = 100.0f;
constexpr uint8_t kTemplateResizeUnit = 2;
constexpr uint8_t kTemplateJpegQuality = 75;

template <size_t N>
void CopyText(char (&buffer)[N], const char* text) {
  strncpy(buffer, text, N - 1);
  buffer[N - 1] = '\0';
}

// Ends the text inside its buffer and clears what follows it, so a record
// holds the same bytes whatever the buffer held before (a shorter name loaded
// over the template's leaves nothing of it behind).
template <size_t N>
void Terminate(char (&buffer)[N]) {
  size_t n = strnlen(buffer, N - 1);
  memset(buffer + n, 0, N - n);
}

// A 12-point "Arial" for the given height; every other field 0.
LogFontRecord ArialFont(int32_t height) {
  LogFontRecord font = {};
  font.lfHeight = height;
  font.lfWeight = 400;
  CopyText(font.lfFaceName, "Arial");
  return font;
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

struct DefaultRecords {
  DefaultRecords() { ResetProgramRecords(kDefaultScreenDpi); }
} gDefaultRecords;

}  // namespace

void ResetProgramRecords(int dpi) {
  InitDefaultOptions(&gOptions, dpi);
  InitProfileTemplate(&gProfileTemplate, dpi);
  gSysProfile = gProfileTemplate;
  gCurrentProfile = gProfileTemplate;
  giCurrentProfile = 0;
  InitStiEvents(gaStiEvent);
  CopyOptionsToDrawBar(gOptions, &gDrawBarValues);
}

void InitDefaultOptions(OptionsRecord* o, int dpi) {
  memset(o, 0, sizeof(*o));
  o->iConfirm = 1;
  o->iAutoZoom = 1;
  o->iUnits = kUnitsFromLocale;
  o->iTrayIcon = 1;
  o->iMonSize = kDefaultMonitorRow;
  o->fMonWidth = kDefaultMonitorWidth;
  o->fMonHeight = kDefaultMonitorHeight;
  o->iDelCBText = 1;
  o->iLaunchHL = 1;
  o->iDPInitNumber = kKeepPrintNumber;
  o->iSaveAsType = 7;
  o->iCaptureDelay = -1;
  o->iCaptureDelayTime = 500;
  o->iShowDrawBar = 1;
  o->cFore = 0xFF000000u;
  o->cBack = 0xFFFFFFFFu;
  o->iBrushSize = 4;
  // 12 points in pixels; multiplied first so the height is exact at every DPI.
  o->lfFont = ArialFont(-(12 * dpi / 72));
  for (int i = 0; i < kPaletteColors; ++i) o->cPalette[i] = ColorToArgb(kDefaultPalette[i], 255);
  o->iUndoBufMB = 200;
  o->iASTolerance = 16;
  o->hkHotkey[0].hotkey = kPrintScreen;
  o->hkHotkey[1].hotkey = kAltPrintScreen;
}

void InitProfileTemplate(ProfileRecord* p, int dpi) {
  memset(p, 0, sizeof(*p));
  CopyText(p->szName, "New Profile");
  p->iSubs = 1;
  p->iLevel = 1;
  p->iVersion = 4097;
  p->ulSteps = kTemplateSteps;
  p->iSCArea[2] = 639;
  p->iSCArea[3] = 479;
  p->iSCWidth = 100;
  p->iSCHeight = 100;
  p->iSCOSound = 1;
  p->iSCOShowDim = 1;
  p->iSCODelay = 1000;
  p->iSORemPath = 1;
  p->iSTODialog = 1;
  p->iSTODpi = 150;
  p->iSTOColor = 1;
  p->fSTOWidth = -1.0f;
  p->fSTOHeight = -1.0f;
  for (float& edge : p->fSTOFrame) edge = -1.0f;
  p->iICMode = kKeepColorClass;
  p->rgbICCol2[0] = {255, 255, 255, 0};
  p->fIGNewW = kTemplateResizeSide;
  p->fIGNewH = kTemplateResizeSide;
  p->iIGUnit = kTemplateResizeUnit;
  p->iDARemPath = 1;
  p->iDSType = 5;
  p->iGIFLzw = 1;
  p->iJPGQuality = kTemplateJpegQuality;
  p->iDPCopies = 1;
  p->iDPZoom = 100;
  p->iDPPrtPos[0] = 1;
  p->iDPPrtPos[1] = 1;
  p->iDPNoClip = 1;
  CopyText(p->szDSTarget, "<Ask for destination>");
  CopyText(p->szDSFname, "Brightwarden.bmp");
  p->iSCOHideSC = 1;
  p->lfHeadFont = ArialFont(-(12 * dpi / 96));
  CopyText(p->szTxtOvlBuffer, "%T, %D");
  p->lfTxtOvlFont = p->lfHeadFont;
  p->iTxtOvlXOff = -10;
  p->iTxtOvlYOff = -10;
  p->iTxtOvlRPos = kOverlayBottomRight;
  p->iTxtOvlAlign = kOverlayAlignCentre;
  p->crTxtOvlBgnd = 0x00FFFFFFu;
}

void CopyOptionsToDrawBar(const OptionsRecord& options, DrawBarValues* bar) {
  memcpy(bar->acPalette, options.cPalette, sizeof(bar->acPalette));
  bar->iBrushSize = options.iBrushSize;
  bar->cFore = options.cFore | 0xFF000000u;
  bar->cBack = options.cBack;
  bar->bBackOpaque = options.iBackFill != 0;
}

void CopyDrawBarToOptions(const DrawBarValues& bar, OptionsRecord* options) {
  memcpy(options->cPalette, bar.acPalette, sizeof(options->cPalette));
  options->iBrushSize = bar.iBrushSize;
  options->cFore = bar.cFore;
  options->cBack = bar.cBack;
  options->iBackFill = bar.bBackOpaque ? 1 : 0;
}

void InitStiEvents(StiEvent* events) { memset(events, 0, sizeof(StiEvent) * kStiEventCount); }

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
