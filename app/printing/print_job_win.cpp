// One print: the page is opened (or the open page of a collecting profile
// taken), the image laid out and stretched onto it, and the page ejected
// when it is complete. The work runs as an image operation; the profile
// and the image's changed flag are written afterwards by the thread that
// started it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "app/document/history.h"
#include "app/errors/operation_errors.h"
#include "app/host/main_window_host.h"
#include "app/operations/operation_launch.h"
#include "app/operations/operation_runner.h"
#include "app/printing/print_layout.h"
#include "app/printing/print_spooler_win.h"
#include "app/printing/printing_win.h"
#include "app/records/program_records.h"
#include "app/templates/text_template.h"
#include "app/texts/program_texts.h"
#include "framework/app/app_win.h"

HDC ghPrintDC = nullptr;
int32_t giPrintPosition = 0;
PrintSpoolerApi gPrintSpooler = {CreateDCA, StartDocA, StartPage, EndPage, EndDoc, AbortDoc,
                                 DeleteDC};

namespace {

constexpr int kTemplateChars = 1040;
constexpr uint8_t kCollectMode = 1;
constexpr OperationError kPrinterAccess = OperationCode(OpPrint, ErrPrinterAccess);

static_assert(sizeof(LOGFONTA) == sizeof(LogFontRecord), "the profile keeps a LOGFONTA");

// What the open job was opened for: an image for another printer or another
// orientation needs a job of its own. The bands are the page's, drawn by the
// image that opened it: every later image keeps out of them, whatever its
// own profile says about a header.
struct OpenJob {
  int32_t printer;
  int16_t orientation;
  int32_t bandsTop, bandsBottom;  // the image area's limits the bands leave; 0: no band
};
OpenJob gOpenJob = {-1, 0, 0, 0};

typedef char BandTexts[kHeaderTexts][kTemplateChars];

struct PrintJob {
  const ProfileRecord* profile;
  const CImage* image;
  int32_t printer;
  int16_t orientation;
  bool opensPage;            // the page opens with this image: its bands are drawn
  bool header, footer;       // the opening profile's bands with text
  BandTexts headerTexts, footerTexts;
  int32_t screenDpi;
  bool cancelled = false;
  bool laidOut = false;
  PrintLayout layout = {};
};

void ShowStep(int step) {
  if (gMainWindowHost.pfnShowProgress) gMainWindowHost.pfnShowProgress(step, 4);
}

bool AnyText(const char texts[kHeaderTexts][kHeaderTextChars]) {
  for (int i = 0; i < kHeaderTexts; ++i)
    if (texts[i][0]) return true;
  return false;
}

void Expand(const char texts[kHeaderTexts][kHeaderTextChars], BandTexts out) {
  for (int i = 0; i < kHeaderTexts; ++i) {
    char text[kHeaderTextChars + 1];
    snprintf(text, sizeof(text), "%.*s", kHeaderTextChars, texts[i]);
    ExpandTemplate(text, out[i], kTemplateChars, 0);
  }
}

void ForgetJob() {
  ghPrintDC = nullptr;
  giPrintPosition = 0;
  gOpenJob = {-1, 0, 0, 0};
}

// A start the spooler refused: whatever was begun is given back. The
// user's cancel of the start is no failure and is not reported.
OperationError Abandon(PrintJob* job, HDC dc, bool docStarted) {
  const DWORD error = GetLastError();
  if (docStarted) gPrintSpooler.pfnAbortDoc(dc);
  gPrintSpooler.pfnDeleteDC(dc);
  ForgetJob();
  if (error != ERROR_CANCELLED) return kPrinterAccess;
  job->cancelled = true;
  return 0;
}

OperationError OpenPage(PrintJob* job) {
  if (!GetPrinterDevMode(nullptr, job->printer)) return kPrinterAccess;
  PrinterEntry& printer = gaPrinters[job->printer];
  DEVMODEA* mode = static_cast<DEVMODEA*>(printer.pDevMode);
  mode->dmCopies = job->profile->iDPCopies;
  mode->dmOrientation = job->orientation;
  mode->dmFields |= DM_COPIES | DM_ORIENTATION;
  HDC dc = gPrintSpooler.pfnCreateDCA("WINSPOOL", printer.szName, nullptr, mode);
  if (!dc) return kPrinterAccess;
  ShowStep(0);
  if (!(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB)) {
    gPrintSpooler.pfnDeleteDC(dc);
    ForgetJob();
    return OperationCode(OpPrint, ErrNoBitmapPrinting);
  }
  DOCINFOA info = {};
  info.cbSize = sizeof(info);
  info.lpszDocName = gStringTable.GetText(kProductNameText, 0);
  if (gPrintSpooler.pfnStartDocA(dc, &info) <= 0) return Abandon(job, dc, false);
  if (gPrintSpooler.pfnStartPage(dc) <= 0) return Abandon(job, dc, true);
  ghPrintDC = dc;
  gOpenJob = {job->printer, job->orientation, 0, 0};
  return 0;
}

PrinterMetrics MetricsOf(HDC dc) {
  return {GetDeviceCaps(dc, HORZRES),        GetDeviceCaps(dc, VERTRES),
          GetDeviceCaps(dc, LOGPIXELSX),     GetDeviceCaps(dc, LOGPIXELSY),
          GetDeviceCaps(dc, PHYSICALWIDTH),  GetDeviceCaps(dc, PHYSICALHEIGHT),
          GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY)};
}

