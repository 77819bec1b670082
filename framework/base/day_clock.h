#pragma once
// Whole days of the stored records' clock: seconds since 1970-01-01 UTC.
// The update check and the configuration archive both keep the day of their
// last run, so that the next one falls due on a day boundary.
#include <cstdint>

constexpr int64_t kSecondsPerDay = 86400;

// `now` rounded down to the start of its day (UTC), also before 1970.
inline int64_t StartOfDay(int64_t now) {
  int64_t rest = now % kSecondsPerDay;
  if (rest < 0) rest += kSecondsPerDay;
  return now - rest;
}
