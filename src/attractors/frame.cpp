/*
 * Helpers for the runs: they consume sticky floating-point fault flags, round to 16 bits, draw a
 * colour and zero the orbit at time-up.
 */
#include "frame.h"

#include <cfenv>

#include "fault_flags.h"

namespace attractors {

namespace detail {

// Clears the flags once seen, so one fault is not reported again by the next test.
__attribute__((noinline)) bool ConsumeFaultFlags() {
  asm volatile("" ::: "memory");
  const bool raised = std::fetestexcept(kFaultFlags) != 0;
  if (raised) std::feclearexcept(kFaultFlags);
  asm volatile("" ::: "memory");
  return raised;
}

}  // namespace detail

bool ToInt16(double v, int16_t& out) {
  if (!std::isfinite(v)) return false;
  const double whole = std::nearbyint(v);  // the default mode: halves to even
  // Tested after rounding: 32767.5 becomes 32768 and fails, while -32768.5 becomes -32768 and
  // passes.
  if (whole < -32768.0 || whole > 32767.0) return false;
  out = static_cast<int16_t>(whole);
  return true;
}

void DrawColour(Show& show) {
  const double scaled = show.rnd() * 7;
  if (Faults(scaled)) return;
  // A draw of 0.5 gives 3.5, then 3 + 9 = 12.
  const double colour = std::floor(scaled) + 9;
  if (Faults(colour)) return;
  int16_t index = 0;
  if (!ToInt16(colour, index)) return;
  show.state.ColorIndex = index;
}

void FlowTimeUpReset(Show& show) {
  ShowState& s = show.state;
  show.platform.ClearSurface();
  s.TimeUp = 0;
  s.X = 0;
  s.Y = 0;
  s.Z = 0;
}

// XNew and YNew are zeroed too, since a faulted update can leave them at their old values.
void MapTimeUpReset(Show& show) {
  ShowState& s = show.state;
  show.platform.ClearSurface();
  s.TimeUp = 0;
  s.X = 0;
  s.XNew = 0;
  s.Y = 0;
  s.YNew = 0;
  s.Z = 0;
}

}  // namespace attractors
