#pragma once

namespace shell {

// SIGTERM and SIGINT only raise a flag; the pump turns it into Terminate on
// the window's thread. Installed before SDL starts, so SDL keeps its own
// handlers out of the way.
void InstallStopSignalHandlers();
bool StopSignalArrived();

}  // namespace shell
