#pragma once
// Where an image lands on a printed page: the margins raised to what the
// printer can reach, the printable rectangle less the header and footer
// bands, the image's size by the size mode, and its corner by its cell of
// the 3 x 3 grid; and which cell each image of a collected page takes. The
// arithmetic is in device pixels, in floating point; results are truncated
// to whole pixels only at the end.
#include <cstdint>

// The printer's page as GetDeviceCaps reports it.
struct PrinterMetrics {
  int32_t horzRes, vertRes;        // printable area
  int32_t dpiX, dpiY;
  int32_t physWidth, physHeight;   // the whole sheet
  int32_t offsetX, offsetY;        // the unprintable left and top border
};

// The cells of the grid: bit i is cell i, row by row from the top left.
enum : uint16_t {
  kPrintTopLeft = 1, kPrintTopCentre = 2, kPrintTopRight = 4,
  kPrintMiddleLeft = 8, kPrintCentre = 16, kPrintMiddleRight = 32,
  kPrintBottomLeft = 64, kPrintBottomCentre = 128, kPrintBottomRight = 256,
};
constexpr int32_t kPrintPageComplete = 9;  // the image being printed fills the page

// iDPZoomMode.
enum : uint8_t { kPrintZoom = 0, kPrintMax = 1, kPrintExact = 2, kPrintFitPage = 3 };

struct PrintLayoutInput {
  PrinterMetrics device;
  float marginCm[4];                // left, top, right, bottom
  int32_t imageWidth, imageHeight;  // the selection, in pixels
  int32_t imageDpiX, imageDpiY;     // the image's own resolution; 0: not known
  int32_t screenDpi;                // the resolution of an image without one
  int32_t zoomPercent;
  uint8_t sizeMode;
  float zoomWidthCm, zoomHeightCm;  // 0: not given
  uint8_t noClip;                   // reduce what would be cut at the edge
  int32_t headerLine, footerLine;   // line heights of the bands; 0: no band
  // A collected page's bands, drawn by the image that opened it: the area
  // starts no higher than bandsTop and ends no lower than bandsBottom (0:
  // no band on that side).
  int32_t bandsTop, bandsBottom;
  uint16_t position;                // one cell flag
};

struct PrintBox {
  int32_t left, top, right, bottom;
};

struct PrintLayout {
  float marginCm[4];        // the margins as the profile keeps them
  uint8_t marginRaised[4];  // 1: raised to the border, to be stored back
  PrintBox header, footer;  // the text bands (empty without one)
  PrintBox clip;            // the printable rectangle left for the image
  PrintBox image;           // where the image is stretched to
};

PrintLayout LayoutPrintedImage(const PrintLayoutInput& in);

// Constant mode's cell: the lowest of the nine flags set in the word, the
// top left when none is (the options store single flags, older records may
// hold anything).
uint16_t ConstantPrintPosition(uint16_t word);

// The cell of a collected image: the first cell of the mask from `position`
// (the print position, 0-8) on, and the print position after it; the top
// right and a complete page when the mask has none left. The page is also
// complete when no cell of the mask follows.
struct PrintPositionStep {
  uint16_t flag;
  int32_t next;
};
PrintPositionStep NextCollectPosition(uint16_t mask, int32_t position);

// height x numerator / denominator rounded as the system's MulDiv does; the
// height itself when the denominator is 0.
int32_t ScaleFontHeight(int32_t height, int32_t numerator, int32_t denominator);
