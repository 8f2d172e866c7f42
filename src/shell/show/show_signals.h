#pragma once

#include <signal.h>

#include <cstdint>

namespace shell {

// SIGTERM, SIGINT and SIGHUP only raise a flag; the pump turns it into
// Terminate on the window's thread. SIGUSR1 raises another, which the pump
// turns into a timer tick: the next scene. SIGPIPE is ignored. Installed
// before SDL starts, so SDL keeps its own handlers out of the way.
void InstallStopSignalHandlers();
bool StopSignalArrived();
// True once for each SIGUSR1 (several before one look count as one).
bool TakeNextSceneSignal();

// Sleeps until `fd` has something to read, one of the signals above arrives,
// or `timeout` nanoseconds have passed; returns at once when such a signal
// has arrived and not been taken yet, so none is slept through. True when
// `fd` can be read.
bool WaitForInputOrSignal(int fd, int64_t timeout);

// While it lives, the signals above are held back from the thread, so that a
// look at their flags and a sleep after it cannot miss one: the sleep lets
// them in again with LetIn as its mask (ppoll's), and one that came in
// between ends it at once.
class ShowSignalsHeld {
 public:
  ShowSignalsHeld();
  ShowSignalsHeld(const ShowSignalsHeld&) = delete;
  ShowSignalsHeld& operator=(const ShowSignalsHeld&) = delete;
  ~ShowSignalsHeld();

  // One of them has arrived and not been taken yet: no sleep now.
  bool Arrived() const;
  // The thread's mask from before, which lets them in.
  const sigset_t& LetIn() const { return before_; }

 private:
  sigset_t before_;
};

}  // namespace shell
