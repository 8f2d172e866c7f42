/*
 * Starts a child process with an edited environment and pipes on stderr, descriptor 3 and, on
 * request, stdout, then lets a test watch it without hanging. Start has to succeed before the
 * other calls are useful. Running is the central step: it reaps the child and stores the wait
 * status, and waiting, signalling and destruction all go through it. Output gathers in the pipes
 * until a reader drains it, so a child that writes a lot can block until then.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <thread>

extern char** environ;

namespace window_test {

namespace {

// The '=' check stops prefix matches: the name HOME matches "HOME=/root" but not "HOMEDIR=/x".
bool NameIn(const char* entry, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=') {
      return true;
    }
  }
  return false;
}

std::vector<std::string> Environment(const std::vector<std::string>& unset,
                                     const std::vector<std::string>& set) {
  std::vector<std::string> names = unset;
  // Names about to be set are dropped from the inherited entries too, so the child doesn't see an
  // old value beside the new one.
  for (const std::string& entry : set) names.push_back(entry.substr(0, entry.find('=')));
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!NameIn(*entry, names)) env.emplace_back(*entry);
  }
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

// The pointers borrow the strings' buffers, so the vector must stay alive and unchanged while they
// are in use. The closing null marks the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

bool ChildProcess::Start(const std::vector<std::string>& argv,
                         const std::vector<std::string>& unset, const std::vector<std::string>& set,
                         std::string& error) {
  int pipe_fds[2];
  int fd3_fds[2];
  int stdout_fds[2] = {-1, -1};
  // Close-on-exec keeps the original pipe ends out of the new program; the copies made by dup2
  // don't carry the flag and stay open.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0 || pipe2(fd3_fds, O_CLOEXEC) != 0 ||
      (capture_stdout_ && pipe2(stdout_fds, O_CLOEXEC) != 0)) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fd3_fds[1], 3);
  if (capture_stdout_) {
    posix_spawn_file_actions_adddup2(&actions, stdout_fds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }

  std::vector<std::string> args = argv;
  std::vector<std::string> env = Environment(unset, set);
  std::vector<char*> arg_pointers = Pointers(args);
  std::vector<char*> env_pointers = Pointers(env);
  const int failed = posix_spawn(&pid_, arg_pointers[0], &actions, nullptr, arg_pointers.data(),
                                 env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends, or its reads would never see end of file after the child
  // exits.
  close(pipe_fds[1]);
  close(fd3_fds[1]);
  fd3_ = fd3_fds[0];
  if (capture_stdout_) {
    close(stdout_fds[1]);
    stdout_fd_ = stdout_fds[0];
    // Non-blocking, so that draining stops at an empty pipe instead of waiting for the child.
    fcntl(stdout_fd_, F_SETFL, O_NONBLOCK);
  }
  // posix_spawn returns the error number itself, hence strerror(failed) and not errno. Resetting
  // pid_ to -1 makes Running treat the child as never started.
  if (failed != 0) {
    close(pipe_fds[0]);
    pid_ = -1;
    error = "cannot run " + argv[0] + ": " + std::strerror(failed);
    return false;
  }
  stderr_fd_ = pipe_fds[0];
  fcntl(stderr_fd_, F_SETFL, O_NONBLOCK);
  return true;
}

ChildProcess::~ChildProcess() {
  // Running may reap the child here, in which case there is nothing left to kill. Otherwise the
  // waitpid after SIGKILL keeps a zombie from staying behind.
  if (pid_ > 0 && Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stderr_fd_ >= 0) close(stderr_fd_);
  if (fd3_ >= 0) close(fd3_);
  if (stdout_fd_ >= 0) close(stdout_fd_);
}

bool ChildProcess::Running() {
  // Never started: waitpid(-1) would reap another child of the test.
  if (pid_ <= 0) return false;
  if (status_) return false;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child lives. A child can be reaped only once, so the
  // status is kept for later calls.
  if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return !status_;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  // The state is checked before the deadline, so a limit of zero still notices a child that has
  // already ended.
  while (Running()) {
    if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return status_;
}

bool ChildProcess::StaysRunningFor(std::chrono::milliseconds span) {
  return !WaitForExit(span).has_value();
}

namespace {

// Everything that can be read from `fd` now.
void ReadAvailable(int fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = fd < 0 ? 0 : read(fd, buffer, sizeof buffer);
    // Stops at end of file, on an error, or when a non-blocking pipe is empty; an unset descriptor
    // counts as empty.
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

// Returns all the text since the start, not just what is new, because each call appends to the
// stored string.
std::string ChildProcess::Stderr() {
  ReadAvailable(stderr_fd_, stderr_text_);
  return stderr_text_;
}

std::string ChildProcess::Stdout() {
  ReadAvailable(stdout_fd_, stdout_text_);
  return stdout_text_;
}

// Reads one byte at a time so that anything after the newline stays in the pipe for the next call.
// A partial line is dropped if time runs out.
std::optional<std::string> ChildProcess::LineOnFd3(std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  std::string line;
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd ready = {fd3_, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        give_up - std::chrono::steady_clock::now());
    // The cast rounds down, so 0.4 ms left becomes 0; adding 1 makes poll sleep instead of
    // spinning until the deadline.
    if (poll(&ready, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    char c = 0;
    if (read(fd3_, &c, 1) != 1) return std::nullopt;  // closed: the child ended
    if (c == '\n') return line;
    line.push_back(c);
  }
  return std::nullopt;
}

void ChildProcess::Signal(int signal_number) {
  // Once reaped, the number may already be another process's (the kernel
  // hands numbers out again within seconds on a busy machine): a signal
  // then goes to a stranger, which is as likely another test's program.
  if (Running()) kill(pid_, signal_number);
}

// Stops at the first path that can't be read and names it in missing, which is left untouched on
// success.
bool Installed(std::initializer_list<const char*> paths, std::string& missing) {
  for (const char* path : paths) {
    if (access(path, R_OK) != 0) {
      missing = std::string(path) + " is not installed (make test installs it)";
      return false;
    }
  }
  return true;
}

// Takes the raw status from waitpid, not an exit code: on Linux 256 reads as "exited with status
// 1" and 9 as "killed by signal 9".
std::string DescribeWaitStatus(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

}  // namespace window_test