void DrawBand(HDC dc, const PrintBox& box, const BandTexts texts) {
  static const UINT kAlign[kHeaderTexts] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (int i = 0; i < kHeaderTexts; ++i) {
    RECT band = {box.left, box.top, box.right, box.bottom};
    if (texts[i][0])
      DrawTextA(dc, texts[i], -1, &band, DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS | kAlign[i]);
  }
}

// The header and footer font at the printer's resolution; its line height
// is the height of "Ag".
class CBandFont {
 public:
  CBandFont(HDC dc, const ProfileRecord& profile, int32_t screenDpi) : dc_(dc) {
    LOGFONTA font;
    memcpy(&font, &profile.lfHeadFont, sizeof(font));
    font.lfHeight = ScaleFontHeight(font.lfHeight, GetDeviceCaps(dc, LOGPIXELSY), screenDpi);
    font_ = CreateFontIndirectA(&font);
    if (!font_) return;
    old_ = SelectObject(dc, font_);
    SetTextColor(dc, profile.crHeadFont);
    SIZE size = {};
    if (GetTextExtentPoint32A(dc, "Ag", 2, &size)) lineHeight_ = size.cy;
  }
  ~CBandFont() {
    if (!font_) return;
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }
  CBandFont(const CBandFont&) = delete;
  CBandFont& operator=(const CBandFont&) = delete;
  int32_t LineHeight() const { return lineHeight_; }

 private:
  HDC dc_;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int32_t lineHeight_ = 0;
};

PrintLayoutInput LayoutInput(const PrintJob& job, HDC dc, uint16_t position) {
  const ProfileRecord& p = *job.profile;
  const RECT& s = job.image->rcSelection;
  PrintLayoutInput in = {};
  in.device = MetricsOf(dc);
  memcpy(in.marginCm, p.fDPMargin, sizeof(in.marginCm));
  in.imageWidth = s.right - s.left + 1;
  in.imageHeight = s.bottom - s.top + 1;
  in.imageDpiX = job.image->GetXDpi();
  in.imageDpiY = job.image->GetYDpi();
  in.screenDpi = job.screenDpi;
  in.zoomPercent = p.iDPZoom;
  in.sizeMode = p.iDPZoomMode;
  in.zoomWidthCm = p.fDPZoomWidth;
  in.zoomHeightCm = p.fDPZoomHeight;
  in.noClip = p.iDPNoClip;
  in.position = position;
  return in;
}

// Stretches the selection onto the page, inside the printable rectangle.
OperationError DrawImage(HDC dc, const CImage& image, const PrintLayout& layout) {
  const PrintBox& c = layout.clip;
  HRGN region = CreateRectRgn(c.left, c.top, c.right, c.bottom);
  SelectClipRgn(dc, region);
  HPALETTE palette = image.CreateHPalette();
  HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  ShowStep(2);
  SetStretchBltMode(dc, COLORONCOLOR);
  const RECT& s = image.rcSelection;
  const PrintBox& d = layout.image;
  const int lines = StretchDIBits(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left,
                                  image.GetHeight() - 1 - s.bottom, s.right - s.left + 1,
                                  s.bottom - s.top + 1, image.GetBits(),
                                  reinterpret_cast<const BITMAPINFO*>(image.GetDib()),
                                  DIB_RGB_COLORS, SRCCOPY);
  ShowStep(3);
  SelectClipRgn(dc, nullptr);
  if (region) DeleteObject(region);
  if (palette) {
    SelectPalette(dc, oldPalette, FALSE);
    DeleteObject(palette);
  }
  return lines == 0 || lines == int(GDI_ERROR) ? OperationCode(OpPrint, ErrNoMemory) : 0;
}

