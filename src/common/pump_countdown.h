#pragma once

#include <cstdint>

namespace common {

// Pumps between two turns of the show's host (two reads of the clock): at
// tens of millions of points a second this is a few microseconds, so a tick
// is acted on well within a millisecond. The benchmarks count down the same.
inline constexpr int32_t kPumpsPerClockRead = 256;

}  // namespace common
