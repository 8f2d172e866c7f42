/*
 * Forks a child with chosen signals, limits, user and streams, then runs the program in it.
 * RunStill and StartStill share Spawn and differ in whether they wait and where output goes; a pid
 * from StartStill is left for the caller to pass to WaitStill, which reaps it. WaitForNames
 * depends on no pid and watches only the directory.
 */
#include "still_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace still_testing {

namespace {

void Redirect(const std::string& path, int target_fd) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // _exit ends the child without running the runner's exit handlers or flushing its copied stdio
  // buffers.
  if (fd < 0) _exit(127);
  dup2(fd, target_fd);
  close(fd);
}

// Only what is safe between fork and exec happens in the child.
void SetUpChild(const ChildSettings& settings) {
  // Ignored signals and the signal mask survive exec, so both are reset here or the program would
  // inherit the runner's.
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  for (int s : settings.ignored) signal(s, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit no_core{0, 0};  // the signals that dump core are tested too
  setrlimit(RLIMIT_CORE, &no_core);
  if (settings.file_size_limit != RLIM_INFINITY) {
    const rlimit limit{settings.file_size_limit, settings.file_size_limit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
  }
  if (settings.as_user) {
    // setuid comes last, because dropping the user id first would take away the privilege the two
    // group calls need.
    if (setgroups(0, nullptr) != 0 || setgid(settings.gid) != 0 || setuid(settings.uid) != 0) {
      _exit(127);
    }
  }
}

pid_t Spawn(const ScratchDir& dir, const std::vector<std::string>& args,
            const ChildSettings& settings, const std::string& stdout_path,
            const std::string& stderr_path) {
  // The argument array is built before the fork, since allocating in the child could hang on a
  // lock another thread held. It points into `program` and `copies`, which must stay unchanged
  // until execv.
  std::vector<char*> argv;
  std::string program = settings.program.empty() ? ATTRACTOR_STILL : settings.program;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    SetUpChild(settings);
    // The directory changes before any file is opened, so relative stdin and output paths are
    // resolved inside `dir`.
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    if (!settings.stdin_path.empty()) {
      const int in = open(settings.stdin_path.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(127);
      close(in);
    }
    Redirect(stdout_path, STDOUT_FILENO);
    Redirect(stderr_path, STDERR_FILENO);
    // Closing comes after the redirections, which would otherwise open 1 or 2 again.
    for (int fd : settings.closed) close(fd);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

}  // namespace

int WaitStill(pid_t pid) {
  int raw = 0;
  // An exit gives 0 to 255 and a signal its negated number, SIGTERM being -15; -1000 lies outside
  // both ranges.
  if (waitpid(pid, &raw, 0) != pid) return -1000;
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return -WTERMSIG(raw);
  return -1000;
}

Outcome RunStill(const ScratchDir& dir, const std::vector<std::string>& args,
                 const std::string& stdout_path) {
  ChildSettings settings;
  settings.stdout_path = stdout_path;
  return RunStill(dir, args, settings);
}

Outcome RunStill(const ScratchDir& dir, const std::vector<std::string>& args,
                 const ChildSettings& settings) {
  const std::string& stdout_path = settings.stdout_path;
  // The captured output lives beside the scratch directory, not in it, so a
  // test can see exactly which files the binary left there.
  const std::string captured_out = dir.path().string() + ".out";
  const std::string captured_err = dir.path().string() + ".err";
  const pid_t pid =
      Spawn(dir, args, settings, stdout_path.empty() ? captured_out : stdout_path, captured_err);
  Outcome outcome;
  const int status = WaitStill(pid);
  // Every negative result becomes -1, so a test that needs the signal number uses StartStill with
  // WaitStill instead.
  outcome.status = status >= 0 ? status : -1;
  if (stdout_path.empty()) outcome.out = ReadFile(captured_out);
  outcome.err = ReadFile(captured_err);
  std::remove(captured_out.c_str());
  std::remove(captured_err.c_str());
  return outcome;
}

pid_t StartStill(const ScratchDir& dir, const std::vector<std::string>& args,
                 const ChildSettings& settings) {
  return Spawn(dir, args, settings,
               settings.stdout_path.empty() ? "/dev/null" : settings.stdout_path, "/dev/null");
}

bool WaitForNames(const ScratchDir& dir,
                  const std::function<bool(const std::vector<std::string>&)>& done,
                  std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Non-blocking, so that the draining loop below ends once the queue is empty instead of hanging
  // past the deadline.
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0) return false;
  // Watching first, then looking: no change can fall between the two.
  inotify_add_watch(watch, dir.path().c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
  bool met = done(dir.Names());
  while (!met) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{watch, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) > 0) {
      char events[4096];
      // The events' contents do not matter, as the names are read afresh, but they must be
      // drained: left in the queue, they would make each later poll return at once.
      while (read(watch, events, sizeof events) > 0) {
      }
    }
    // Checked after a poll that timed out as well, so a change right at the deadline still counts.
    met = done(dir.Names());
  }
  close(watch);
  return met;
}

}  // namespace still_testing
