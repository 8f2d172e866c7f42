#pragma once

#include <chrono>
#include <cstdint>

namespace shell {

// Monotonic nanoseconds: integer arithmetic only, so reading the clock never
// touches the floating-point flags the engine's fault guard reads.
inline int64_t MonotonicNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

inline constexpr int64_t kNanosPerMilli = 1'000'000;

}  // namespace shell
