/*
 * Converts and bounds the records' numbers between what an options page shows and what a record
 * stores. Factor gives the multiplier for each unit kind. The stored bounds take the wider of the
 * centimetre and inch readings, so a clamp keeps anything that a page in either unit could have
 * written.
 */
#include "app/records/record_ranges.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

// The factor from the typed unit to the record's, for one interface unit.
double Factor(const RecordRange& range, bool inches) {
  switch (range.unit) {
    case RangeUnit::kLength:
      return inches ? kCmPerInch : 1.0;
    case RangeUnit::kSeconds:
      return kMillisecondsPerSecond;
    case RangeUnit::kPlain:
      break;
  }
  return 1.0;
}

}  // namespace

// Example: kMarginRange's low of -100 gives -100 in centimetres or -254 in inches, and min picks
// -254.
double StoredLow(const RecordRange& range) {
  return std::min(range.low * Factor(range, false), range.low * Factor(range, true));
}

double StoredHigh(const RecordRange& range) {
  return std::max(range.high * Factor(range, false), range.high * Factor(range, true));
}

bool InStoredRange(const RecordRange& range, double stored) {
  return stored >= StoredLow(range) && stored <= StoredHigh(range);
}

int32_t ClampStored(const RecordRange& range, int32_t stored) {
  const double low = StoredLow(range), high = StoredHigh(range);
  if (stored < low) return int32_t(low);
  if (stored > high) return int32_t(high);
  return stored;
}

float ClampStored(const RecordRange& range, float stored, float fallback) {
  // NaN fails every comparison and would pass the clamp unchanged, so it takes the fallback first.
  if (std::isnan(stored)) return fallback;
  const float low = float(StoredLow(range)), high = float(StoredHigh(range));
  return stored < low ? low : stored > high ? high : stored;
}

double StoredFromTyped(const RecordRange& range, double typed, int units) {
  const double stored = typed * Factor(range, units == 1);
  // Milliseconds are whole: 0.3 s is 300, not the 299 that truncation gives.
  return range.unit == RangeUnit::kSeconds ? std::round(stored) : stored;
}

// Unlike StoredFromTyped, this does no rounding: 300 ms shows as 0.3 s.
double TypedFromStored(const RecordRange& range, double stored, int units) {
  return stored / Factor(range, units == 1);
}

bool InTypedRange(const RecordRange& range, double typed) {
  return typed >= range.low && typed <= range.high;
}
