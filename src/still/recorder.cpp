#include "recorder.h"

#include "attractors/fault_flags.h"

namespace still {

// Formatting floating-point values may raise flags of its own.
using attractors::KeptFaultFlags;

void TraceRecorder::Surface(float width, float height) {
  KeptFaultFlags keep;
  std::fprintf(out_, "surface %.9g %.9g\n", width, height);
}

void TraceRecorder::Clear() { std::fputs("clear\n", out_); }

void TraceRecorder::Plot(float h, float v, int colour_index) {
  KeptFaultFlags keep;
  std::fprintf(out_, "%.9g %.9g %d\n", h, v, colour_index);
}

}  // namespace still
