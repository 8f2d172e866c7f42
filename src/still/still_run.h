#pragma once

#include <cstdio>

#include "options.h"

namespace still {

// Does what the parsed command line asks: the scene list, the help text, a
// trace on `out`, or a PNG file. Problems go to `err` as one line. Returns the
// exit status.
int RunStill(const Options& options, std::FILE* out, std::FILE* err);

}  // namespace still
