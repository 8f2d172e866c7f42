#include "sdl_signals.h"

#include <csignal>
#include <initializer_list>

namespace shell {

namespace {

volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t next_scene_signal = 0;

extern "C" void NoteStopSignal(int) { stop_signal = 1; }
extern "C" void NoteNextSceneSignal(int) { next_scene_signal = 1; }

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
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) Install(signal_number, NoteStopSignal);
  // xsecurelock's reset.
  Install(SIGUSR1, NoteNextSceneSignal);
  // A display connection that breaks is reported by Xlib, not by a signal.
  Install(SIGPIPE, SIG_IGN);
}

bool StopSignalArrived() { return stop_signal != 0; }

bool TakeNextSceneSignal() {
  if (next_scene_signal == 0) return false;
  next_scene_signal = 0;
  return true;
}

}  // namespace shell
