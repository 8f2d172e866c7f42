#pragma once

namespace shell {

// SIGTERM, SIGINT and SIGHUP only raise a flag; the pump turns it into
// Terminate on the window's thread. SIGUSR1 raises another, which the pump
// turns into a timer tick: the next scene. SIGPIPE is ignored. Installed
// before SDL starts, so SDL keeps its own handlers out of the way.
void InstallStopSignalHandlers();
bool StopSignalArrived();
// True once for each SIGUSR1 (several before one look count as one).
bool TakeNextSceneSignal();

}  // namespace shell
