/*
 * Defines the program's global settings records and fills them with defaults when the program
 * starts. A file-scope object calls ResetProgramRecords with the default screen DPI. That builds
 * the options and the profile template, copies the template into the system and current profiles,
 * sets the current index to 0, zeroes the STI events and mirrors the drawing settings into the
 * draw bar values. CopyOptionsToDrawBar and CopyDrawBarToOptions move the palette, brush size,
 * colours and background fill between the options and the draw bar, one direction each.
 */
#include "app/records/program_records.h"

#include <cstring>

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

// Sixteen colours, each turned into ARGB with an alpha of 255 in InitDefaultOptions.
const COLORREF kDefaultPalette[kPaletteColors] = {
    RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 0),
    RGB(0, 0, 255),     RGB(0, 0, 128),     RGB(0, 255, 255),   RGB(0, 128, 128),
    RGB(0, 255, 0),     RGB(0, 128, 0),     RGB(255, 255, 0),   RGB(128, 128, 0),
    RGB(255, 0, 0),     RGB(128, 0, 0),     RGB(255, 0, 255),   RGB(128, 0, 128),
};

constexpr uint8_t kTemplateJpegQuality = 75;

template <size_t N>
void CopyText(char (&buffer)[N], const char* text) {
  // strncpy fills the rest of the buffer with zeros, and the last byte is set by hand because a
  // text of N - 1 or more characters leaves no terminator.
  strncpy(buffer, text, N - 1);
  buffer[N - 1] = '\0';
}

// A 12-point "Arial" for the given height; every other field 0.
LogFontRecord ArialFont(int32_t height) {
  // The height is the caller's; weight 400 is normal weight.
  LogFontRecord font = {};
  font.lfHeight = height;
  font.lfWeight = 400;
  CopyText(font.lfFaceName, "Arial");
  return font;
}

struct DefaultRecords {
  // Defined after the globals, so they are constructed before this constructor fills them during
  // static initialisation.
  DefaultRecords() { ResetProgramRecords(kDefaultScreenDpi); }
} gDefaultRecords;

}  // namespace

void ResetProgramRecords(int dpi) {
  InitDefaultOptions(&gOptions, dpi);
  InitProfileTemplate(&gProfileTemplate, dpi);
  // The template must be built before the system and current profiles copy it, and the options
  // before the draw bar mirrors them.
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
  // Divided by 96, not 72: at 96 DPI -(1152 / 96) = -12, at 144 DPI -(1728 / 96) = -18.
  p->lfHeadFont = ArialFont(-(12 * dpi / 96));
  CopyText(p->szTxtOvlBuffer, "%T, %D");
  // Copies the header font just set, so it must follow that line.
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
  // The foreground is forced opaque on the bar while the background keeps its alpha;
  // CopyDrawBarToOptions writes both back unchanged.
  bar->cFore = options.cFore | 0xFF000000u;
  bar->cBack = options.cBack;
  // Any nonzero iBackFill reads as opaque, and CopyDrawBarToOptions writes it back as 0 or 1.
  bar->bBackOpaque = options.iBackFill != 0;
}

void CopyDrawBarToOptions(const DrawBarValues& bar, OptionsRecord* options) {
  memcpy(options->cPalette, bar.acPalette, sizeof(options->cPalette));
  options->iBrushSize = bar.iBrushSize;
  options->cFore = bar.cFore;
  options->cBack = bar.cBack;
  options->iBackFill = bar.bBackOpaque ? 1 : 0;
}

// `events` must hold kStiEventCount entries.
void InitStiEvents(StiEvent* events) { memset(events, 0, sizeof(StiEvent) * kStiEventCount); }
