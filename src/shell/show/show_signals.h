#pragma once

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

}  // namespace shell
