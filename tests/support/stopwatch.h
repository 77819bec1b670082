#pragma once
// Elapsed time for checks that a pause lasted at least so long. Wine's tick
// count is a copy its server refreshes now and then, and on a loaded machine
// it can lag by tens of milliseconds, so a 100 ms pause may read as 78; the
// steady clock reads the monotonic clock itself.
#include <chrono>

class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  void Restart() { start_ = std::chrono::steady_clock::now(); }
  unsigned long Ms() const {
    return static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start_)
                                          .count());
  }

 private:
  std::chrono::steady_clock::time_point start_;
};
