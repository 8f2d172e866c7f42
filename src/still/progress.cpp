/*
 * Calls to At print only once the clock reaches the next due time, and the destructor erases the
 * line only if one was printed.
 */
#include "progress.h"

#include <cinttypes>

namespace still {

Progress::Progress(std::FILE* terminal, int64_t points) : terminal_(terminal), points_(points) {}

Progress::~Progress() {
  if (!shown_) return;
  std::fputs("\r\x1b[K", terminal_);
  std::fflush(terminal_);
}

void Progress::At(int64_t done) {
  const Clock::time_point now = Clock::now();
  // With no points done there is no pace to divide by.
  if (now < next_ || done <= 0) return;
  next_ = now + std::chrono::seconds(1);
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // 1000 of 4000 points in 10 s give 10 / 1000 * 3000 = 30 s left.
  const double left = seconds / static_cast<double>(done) * static_cast<double>(points_ - done);
  std::fprintf(terminal_, "\r\x1b[Kattractor-still: %" PRId64 " of %" PRId64 " points, %.0f s left",
               done, points_, left);
  std::fflush(terminal_);
  shown_ = true;
}

}  // namespace still