OperationError PrintOnPage(PrintJob* job) {
  const ProfileRecord& p = *job->profile;
  HDC dc = ghPrintDC;
  uint16_t position;
  if (p.iDPPosMode == kCollectMode) {
    const PrintPositionStep step = NextCollectPosition(p.iDPPrtPos[1], giPrintPosition);
    position = step.flag;
    giPrintPosition = step.next;
  } else {
    position = ConstantPrintPosition(p.iDPPrtPos[0]);
    giPrintPosition = kPrintPageComplete;
  }
  PrintLayoutInput in = LayoutInput(*job, dc, position);
  std::unique_ptr<CBandFont> font;
  if (job->opensPage && (job->header || job->footer)) {
    font.reset(new (std::nothrow) CBandFont(dc, p, job->screenDpi));
    const int32_t line = font ? font->LineHeight() : 0;
    in.headerLine = job->header ? line : 0;
    in.footerLine = job->footer ? line : 0;
  } else if (!job->opensPage) {
    in.bandsTop = gOpenJob.bandsTop;
    in.bandsBottom = gOpenJob.bandsBottom;
  }
  job->layout = LayoutPrintedImage(in);
  job->laidOut = true;
  // A collected page shows its header and footer once, from the image that
  // opened it; the page keeps their rows for every later image.
  if (in.headerLine) DrawBand(dc, job->layout.header, job->headerTexts);
  if (in.footerLine) DrawBand(dc, job->layout.footer, job->footerTexts);
  if (job->opensPage) {
    gOpenJob.bandsTop = in.headerLine ? job->layout.clip.top : 0;
    gOpenJob.bandsBottom = in.footerLine ? job->layout.clip.bottom : 0;
  }
  font.reset();
  return DrawImage(dc, *job->image, job->layout);
}

OperationError PrintWorker(void* argument) {
  PrintJob* job = static_cast<PrintJob*>(argument);
  ShowStep(1);
  if (!ghPrintDC) {
    if (OperationError opened = OpenPage(job)) return opened;
    if (job->cancelled) return 0;
  }
  OperationError result = PrintOnPage(job);
  if (giPrintPosition >= kPrintPageComplete) {
    const OperationError ended = EndPrintJob();
    if (result == 0) result = ended;
  }
  return result;
}

int32_t ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int32_t dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

OperationError EndPrintJob() {
  HDC dc = ghPrintDC;
  if (!dc) {
    ForgetJob();
    return 0;
  }
  const bool pageEnded = gPrintSpooler.pfnEndPage(dc) > 0;
  // A page that could not end takes its document with it.
  const bool docEnded =
      (pageEnded ? gPrintSpooler.pfnEndDoc(dc) : gPrintSpooler.pfnAbortDoc(dc)) > 0;
  gPrintSpooler.pfnDeleteDC(dc);
  ForgetJob();
  return pageEnded && docEnded ? 0 : kPrinterAccess;
}

OperationError PrintImage(ProfileRecord* profile) {
  CImage* image = GetHistoryImage(giCurrentImage);
  if (!IsHistoryIndexValid(giCurrentImage) || !image) return OperationCode(OpPrint, ErrNoImage);
  // An empty printer is the default one, as the first start's settings have it.
  const int32_t printer = FindPrinter(profile->szDPPrinter[0] ? profile->szDPPrinter
                                                              : gszDefaultPrinter);
  if (printer < 0) return OperationCode(OpPrint, ErrNoPrinter);

  std::unique_ptr<PrintJob> job(new (std::nothrow) PrintJob);
  if (!job) return OperationCode(OpPrint, ErrNoMemory);
  job->profile = profile;
  job->image = image;
  job->printer = printer;
  // Automatic orientation follows the whole image, whatever is selected.
  job->orientation = profile->iDPOrientation
                         ? profile->iDPOrientation
                         : int16_t(image->GetHeight() > image->GetWidth() ? DMORIENT_PORTRAIT
                                                                           : DMORIENT_LANDSCAPE);
  const bool collect = profile->iDPPosMode == kCollectMode;
  if (giPrintPosition != 0 &&
      (!collect || gOpenJob.printer != printer || gOpenJob.orientation != job->orientation)) {
    // The open page belongs to another printer or orientation: it is
    // printed as it is, and this image starts a page of its own. A page the
    // spooler lost there failed for the profile that collected it: it is
    // told now, and this image still goes to its own printer.
    ReportOperationError(EndPrintJob());
  }
  job->opensPage = giPrintPosition == 0;
  job->header = profile->iDPHeader && AnyText(profile->szDPHeader);
  job->footer = profile->iDPFooter && AnyText(profile->szDPFooter);
  if (job->opensPage && job->header) Expand(profile->szDPHeader, job->headerTexts);
  if (job->opensPage && job->footer) Expand(profile->szDPFooter, job->footerTexts);
  job->screenDpi = ScreenDpi();

  OperationError result;
  {
    BusyDisplay busy("Printing:");
    result = RunImageOperation(PrintWorker, job.get());
  }
  if (job->laidOut) {
    for (int i = 0; i < 4; ++i)
      if (job->layout.marginRaised[i]) profile->fDPMargin[i] = job->layout.marginCm[i];
  }
  if (result == 0 && !job->cancelled) gbImageChanged = 0;
  return result;
}
