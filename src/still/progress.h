#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace still {

// A line on a terminal, written over once a second while a long run draws:
// the points so far, of how many, and the time left at the pace so far.
class Progress {
 public:
  Progress(std::FILE* terminal, int64_t points);
  ~Progress();  // the line erased
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // `done` points drawn.
  void At(int64_t done);

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* terminal_;
  int64_t points_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point next_ = start_ + std::chrono::seconds(1);
  bool shown_ = false;
};

}  // namespace still
