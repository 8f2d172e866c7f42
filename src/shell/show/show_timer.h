#pragma once

#include <cstdint>

namespace shell {

// Timer1: a tick every period from the moment it starts. The pump asks it at
// every turn whether a tick is due. Only a tick that came early (a dark scene
// given up with --skip-dark) restarts its grid.
class ShowTimer {
 public:
  explicit ShowTimer(int64_t period) : period_(period > 0 ? period : 1) {}

  void Start(int64_t now) { deadline_ = now + period_; }
  // A tick came at `now` off the grid: the grid restarts there, so the next
  // scene has a whole period.
  void Restart(int64_t now) { Start(now); }
  int64_t Deadline() const { return deadline_; }

  // True once when a tick is due at `now`, with how late it comes. Ticks
  // missed while the show was busy come as one, as a window timer's do; the
  // deadlines stay on the grid of periods from Start.
  bool TickDue(int64_t now, int64_t& lateness) {
    if (now < deadline_) return false;
    lateness = now - deadline_;
    deadline_ += ((now - deadline_) / period_ + 1) * period_;
    return true;
  }

 private:
  int64_t period_;
  int64_t deadline_ = 0;
};

}  // namespace shell
