#pragma once

#include <cstdint>

namespace common {

// Pumps between two turns of the show's host (two reads of the clock): at
// tens of millions of points a second this is tens of microseconds (about
// 90 at the slowest scene's rate), so a tick is acted on well within a
// millisecond, and the turns cost the unpaced show about 1 % of its time.
// The benchmarks count down the same.
inline constexpr int32_t kPumpsPerClockRead = 1024;

}  // namespace common
