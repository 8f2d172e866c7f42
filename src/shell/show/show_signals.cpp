#include "show_signals.h"

#include <poll.h>

#include <csignal>
#include <initializer_list>

namespace shell {

namespace {

volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t next_scene_signal = 0;

extern "C" void NoteStopSignal(int) { stop_signal = 1; }
extern "C" void NoteNextSceneSignal(int) { next_scene_signal = 1; }

constexpr int kShowSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGUSR1};

void Install(int signal_number, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallStopSignalHandlers() {
  // A closed terminal or an ending session (SIGHUP) ends the show as cleanly
  // as SIGTERM does.
  for (int signal_number : kShowSignals) {
    // xsecurelock's reset is SIGUSR1.
    Install(signal_number, signal_number == SIGUSR1 ? NoteNextSceneSignal : NoteStopSignal);
  }
  // A display connection that breaks is reported by Xlib, not by a signal.
  Install(SIGPIPE, SIG_IGN);
}

bool StopSignalArrived() { return stop_signal != 0; }

bool TakeNextSceneSignal() {
  if (next_scene_signal == 0) return false;
  next_scene_signal = 0;
  return true;
}

ShowSignalsHeld::ShowSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : kShowSignals) sigaddset(&held, signal_number);
  pthread_sigmask(SIG_BLOCK, &held, &before_);
}

ShowSignalsHeld::~ShowSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

bool ShowSignalsHeld::Arrived() const { return stop_signal != 0 || next_scene_signal != 0; }

bool WaitForInputOrSignal(int fd, int64_t timeout) {
  const ShowSignalsHeld held;
  if (held.Arrived()) return false;
  pollfd input = {fd, POLLIN, 0};
  const timespec span = {static_cast<time_t>(timeout / 1'000'000'000),
                         static_cast<long>(timeout % 1'000'000'000)};
  return ppoll(&input, 1, &span, &held.LetIn()) > 0;
}

}  // namespace shell
