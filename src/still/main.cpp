// attractor-still: one attractor run, headless, to a PNG file or a text trace.

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "common/standard_streams.h"
#include "options.h"
#include "still_run.h"

int main(int argc, char** argv) {
  // Before anything opens a file: a picture opened on a closed descriptor 2
  // would take the program's messages.
  common::OpenClosedStandardStreams();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const still::ParseResult parsed = still::ParseOptions(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "attractor-still: %s\n", parsed.error.c_str());
    return still::kStatusBadInput;
  }
  try {
    return still::RunStill(parsed.options, stdout, stderr);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "attractor-still: not enough memory for a %dx%d surface\n",
                 parsed.options.width, parsed.options.height);
    return still::kStatusIoFailure;
  }
}
