#pragma once

// The numeric conventions every statement follows, and the fault guard: how a
// statement finds out that its arithmetic faulted.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "fault_flag_reads.h"

namespace attractors {

// ---- Numeric conventions --------------------------------------------------

// -1, 0 or 1 as a double. Quiet comparisons: a NaN compares false and raises
// nothing, as every comparison of the show must.
inline double Sign(double v) {
  if (std::isgreater(v, 0.0)) return 1.0;
  if (std::isless(v, 0.0)) return -1.0;
  return 0.0;
}

// The 16-bit conversion: to the nearest whole number, halves to even. False
// when the value is not finite or does not fit; that is an overflow fault.
bool ToInt16(double v, int16_t& out);

// A quiet comparison for branch tests: a NaN compares false and raises nothing.
inline bool Greater(double a, double b) { return std::isgreater(a, b); }
inline bool Less(double a, double b) { return std::isless(a, b); }

// ---- Fault guard ----------------------------------------------------------
//
// A fault is a raised invalid, divide-by-zero or overflow flag. Every faulting
// operation leaves an infinity or a NaN behind, so the flags are read only when
// a value computed so far in the statement is not finite; when they are found
// raised they are cleared, so a fault never leaks into the next statement's
// tests. Arithmetic on an infinity or NaN that was already stored raises
// nothing: such values reach the flags read and are found fault-free.

// How a test reads the flags once a value is not finite. Inline, the orbit
// stays in registers around the test. Out of line, the test is a call on a
// rare path: in a statement that calls a library function at every point the
// orbit is kept in memory around that call anyway, and the smaller loop was
// measured faster there. A family that reads out of line says so once, for
// all its statements.
enum class FlagRead { kInline, kOutOfLine };

// A test point inside a statement, before a computed value is handed to a
// function. Pass every value the statement has computed so far. True when a
// fault has been raised: the statement must end here, storing nothing.
template <FlagRead read = FlagRead::kInline, class... V>
inline bool Faults(V... computed_so_far) {
  if ((std::isfinite(computed_so_far) && ...)) [[likely]]
    return false;
  if constexpr (read == FlagRead::kInline) {
    return detail::ConsumeFaultFlags();
  } else {
    return detail::ConsumeFaultFlagsOutOfLine();
  }
}

// The test after a store: the stored value stays, infinity or NaN included;
// only the statement's fault flags are consumed.
template <FlagRead read = FlagRead::kInline, class... V>
inline void Stored(V... computed) {
  (void)Faults<read>(computed...);
}

// Whether a platform's PlotPoint says if it drew: a canvas does, and draws
// nothing for a position that is off the surface or not finite.
template <class P>
concept SaysWhetherPlotted = requires(P& p, typename P::Colour colour) {
  { p.PlotPoint(0.0f, 0.0f, colour) } -> std::same_as<bool>;
};

// The test after a store whose value the point's plot takes up, when no
// statement between them ends early on a fault. On a canvas it is left to the
// plot: a faulty value is not finite, so neither are the plot's coordinates;
// the canvas draws nothing for them and the plot's test then consumes the
// flags. A test here would only consume them sooner, at the cost of a test a
// point. Through the Platform interface the store's own test stays: there a
// position that is not finite but raised nothing in the plot statement is
// handed to PlotPoint, so the store's flags must be gone before the plot.
template <class V0, class... V>
inline void StoredTestedAtThePlot(const auto& show, V0 computed, V... more) {
  if constexpr (!SaysWhetherPlotted<std::remove_cvref_t<decltype(show.platform)>>) {
    Stored(computed, more...);
  }
}

}  // namespace attractors
