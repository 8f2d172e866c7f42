#pragma once

namespace common {

// Descriptors 0, 1 and 2 that were closed when the program started are
// opened on /dev/null, so that the first file or connection it opens does
// not become its standard input, output or error (and its messages go
// nowhere instead of into that file). The first thing main does.
void OpenClosedStandardStreams();

}  // namespace common
