#pragma once

// The shows on the monitors the show's own window does not cover: a copy of
// the program in each cover, with the show's own settings.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "show_copies.h"
#include "show_options.h"
#include "window_backend.h"

namespace shell {

// The environment variable that tells a copy which monitor it draws on (1
// and on; the primary's show is 0), named on its scene log's lines.
inline constexpr const char* kMonitorVariable = "ATTRACTOR_SHOW_MONITOR";

// The monitor this show draws on, as the show that started it as a copy
// says; 0, the primary, otherwise.
int MonitorOfThisShow();

// The options that give the copy on monitor `monitor` the show's `settings`
// (SettingsArguments), with --seed the seed plus the monitor's number. What
// a copy needs beyond them (the window it draws in, the output it covers,
// --idle on the layer shell) comes with its cover's arguments.
std::vector<std::string> CopyArguments(const ShowSettings& settings, int monitor);

// Whether a copy that ended by itself is started again: a few times a
// minute at most, so that one that keeps failing leaves its monitor black
// instead of starting without end.
class CopyRestarts {
 public:
  static constexpr int kMostInAMinute = 3;
  // True when a copy that ended at `now` (monotonic nanoseconds) is started
  // again: fewer than kMostInAMinute were in the minute before; counted.
  bool Allow(int64_t now);

 private:
  std::vector<int64_t> restarts_;
};

class MonitorShows {
 public:
  MonitorShows(std::string program, const ShowSettings& settings)
      : copies_(std::move(program)), settings_(settings) {}

  // Starts a copy in every cover of the backend's that has none yet (a
  // cover that came in the place of one gone gets one of its own), and ends
  // the copies of covers that have gone.
  void Follow(WindowBackend& backend);
  // The copies that ended by themselves (killed, failed) are started again,
  // as CopyRestarts allows; a cover whose copy is not is black again, and
  // the show says so in one line. `now` is monotonic nanoseconds.
  void TakeEnded(WindowBackend& backend, int64_t now);
  // Ends every copy and waits for them.
  void EndAll() { copies_.EndAll(); }

 private:
  // A cover and its copy.
  struct Place {
    std::vector<std::string> cover;  // its arguments for a copy; empty: none
    pid_t copy = 0;                  // 0: none running
    int monitor = 0;                 // the monitor's number the copy was told
    CopyRestarts restarts;
  };

  void Start(WindowBackend& backend, size_t index, Place& place);

  ShowCopies copies_;
  const ShowSettings& settings_;
  std::vector<Place> places_;  // by cover
};

}  // namespace shell
