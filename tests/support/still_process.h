#pragma once

// Runs the attractor-still binary in a scratch directory and keeps what it
// printed, for end-to-end checks.

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace still_testing {

struct Outcome {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

using testing_support::ReadFile;
using testing_support::ScratchDir;

// How the binary is started. Whatever the test runner had, the child starts
// with every signal unblocked and at its default action, but for `ignored`.
struct ChildSettings {
  std::string stdout_path;                 // empty: captured (RunStill) or discarded
  std::string stdin_path;                  // empty: the runner's own
  std::string program;                     // empty: the binary this build made
  rlim_t file_size_limit = RLIM_INFINITY;  // RLIMIT_FSIZE, as `ulimit -f`
  std::vector<int> ignored;                // signals ignored from the start, as nohup does
  uid_t uid = 0;                           // with `as_user`: run as this user and group
  gid_t gid = 0;
  bool as_user = false;
  std::vector<int> closed;  // descriptors closed just before the binary starts, as `2>&-` does
};

// Runs the binary with `args` in `dir` and waits for it. stdout goes to
// `stdout_path` when given (e.g. /dev/full), else it is captured.
Outcome RunStill(const ScratchDir& dir, const std::vector<std::string>& args,
                 const std::string& stdout_path = "");
Outcome RunStill(const ScratchDir& dir, const std::vector<std::string>& args,
                 const ChildSettings& settings);

// Starts the binary in `dir` without waiting; its output is discarded.
pid_t StartStill(const ScratchDir& dir, const std::vector<std::string>& args,
                 const ChildSettings& settings = {});

// Waits until `done` holds for the names in `dir`, woken by the directory's
// changes; false when it does not within `timeout`.
bool WaitForNames(const ScratchDir& dir,
                  const std::function<bool(const std::vector<std::string>&)>& done,
                  std::chrono::milliseconds timeout);

// Waits for a started binary; its exit status, or -signal when a signal ended it.
int WaitStill(pid_t pid);

}  // namespace still_testing
