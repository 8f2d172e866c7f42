#pragma once

// The shows on the monitors the show's own window does not cover: a copy of
// the program in each cover, with the show's own settings.

#include <sys/types.h>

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

// The options that give the copy on monitor `monitor` the show's `settings`:
// its pace stated even when unpaced (a show in another program's window is
// paced unless told), and with --seed, the seed plus the monitor's number.
std::vector<std::string> CopyArguments(const ShowSettings& settings, int monitor);

class MonitorShows {
 public:
  MonitorShows(std::string program, const ShowSettings& settings)
      : copies_(std::move(program)), settings_(settings) {}

  // Starts a copy in every cover of the backend's that has none yet, and
  // ends the copies of covers that have gone.
  void Follow(WindowBackend& backend);
  // The covers whose copy has ended (it failed, or its window went) are
  // black again.
  void TakeEnded(WindowBackend& backend);
  // Ends every copy and waits for them.
  void EndAll() { copies_.EndAll(); }

 private:
  ShowCopies copies_;
  const ShowSettings& settings_;
  // By cover: its copy, or none yet, or none any more.
  static constexpr pid_t kNotStarted = 0;
  static constexpr pid_t kEnded = -1;
  std::vector<pid_t> copy_in_cover_;
};

}  // namespace shell
