/*
 * Boils the running totals down to one stderr line, measured from the time given at the start.
 */
#include "sdl_show_stats.h"

#include <cstdio>
#include <cstdlib>

namespace shell {

void ShowStats::Start(int64_t now) { started_ = now; }

void ShowStats::PrintIfAsked(int64_t now) const {
  // Only the variable's presence counts: set to an empty string it still prints.
  if (std::getenv("ATTRACTOR_SHOW_STATS") == nullptr) return;
  // Both times must be nanoseconds of the same clock.
  const double seconds = static_cast<double>(now - started_) * 1e-9;
  // Nanoseconds to microseconds: 3 spans totalling 6000 ns give 2.0; no spans give 0, not a
  // division by zero.
  const auto mean_us = [](const Spans& s) {
    return s.count == 0 ? 0.0 : static_cast<double>(s.total) / static_cast<double>(s.count) * 1e-3;
  };
  // The casts match %lld whatever type int64_t is.
  std::fprintf(stderr,
               "attractor-show: %lld points in %.2f s (%.1f M points/s); %lld frames presented, "
               "%.0f us mean, %.0f us longest; %lld polls, %.1f us mean, %.0f us longest; %lld "
               "ticks, %.1f us late at most; frames through the %s\n",
               static_cast<long long>(pumps_), seconds,
               seconds > 0 ? static_cast<double>(pumps_) / seconds * 1e-6 : 0.0,
               static_cast<long long>(presents_.count), mean_us(presents_),
               static_cast<double>(presents_.longest) * 1e-3, static_cast<long long>(polls_.count),
               mean_us(polls_), static_cast<double>(polls_.longest) * 1e-3,
               static_cast<long long>(ticks_.count), static_cast<double>(ticks_.longest) * 1e-3,
               present_path_);
}

}  // namespace shell
