/*
 * Tests and clears the fault flags behind a real call, and narrows doubles to 16 bits.
 */
#include "fault_guard.h"

#include <cfenv>

#include "fault_flags.h"

namespace attractors {

namespace detail {

__attribute__((noinline)) bool ConsumeFaultFlagsOutOfLine() {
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
  // Tested after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768 and fails,
  // leaving `out` untouched.
  if (whole < -32768.0 || whole > 32767.0) return false;
  out = static_cast<int16_t>(whole);
  return true;
}

}  // namespace attractors
