#include "recorder.h"

#include <cmath>

#include "attractors/fault_flags.h"

namespace still {

// Formatting floating-point values may raise flags of its own.
using attractors::KeptFaultFlags;

void TraceRecorder::Surface(float width, float height) {
  KeptFaultFlags keep;
  std::fprintf(out_, "surface %.9g %.9g\n", width, height);
}

void TraceRecorder::Clear() { std::fputs("clear\n", out_); }

namespace {

// A position as the trace prints it. A NaN is "nan" whatever its sign bit:
// which operand's NaN an operation passes on is the processor's choice and
// follows the order the compiler put the operands in, so the sign means
// nothing and would make two builds' traces of one orbit differ.
float Printed(float value) { return std::isnan(value) ? std::fabs(value) : value; }

}  // namespace

void TraceRecorder::Plot(float h, float v, int colour_index) {
  KeptFaultFlags keep;
  std::fprintf(out_, "%.9g %.9g %d\n", Printed(h), Printed(v), colour_index);
}

}  // namespace still
