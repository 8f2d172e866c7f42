#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace window_test {

// A process this one did not start (a child of a child), held by a pidfd:
// the handle names that process and no other, even once it has ended and
// its id has gone to another process, so a signal never reaches a stranger
// (as root, another test's process).
class HeldProcess {
 public:
  // Holds `pid` when, once held, it is a child of `parent` that has not
  // ended; otherwise an empty handle, and `error` says why.
  static HeldProcess ChildOf(pid_t parent, pid_t pid, std::string& error);

  HeldProcess() = default;
  HeldProcess(HeldProcess&& other) noexcept;
  HeldProcess& operator=(HeldProcess&& other) noexcept;
  HeldProcess(const HeldProcess&) = delete;
  HeldProcess& operator=(const HeldProcess&) = delete;
  ~HeldProcess();

  bool Held() const { return pidfd_ >= 0; }
  pid_t Pid() const { return pid_; }
  // Sends `signal_number` to the process; false when it has ended (or the
  // handle is empty), and then nothing is signalled.
  bool Signal(int signal_number) const;
  // True once the process runs no more (a zombie, or reaped); an empty
  // handle holds nothing that runs.
  bool Ended() const;
  // Waits at most `limit` for the process to end; true once it has.
  bool WaitForEnd(std::chrono::milliseconds limit) const;

 private:
  HeldProcess(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}

  pid_t pid_ = -1;
  int pidfd_ = -1;
};

// The processes whose parent is `parent`, by id: true for a moment only, so
// hold one before signalling it.
std::vector<pid_t> ChildrenOf(pid_t parent);
// True when the process of id `pid` runs no more (gone, or a zombie waiting
// to be reaped), as far as its id tells.
bool ProcessEnded(pid_t pid);

}  // namespace window_test
