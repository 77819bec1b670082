#include "app/options/options_units.h"

#include <cmath>

namespace {

// 8.5 x 2.54 x 100 is 2158.9999999999995 in double: a little slack before
// the floor, far below 0.01 cm, gives the hundredth the user meant.
constexpr double kHundredthSlack = 1e-6;
constexpr double kSameSize = 0.03;

}  // namespace

const ScanPageSize kScanPageSizeTable[kScanPageSizes] = {
    {"Custom", 21.0, 29.7},      {"A4", 21.0, 29.7},      {"A5", 14.8, 21.0},
    {"Executive", 18.41, 26.67}, {"Legal", 21.59, 35.56}, {"Letter", 21.59, 27.94},
};

double RoundDownToHundredth(double cm) { return std::floor(cm * 100.0 + kHundredthSlack) / 100.0; }

int FindScanPageSize(double widthCm, double heightCm) {
  for (int i = kCustomScanSize + 1; i < kScanPageSizes; ++i) {
    const ScanPageSize& size = kScanPageSizeTable[i];
    if (std::fabs(size.width - widthCm) <= kSameSize &&
        std::fabs(size.height - heightCm) <= kSameSize)
      return i;
  }
  return kCustomScanSize;
}

int DefaultScanPageSize(int units) { return units == 1 ? kLetterScanSize : kA4ScanSize; }
