/*
 * Lays out one printed image in device pixels. RaiseMargins turns the profile's centimetre margins
 * into pixels, raised to the border the printer cannot reach, and Printable makes them a rectangle
 * in the device context's coordinates. LayoutPrintedImage then takes off the header and footer
 * bands and any bands left by an earlier image of the page, sizes the image from its resolution,
 * zoom and size mode, and places it by its cell flag. ConstantPrintPosition and
 * NextCollectPosition choose cells.
 */
#include "app/printing/print_layout.h"

namespace {

constexpr double kCmPerInch = 2.54;
// The nine low bits, one for each cell flag from kPrintTopLeft to kPrintBottomRight.
constexpr uint16_t kAllCells = 0x1FF;

struct Area {
  double x, y, width, height;
};

// 2.54 cm at 300 dpi is 300 pixels.
double CmToPixels(float cm, int32_t dpi) { return double(cm) * dpi / kCmPerInch; }

PrintBox Box(double left, double top, double right, double bottom) {
  return {int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
}

// The margins in pixels, each raised to the border the printer cannot
// reach on its side; a raised one goes back into the profile in centimetres.
void RaiseMargins(const PrintLayoutInput& in, PrintLayout* out, double pixels[4]) {
  const PrinterMetrics& d = in.device;
  const int32_t dpi[4] = {d.dpiX, d.dpiY, d.dpiX, d.dpiY};
  // The right border is what the sheet has beyond the printable width and the left offset: a 5100
  // pixel sheet, 4800 printable, offset 150, leaves 150.
  const double border[4] = {double(d.offsetX), double(d.offsetY),
                            double(d.physWidth - d.horzRes - d.offsetX),
                            double(d.physHeight - d.vertRes - d.offsetY)};
  for (int i = 0; i < 4; ++i) {
    pixels[i] = CmToPixels(in.marginCm[i], dpi[i]);
    out->marginCm[i] = in.marginCm[i];
    out->marginRaised[i] = 0;
    // At 600 dpi a 0.5 cm margin is about 118 pixels; against a 150 pixel border it becomes 150
    // and is stored back as 150 x 2.54 / 600 = 0.635 cm.
    if (pixels[i] < border[i]) {
      pixels[i] = border[i];
      out->marginCm[i] = dpi[i] > 0 ? float(border[i] * kCmPerInch / dpi[i]) : 0.0f;
      out->marginRaised[i] = 1;
    }
  }
}

// The printable rectangle in the device context's coordinates, whose origin
// is the printable corner of the sheet.
Area Printable(const PrinterMetrics& d, const double margin[4]) {
  Area a;
  // Margins count from the sheet's edge but the origin is the printable corner: a 150 pixel margin
  // with a 100 pixel offset starts at x = 50.
  a.x = margin[0] - d.offsetX;
  a.y = margin[1] - d.offsetY;
  a.width = d.horzRes - a.x - (margin[2] - (d.physWidth - d.horzRes - d.offsetX));
  a.height = d.vertRes - a.y - (margin[3] - (d.physHeight - d.vertRes - d.offsetY));
  // Margins wider than the sheet leave nothing, never a mirrored area.
  if (a.width < 0) a.width = 0;
  if (a.height < 0) a.height = 0;
  return a;
}

void ScaleToWidth(double target, double* w, double* h) {
  if (*w > 0) *h *= target / *w;
  *w = target;
}

void ScaleToHeight(double target, double* w, double* h) {
  if (*h > 0) *w *= target / *h;
  *h = target;
}

void ApplySizeMode(const PrintLayoutInput& in, const Area& area, double* w, double* h) {
  const double zw = CmToPixels(in.zoomWidthCm, in.device.dpiX);
  const double zh = CmToPixels(in.zoomHeightCm, in.device.dpiY);
  const bool hasWidth = in.zoomWidthCm > 0, hasHeight = in.zoomHeightCm > 0;
  switch (in.sizeMode) {
    case kPrintMax:
      // Max only shrinks: 3000 x 2000 with a 1500 pixel width limit becomes 1500 x 1000.
      if (hasWidth && *w > zw) ScaleToWidth(zw, w, h);
      if (hasHeight && *h > zh) ScaleToHeight(zh, w, h);
      break;
    case kPrintExact:
      if (hasWidth && hasHeight) {
        *w = zw;
        *h = zh;
      } else if (hasWidth) {
        ScaleToWidth(zw, w, h);
      } else if (hasHeight) {
        ScaleToHeight(zh, w, h);
      }
      break;
    case kPrintFitPage: ScaleToWidth(area.width, w, h); break;
    default: break;
  }
  // Fit page fills the width first, and this step shrinks the image back if its height overflows;
  // noClip reduces the other modes the same way.
  if (in.noClip || in.sizeMode == kPrintFitPage) {
    if (*w > area.width) ScaleToWidth(area.width, w, h);
    if (*h > area.height) ScaleToHeight(area.height, w, h);
  }
}

}  // namespace

PrintLayout LayoutPrintedImage(const PrintLayoutInput& in) {
  PrintLayout out = {};
  double margin[4];
  RaiseMargins(in, &out, margin);
  Area area = Printable(in.device, margin);

  if (in.headerLine > 0) {
    out.header = Box(area.x, area.y, area.x + area.width, area.y + in.headerLine);
    // Each band takes two lines from the area: its text line and one free line between it and the
    // image.
    area.y += 2.0 * in.headerLine;
    area.height -= 2.0 * in.headerLine;
  }
  if (in.footerLine > 0) {
    out.footer = Box(area.x, area.y + area.height - in.footerLine, area.x + area.width,
                     area.y + area.height);
    area.height -= 2.0 * in.footerLine;
  }
  // A later image of a collected page keeps below the header the opening image drew; 0 never
  // passes this test, as area.y is not negative.
  if (in.bandsTop > area.y) {
    area.height -= in.bandsTop - area.y;
    area.y = in.bandsTop;
  }
  if (in.bandsBottom > 0 && area.y + area.height > in.bandsBottom)
    area.height = in.bandsBottom - area.y;
  if (area.height < 0) area.height = 0;

  // An image that knows its resolution on one axis only has it on both.
  const int32_t fallback = in.screenDpi > 0 ? in.screenDpi : 96;
  const int32_t dpiX = in.imageDpiX > 0 ? in.imageDpiX : (in.imageDpiY > 0 ? in.imageDpiY : fallback);
  const int32_t dpiY = in.imageDpiY > 0 ? in.imageDpiY : dpiX;
  const double zoom = in.zoomPercent / 100.0;
  // 1000 pixels at 300 dpi on a 600 dpi printer at 100 percent become 2000 device pixels.
  double w = double(in.imageWidth) * in.device.dpiX / dpiX * zoom;
  double h = double(in.imageHeight) * in.device.dpiY / dpiY * zoom;
  ApplySizeMode(in, area, &w, &h);

  const uint16_t p = in.position;
  double x = area.x, y = area.y;
  // An image larger than the area gets a negative shift and reaches past the clip box.
  if (p & (kPrintTopCentre | kPrintCentre | kPrintBottomCentre)) x += (area.width - w) * 0.5;
  if (p & (kPrintTopRight | kPrintMiddleRight | kPrintBottomRight)) x += area.width - w;
  if (p & (kPrintMiddleLeft | kPrintCentre | kPrintMiddleRight)) y += (area.height - h) * 0.5;
  if (p & (kPrintBottomLeft | kPrintBottomCentre | kPrintBottomRight)) y += area.height - h;

  out.clip = Box(area.x, area.y, area.x + area.width, area.y + area.height);
  const int32_t left = int32_t(x), top = int32_t(y);
  out.image = {left, top, left + int32_t(w), top + int32_t(h)};
  return out;
}

uint16_t ConstantPrintPosition(uint16_t word) {
  const uint16_t cells = word & kAllCells;
  // cells & -cells keeps the lowest set bit: 0x30 gives 0x10, the centre.
  return cells ? uint16_t(cells & -cells) : uint16_t(kPrintTopLeft);
}

PrintPositionStep NextCollectPosition(uint16_t mask, int32_t position) {
  PrintPositionStep step = {kPrintTopRight, kPrintPageComplete};
  // A negative position counts as 0. With mask 0x111 from position 1, cell 4 is taken (flag 16,
  // next 5) and, as cell 8 follows, next stays 5; from 5, cell 8 is taken and the page is
  // complete.
  for (int32_t i = position < 0 ? 0 : position; i < kPrintPageComplete; ++i) {
    if (mask & (1u << i)) {
      step = {uint16_t(1u << i), i + 1};
      break;
    }
  }
  bool more = false;
  for (int32_t i = step.next; i < kPrintPageComplete; ++i) more = more || (mask & (1u << i));
  if (!more) step.next = kPrintPageComplete;
  return step;
}

int32_t ScaleFontHeight(int32_t height, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return height;
  // The product is taken in 64 bits so that it cannot overflow.
  int64_t product = int64_t(height) * numerator;
  if (denominator < 0) {
    product = -product;
    denominator = -denominator;
  }
  const int64_t half = denominator / 2;
  // Halves round away from zero: 13 x 300 / 96 = 40.625 gives (3900 + 48) / 96 = 41, and -13 gives
  // -41.
  return int32_t(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}
