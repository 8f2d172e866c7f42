#pragma once

// Copies of this program, started beside the show to draw on the monitors
// its own window does not cover, the way a screen-saver host starts one
// saver a monitor. A copy never holds the show up: it is started without
// waiting for it, one that fails only leaves its monitor as it was, and every
// copy ends when the show does, however the show ends (a copy also ends by
// itself when the show's process dies without a word).

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

class ShowCopies {
 public:
  // Copies of the program at `program` (this one: /proc/self/exe).
  explicit ShowCopies(std::string program) : program_(std::move(program)) {}
  ShowCopies(const ShowCopies&) = delete;
  ShowCopies& operator=(const ShowCopies&) = delete;
  // Ends and reaps every copy still running.
  ~ShowCopies() { EndAll(); }

  // Starts the program with `args` (after its name) and this process's
  // environment plus the NAME=value entries in `set`. The copy's id, or -1
  // when no process could be made; a program that cannot be run is a copy
  // that ends at once with status 127.
  pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& set);

  // Reaps the copies that have ended, without waiting, and returns their ids.
  std::vector<pid_t> TakeEnded();
  // Asks the copy to end (SIGTERM), and ends it for certain (SIGKILL) when it
  // has not within a moment; reaped either way.
  void End(pid_t copy);
  // End for every copy at once: all asked first, then all waited for.
  void EndAll();

  // The copies running (not yet reaped).
  const std::vector<pid_t>& Running() const { return running_; }

 private:
  std::string program_;
  std::vector<pid_t> running_;
};

}  // namespace shell
