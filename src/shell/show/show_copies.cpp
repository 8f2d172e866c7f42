#include "show_copies.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "monotonic_clock.h"

extern char** environ;

namespace shell {

namespace {

// How long a copy asked to end may take before it is killed. A copy ends
// within a pump of the signal; this is for one that is stuck.
constexpr int64_t kEndGrace = 500 * kNanosPerMilli;
constexpr long kReapStep = 2'000'000;  // nanoseconds between looks

// The C strings of `words`, null-terminated; they point into `words`.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// True once `copy` has ended and been reaped.
bool Reaped(pid_t copy) {
  int status = 0;
  const pid_t done = waitpid(copy, &status, WNOHANG);
  return done == copy || (done < 0 && errno == ECHILD);
}

// Asks every one of `copies` to end, then waits for them all, killing the
// ones that take too long.
void EndAndReap(std::vector<pid_t> copies) {
  for (const pid_t copy : copies) kill(copy, SIGTERM);
  const int64_t give_up = MonotonicNanos() + kEndGrace;
  for (;;) {
    std::erase_if(copies, Reaped);
    if (copies.empty()) return;
    if (MonotonicNanos() >= give_up) break;
    const timespec step = {0, kReapStep};
    nanosleep(&step, nullptr);
  }
  for (const pid_t copy : copies) kill(copy, SIGKILL);
  for (const pid_t copy : copies) waitpid(copy, nullptr, 0);
}

}  // namespace

pid_t ShowCopies::Start(const std::vector<std::string>& args, const std::vector<std::string>& set) {
  // Everything the child needs is made before the fork: after it, the child
  // only calls what is safe in a copy of a process that may have threads.
  std::vector<std::string> argv_words = {program_};
  argv_words.insert(argv_words.end(), args.begin(), args.end());
  std::vector<std::string> env_words;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string word = *entry;
    const std::string name = word.substr(0, word.find('='));
    const bool replaced = std::any_of(set.begin(), set.end(), [&](const std::string& s) {
      return s.substr(0, s.find('=')) == name;
    });
    if (!replaced) env_words.push_back(word);
  }
  env_words.insert(env_words.end(), set.begin(), set.end());
  const std::vector<char*> argv = Pointers(argv_words);
  const std::vector<char*> envp = Pointers(env_words);
  const pid_t parent = getpid();
  sigset_t none;
  sigemptyset(&none);

  const pid_t copy = fork();
  if (copy < 0) return -1;
  if (copy == 0) {
    // The copy ends with the show even when the show is killed outright; a
    // show that died before this line would never send the signal.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    // The show's signal mask and ignored signals are not the copy's: it
    // installs its own.
    signal(SIGPIPE, SIG_DFL);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Nothing of the show's (its display connection above all) goes to the
    // copy.
    syscall(SYS_close_range, 3U, ~0U, 0U);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  running_.push_back(copy);
  return copy;
}

std::vector<pid_t> ShowCopies::TakeEnded() {
  std::vector<pid_t> ended;
  for (const pid_t copy : running_) {
    if (Reaped(copy)) ended.push_back(copy);
  }
  std::erase_if(running_, [&](pid_t copy) {
    return std::find(ended.begin(), ended.end(), copy) != ended.end();
  });
  return ended;
}

void ShowCopies::End(pid_t copy) {
  const auto at = std::find(running_.begin(), running_.end(), copy);
  if (at == running_.end()) return;
  running_.erase(at);
  EndAndReap({copy});
}

void ShowCopies::EndAll() {
  EndAndReap(running_);
  running_.clear();
}

}  // namespace shell
