#pragma once

#include <sys/types.h>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace window_test {

// One program run as a child, with its stderr collected. The destructor kills
// a child that is still running, so no test leaves one behind.
class ChildProcess {
 public:
  // Runs `argv` with this process's environment, minus the names in `unset`,
  // plus the NAME=value entries in `set`. False (and `error`) when it cannot
  // be started.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& unset,
             const std::vector<std::string>& set, std::string& error);
  // Before Start: keep what the child writes on stdout (otherwise it goes to
  // /dev/null). Only for children that write little: nothing reads the pipe
  // while the child runs.
  void CaptureStdout() { capture_stdout_ = true; }
  // What the child wrote on stdout so far.
  std::string Stdout();
  ~ChildProcess();

  pid_t Pid() const { return pid_; }
  bool Running();
  // Waits until the child ends, at most `limit`. The wait status, or nothing
  // when it is still running.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit);
  // True when the child is still running after all of `span`.
  bool StaysRunningFor(std::chrono::milliseconds span);
  // What the child wrote on stderr so far.
  std::string Stderr();
  // The first line the child writes on its file descriptor 3 (a pipe), within
  // `limit`; nothing when none came.
  std::optional<std::string> LineOnFd3(std::chrono::milliseconds limit);
  // Sends `signal_number` to the child, unless it has ended and been reaped.
  void Signal(int signal_number);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  int stderr_fd_ = -1;
  int fd3_ = -1;
  bool capture_stdout_ = false;
  int stdout_fd_ = -1;
  std::string stderr_text_;
  std::string stdout_text_;
};

// True when every one of the programs (or files) `paths` is there to use;
// otherwise false, with `missing` saying which is not installed.
bool Installed(std::initializer_list<const char*> paths, std::string& missing);

// "exited with status 0", "killed by signal 9", ...
std::string DescribeWaitStatus(int status);

}  // namespace window_test
