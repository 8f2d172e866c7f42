#include "held_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace window_test {

namespace {

// /proc/PID/stat, empty once the process is gone (even while it is read).
std::string ProcStat(const std::string& pid) {
  std::string text;
  const int fd = open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[1024];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) text.assign(buffer, static_cast<size_t>(got));
  close(fd);
  return text;
}

// The state letter and parent of a process's stat line; false when there is
// no such process.
bool StateAndParent(const std::string& pid, char& state, pid_t& parent) {
  const std::string text = ProcStat(pid);
  // The command's name, in parentheses, may hold anything: the fields
  // follow its last ')'.
  const size_t close = text.rfind(')');
  int ppid = 0;
  if (close == std::string::npos ||
      std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) != 2) {
    return false;
  }
  parent = static_cast<pid_t>(ppid);
  return true;
}

}  // namespace

HeldProcess HeldProcess::ChildOf(pid_t parent, pid_t pid, std::string& error) {
  if (pid <= 0) {
    error = "no process id (" + std::to_string(pid) + ")";
    return {};
  }
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {
    error = "pidfd_open(" + std::to_string(pid) + "): " + std::strerror(errno);
    return {};
  }
  HeldProcess held(pid, pidfd);
  // Held now: were the id another process's by the time it was opened, that
  // process would not be a child of `parent`. The stat line read is the held
  // process's when it had not ended once read: only then can its id have
  // gone to another.
  char state = 0;
  pid_t its_parent = 0;
  const bool read = StateAndParent(std::to_string(pid), state, its_parent);
  if (!read || state == 'Z' || held.Ended()) {
    error = "process " + std::to_string(pid) + " has ended";
    return {};
  }
  if (its_parent != parent) {
    error = "process " + std::to_string(pid) + " is a child of " + std::to_string(its_parent) +
            ", not of " + std::to_string(parent);
    return {};
  }
  return held;
}

HeldProcess::HeldProcess(HeldProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), pidfd_(std::exchange(other.pidfd_, -1)) {}

HeldProcess& HeldProcess::operator=(HeldProcess&& other) noexcept {
  if (this != &other) {
    if (pidfd_ >= 0) close(pidfd_);
    pid_ = std::exchange(other.pid_, -1);
    pidfd_ = std::exchange(other.pidfd_, -1);
  }
  return *this;
}

HeldProcess::~HeldProcess() {
  if (pidfd_ >= 0) close(pidfd_);
}

bool HeldProcess::Signal(int signal_number) const {
  // A process that has ended still takes a signal while it is a zombie:
  // none is sent to it.
  if (Ended()) return false;
  return syscall(SYS_pidfd_send_signal, pidfd_, signal_number, nullptr, 0) == 0;
}

bool HeldProcess::Ended() const { return WaitForEnd(std::chrono::milliseconds(0)); }

bool HeldProcess::WaitForEnd(std::chrono::milliseconds limit) const {
  if (!Held()) return true;
  // A pidfd is readable once its process has ended.
  const auto give_up = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        give_up - std::chrono::steady_clock::now());
    pollfd ready{.fd = pidfd_, .events = POLLIN, .revents = 0};
    const int got = poll(&ready, 1, static_cast<int>(std::max<long>(left.count(), 0)));
    if (got > 0) return true;
    if (got == 0 || errno != EINTR) return false;
  }
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    char state = 0;
    pid_t its_parent = 0;
    if (StateAndParent(name, state, its_parent) && its_parent == parent) {
      children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
  }
  return children;
}

bool ProcessEnded(pid_t pid) {
  char state = 0;
  pid_t parent = 0;
  return !StateAndParent(std::to_string(pid), state, parent) || state == 'Z';
}

}  // namespace window_test
