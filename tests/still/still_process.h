#pragma once

// Runs the attractor-still binary in a scratch directory and keeps what it
// printed, for end-to-end checks.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace still_testing {

struct Outcome {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

std::string ReadFile(const std::filesystem::path& path);

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::filesystem::path& path() const { return path_; }
  // The names of the files in it.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

// Runs the binary with `args` in `dir` and waits for it. stdout goes to
// `stdout_path` when given (e.g. /dev/full), else it is captured.
Outcome RunStill(const ScratchDir& dir, const std::vector<std::string>& args,
                 const std::string& stdout_path = "");

// Starts the binary in `dir` without waiting; its output is discarded.
pid_t StartStill(const ScratchDir& dir, const std::vector<std::string>& args);

// Waits for a started binary; its exit status, or -signal when a signal ended it.
int WaitStill(pid_t pid);

}  // namespace still_testing
