#include "removal_on_stop.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace still {

namespace {

// What the handler reads: fixed storage, set only while the signals are blocked.
int g_directory_fd = -1;
char g_name[NAME_MAX + 1];
volatile sig_atomic_t g_pending = 0;
struct sigaction g_previous[_NSIG];
bool g_installed[_NSIG];

// A fault raised by the instruction itself comes back when that instruction
// runs again, so the handler only has to return; anything else is raised anew.
bool IsFault(int signal_number, const siginfo_t* info) {
  const bool fault_signal = signal_number == SIGSEGV || signal_number == SIGBUS ||
                            signal_number == SIGILL || signal_number == SIGFPE;
  return fault_signal && info != nullptr && info->si_code > 0;
}

extern "C" void RemoveAndStop(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  if (g_pending) {
    unlinkat(g_directory_fd, g_name, 0);
    g_pending = 0;
  }
  sigaction(signal_number, &g_previous[signal_number], nullptr);
  errno = saved_errno;
  // Blocked while this handler runs, it arrives as soon as the handler returns.
  if (!IsFault(signal_number, info)) raise(signal_number);
}

// The handler's own stack: a run that overflows its stack still has its
// temporary file removed. Made once, and only where none is set already.
void HaveAnAlternateStack() {
  static bool made = false;
  if (made) return;
  made = true;
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  const size_t size = static_cast<size_t>(std::max<long>(sysconf(_SC_SIGSTKSZ), 64 * 1024));
  static std::vector<char> memory(size);
  stack_t ours{};
  ours.ss_sp = memory.data();
  ours.ss_size = memory.size();
  sigaltstack(&ours, nullptr);
}

sigset_t StoppingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : StoppingSignals()) sigaddset(&set, s);
  return set;
}

}  // namespace

const std::vector<int>& StoppingSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> s = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                          SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                          SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};
#ifdef SIGSTKFLT
    s.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    s.push_back(SIGPWR);
#endif
#ifdef SIGEMT
    s.push_back(SIGEMT);
#endif
    for (int rt = SIGRTMIN; rt <= SIGRTMAX; ++rt) s.push_back(rt);
    return s;
  }();
  return signals;
}

StoppingSignalsBlocked::StoppingSignalsBlocked() {
  const sigset_t stopping = StoppingSet();
  sigprocmask(SIG_BLOCK, &stopping, &before_);
}

StoppingSignalsBlocked::~StoppingSignalsBlocked() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

bool RemoveOnStop(int directory_fd, const char* name) {
  const size_t length = std::strlen(name);
  if (length >= sizeof g_name) return false;
  std::memcpy(g_name, name, length + 1);
  g_directory_fd = directory_fd;
  g_pending = 1;

  struct sigaction ours {};
  ours.sa_sigaction = RemoveAndStop;
  HaveAnAlternateStack();
  ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
  ours.sa_mask = StoppingSet();
  for (int s : StoppingSignals()) {
    if (g_installed[s]) continue;
    struct sigaction previous {};
    if (sigaction(s, nullptr, &previous) != 0) continue;
    if (previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO)) continue;
    if (sigaction(s, &ours, nullptr) != 0) continue;
    g_previous[s] = previous;
    g_installed[s] = true;
  }
  return true;
}

void KeepOnStop() {
  g_pending = 0;
  for (int s : StoppingSignals()) {
    if (!g_installed[s]) continue;
    sigaction(s, &g_previous[s], nullptr);
    g_installed[s] = false;
  }
}

}  // namespace still
