#pragma once
// Lengths of the options pages: the record keeps centimetres, the pages show
// the user's unit; the scan page's sizes, with the named paper sizes.
#include <cstddef>

// A scan size as stored: centimetres rounded down to 0.01, computed so that
// a typed 8.5 inch gives 21.59 and not the 21.58 that a plain floor of
// 8.5 x 2.54 gives.
double RoundDownToHundredth(double cm);

// The scan page's size list: "Custom", then the paper sizes (centimetres).
struct ScanPageSize {
  const char* pszName;
  double width;
  double height;
};
constexpr int kScanPageSizes = 6;
constexpr int kCustomScanSize = 0;
constexpr int kA4ScanSize = 1;
constexpr int kLetterScanSize = 5;
extern const ScanPageSize kScanPageSizeTable[kScanPageSizes];

// The paper size whose width and height are both within 0.03 cm, else
// kCustomScanSize.
int FindScanPageSize(double widthCm, double heightCm);
// The size a scan page starts from before it has one: A4, or Letter for
// inch units.
int DefaultScanPageSize(int units);
