#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "options.h"

namespace still {

// Does what the parsed command line asks: the scene list, the help text, a
// trace on `out`, or a PNG file. Problems go to `err` as one line. Returns the
// exit status.
int RunStill(const Options& options, std::FILE* out, std::FILE* err);

// Why the density render `options` asks for is refused when `available`
// bytes of memory are free (its counts would be drawn into swap, or ended by
// the kernel); empty when it fits, or when nothing says what is free.
std::string DensityMemoryProblem(const Options& options, std::optional<uint64_t> available);

}  // namespace still
