#pragma once

#include <cstdint>

namespace shell {

// Timer1: a tick every period from the moment it starts. The pump asks it at
// every turn whether a tick is due, every few microseconds, and at least every
// frame while it sleeps: a tick seen more than a quarter of a second late
// means the process could not run (stopped, suspended with the machine, or a
// machine too busy to let it). The ticks missed then come as one, and the
// grid starts again from that moment, so the next scene has a whole period
// instead of what is left of one. A tick that comes early (a dark scene given
// up with --skip-dark) restarts the grid too.
class ShowTimer {
 public:
  // Later than this, a tick restarts the grid.
  static constexpr int64_t kLongestLateness = 250'000'000;

  explicit ShowTimer(int64_t period) : period_(period > 0 ? period : 1) {}

  void Start(int64_t now) { deadline_ = now + period_; }
  // A tick came at `now` off the grid: the grid restarts there, so the next
  // scene has a whole period.
  void Restart(int64_t now) { Start(now); }
  int64_t Deadline() const { return deadline_; }
  // The time stood still for `nanos` (the show paused): the next tick comes
  // that much later.
  void Postpone(int64_t nanos) { deadline_ += nanos; }

  // True once when a tick is due at `now`, with how late it comes. A tick
  // up to kLongestLateness late keeps the grid; later ones restart it at
  // `now`.
  bool TickDue(int64_t now, int64_t& lateness) {
    if (now < deadline_) return false;
    lateness = now - deadline_;
    // Even a grid kept never puts the next tick in the past.
    const int64_t on_grid = deadline_ + period_;
    deadline_ = lateness <= kLongestLateness && on_grid > now ? on_grid : now + period_;
    return true;
  }

 private:
  int64_t period_;
  int64_t deadline_ = 0;
};

}  // namespace shell
