#include "recorder.h"

#include <algorithm>

#include "attractors/fault_flags.h"

namespace still {

void PictureRecorder::Clear() {
  if (taken_) return;
  std::fill(picture_.pixels.begin(), picture_.pixels.end(), 0);
}

void PictureRecorder::Plot(float h, float v, int colour_index) {
  if (taken_) return;
  int column = 0;
  int row = 0;
  if (!units_.ToPixel(h, v, column, row)) return;
  picture_.pixels[static_cast<size_t>(row) * picture_.width + column] =
      static_cast<uint8_t>(colour_index & 0x0F);
}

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
