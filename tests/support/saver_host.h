#pragma once

// What a screen-saver daemon needs to run the show as a desktop would: a
// folder of its own with a copy of the show that an unprivileged user can
// read (the build may sit where only root can go), a HOME of its own, and
// that user to run as (the daemons refuse to run savers as root).

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace window_test {

class SaverHome {
 public:
  // False (and `error`) when the folder or the copy cannot be made.
  bool Make(std::string& error);

  const std::string& Home() const { return home_; }
  // The copied show.
  const std::string& Show() const { return show_; }
  // Writes `text` to `name` in the HOME, owned by the user.
  bool WriteFile(const std::string& name, const std::string& text) const;
  // `argv` run as the unprivileged user when the test runs as root.
  std::vector<std::string> AsUser(const std::vector<std::string>& argv) const;
  // The copied show's running processes.
  std::vector<pid_t> ShowProcesses() const;

 private:
  std::optional<testing_support::ScratchDir> folder_;
  std::string home_;
  std::string show_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

// True while `pid` runs (a zombie has ended).
bool ProcessAlive(pid_t pid);

// The share of one core `pid` used over the next `span`.
double CpuShare(pid_t pid, std::chrono::milliseconds span);

}  // namespace window_test
