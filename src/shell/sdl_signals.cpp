#include "sdl_signals.h"

#include <csignal>

namespace shell {

namespace {

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void NoteStopSignal(int) { stop_signal = 1; }

}  // namespace

void InstallStopSignalHandlers() {
  struct sigaction action = {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool StopSignalArrived() { return stop_signal != 0; }

}  // namespace shell
