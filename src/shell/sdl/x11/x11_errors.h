#pragma once

// The show's own Xlib error handlers: errors recorded and said once a kind.

namespace shell {

// Installs the show's own Xlib error handlers, in place of Xlib's and SDL's
// (which print and exit 1). An X error is only recorded; a broken connection
// is one line of ours on stderr and status 1, at once.
void InstallXErrorHandlers();

// True when X errors were recorded since the last call; prints nothing.
bool XErrorsArrived();
// Prints one line on stderr for each X error recorded and forgets them.
void ReportXErrors();

}  // namespace shell
