#pragma once

// What every attractor run shares: the numeric conventions, the fault guard,
// the colour cycles, the plot convention, the flow loop, the map loop and the
// time-up reset. A family file describes only its members: parameter draws,
// step statements, points per colour and plot mapping.

#include <algorithm>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "canvas.h"
#include "platform.h"
#include "show_state.h"

namespace attractors {

// What a procedure works on: the shared record and the services it draws
// with. P is the platform's type: the Platform interface, whose every call a
// test can watch, or a Canvas, whose per-point services are inlined.
template <class P>
struct BasicShow {
  ShowState& state;
  P& platform;

  // One fresh draw, used at double precision.
  double rnd() { return static_cast<double>(platform.NextRandom()); }
};

using Show = BasicShow<Platform>;
using Procedure = void (*)(Show&);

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

// ---- Fault guard ----------------------------------------------------------
//
// A fault is a raised invalid, divide-by-zero or overflow flag. Every faulting
// operation leaves an infinity or a NaN behind, so the flags are read only when
// a value computed so far in the statement is not finite; when they are found
// raised they are cleared, so a fault never leaks into the next statement's
// tests. Arithmetic on an infinity or NaN that was already stored raises
// nothing: such values reach the flags read and are found fault-free.

namespace detail {
// Reads the fault flags through <cfenv> and clears them when set; true when
// any was set. Out of line and a compiler barrier.
bool ConsumeFaultFlagsOutOfLine();

#if defined(__x86_64__)
// The invalid, divide-by-zero and overflow bits, at the same places in MXCSR
// and in the x87 status word.
inline constexpr unsigned kFaultBits = 0x01 | 0x04 | 0x08;

// Clears the x87 unit's fault flags and leaves the others, as feclearexcept
// does: its environment stored, the flags taken out, and loaded again (the
// store masks every x87 exception; the load puts the masks back).
inline void ClearX87FaultFlags() {
  struct {
    unsigned short control;
    unsigned short unused_control;
    unsigned short status;
    unsigned short unused_status;
    unsigned int rest[5];
  } environment;
  asm volatile("fnstenv %0" : "=m"(environment) : : "memory");
  environment.status = static_cast<unsigned short>(environment.status & ~kFaultBits);
  asm volatile("fldenv %0" : : "m"(environment) : "memory");
}

// Reads the fault flags and clears them when set; true when any was set.
// Inline, with no call even on its rare paths: a call would make the
// compiler keep the orbit in memory around it instead of in registers (no
// vector register survives a call). The reads and the clears are volatile
// and clobber memory, so neither the statement's arithmetic nor the library
// calls before them are moved past them. Double arithmetic runs on SSE and
// raises its flags in MXCSR; the x87 status word is read as well, for library
// code that may use the x87 unit.
inline bool ConsumeFaultFlags() {
  unsigned csr = 0;
  asm volatile("stmxcsr %0" : "=m"(csr) : : "memory");
  unsigned short x87 = 0;
  asm volatile("fnstsw %0" : "=am"(x87) : : "memory");
  bool raised = false;
  if ((x87 & kFaultBits) != 0) [[unlikely]] {
    ClearX87FaultFlags();
    raised = true;
  }
  if ((csr & kFaultBits) != 0) {
    csr &= ~kFaultBits;
    asm volatile("ldmxcsr %0" : : "m"(csr) : "memory");
    raised = true;
  }
  return raised;
}
#else
inline bool ConsumeFaultFlags() { return ConsumeFaultFlagsOutOfLine(); }
#endif
}  // namespace detail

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

// A quiet comparison for branch tests: a NaN compares false and raises nothing.
inline bool Greater(double a, double b) { return std::isgreater(a, b); }
inline bool Less(double a, double b) { return std::isless(a, b); }

// ---- Statements several families share ------------------------------------

// target := (rnd*span) - (span/2): a parameter in [-span/2, span/2).
inline void DrawAboutZero(auto& show, double& target, double span) {
  target = (show.rnd() * span) - (span / 2);
  Stored(target);
}

// YNew := A - X, with the old X.
template <FlagRead read = FlagRead::kInline>
inline void NewYIsAMinusX(ShowState& s) {
  s.YNew = s.A - s.X;
  Stored<read>(s.YNew);
}

// The same, right before the plot of (XNew, YNew).
inline void NewYIsAMinusXBeforeThePlot(auto& show) {
  ShowState& s = show.state;
  s.YNew = s.A - s.X;
  StoredTestedAtThePlot(show, s.YNew);
}

// ---- Colour cycles ----------------------------------------------------------

// ColorIndex := 16-bit conversion of (floor(rnd*7) + 9), under the fault rule.
inline void DrawColour(auto& show) {
  const double scaled = show.rnd() * 7;
  if (Faults(scaled)) return;
  const double colour = std::floor(scaled) + 9;
  if (Faults(colour)) return;
  int16_t index = 0;
  if (!ToInt16(colour, index)) return;
  show.state.ColorIndex = index;
}

// ---- Plot convention ----------------------------------------------------------

// h = u*kh + SurfaceWidth/dx, v = w*kv + SurfaceHeight/dy.
struct PlotMapping {
  double kh;
  double dx;
  double kv;
  double dy;
};

// The same multiplier on both axes, the usual map mapping.
constexpr PlotMapping Scaled(double k, double dx, double dy) { return PlotMapping{k, dx, k, dy}; }

// SurfaceWidth/dx (or SurfaceHeight/dy) kept from point to point: a division
// costs more than comparing the size read for this point with the one the
// quotient was worked out for, and it is worked out again whenever they
// differ, so a point after a resize is mapped with the new size. Dividing by
// a power of two is an exact multiplication, cheaper than the comparisons:
// that quotient is worked out at every point.
class KeptQuotient {
 public:
  double Of(double size, double divisor) {
    if (IsPowerOfTwo(divisor)) return size / divisor;
    if (size != size_ || divisor != divisor_) [[unlikely]] {
      size_ = size;
      divisor_ = divisor;
      quotient_ = size / divisor;
    }
    return quotient_;
  }

 private:
  // A positive normal double whose significand is 1: the mappings' divisors
  // are constants, so this is decided when the procedure is compiled.
  static constexpr bool IsPowerOfTwo(double d) {
    const auto bits = std::bit_cast<uint64_t>(d);
    constexpr uint64_t kSignificand = (uint64_t{1} << 52) - 1;
    const uint64_t exponent = bits >> 52;  // the sign is 0 for a positive d
    return d > 0 && (bits & kSignificand) == 0 && exponent != 0 && exponent != 0x7FF;
  }

  double size_ = 0;
  double divisor_ = 0;  // no mapping divides by 0: the first use works it out
  double quotient_ = 0;
};

// SurfaceWidth and SurfaceHeight at double precision, as the plot convention
// works them: from a canvas, which keeps them so, without a conversion at
// every point.
inline double SurfaceWidthInDouble(auto& p) {
  if constexpr (requires { p.SurfaceWidthInDouble(); }) {
    return p.SurfaceWidthInDouble();
  } else {
    return static_cast<double>(p.SurfaceWidth());
  }
}
inline double SurfaceHeightInDouble(auto& p) {
  if constexpr (requires { p.SurfaceHeightInDouble(); }) {
    return p.SurfaceHeightInDouble();
  } else {
    return static_cast<double>(p.SurfaceHeight());
  }
}

// What a run keeps for its plots, one quotient an axis.
struct PlotQuotients {
  KeptQuotient across;
  KeptQuotient down;
};

// One plot statement: the colour is looked up first, then v is computed and
// rounded to single precision, then h, then PlotPoint is called. A coordinate
// that overflows single precision is a fault: nothing is plotted.
//
// On a canvas the fault test comes after the call, and only for a point it did
// not draw: a coordinate that faulted is not finite, so the canvas draws
// nothing for it either, and a point it drew is finite and raised nothing. The
// canvas's own position test stands in for the test of every point drawn.
template <FlagRead read = FlagRead::kInline>
inline void Plot(auto& show, double u, double w, const PlotMapping& m) {
  auto& p = show.platform;
  const auto colour = p.PaletteColor(show.state.ColorIndex);
  float v = 0;
  float h = 0;
  if constexpr (requires { show.quotients; }) {
    v = static_cast<float>((w * m.kv) + show.quotients.down.Of(SurfaceHeightInDouble(p), m.dy));
    h = static_cast<float>((u * m.kh) + show.quotients.across.Of(SurfaceWidthInDouble(p), m.dx));
  } else {
    const double height = static_cast<double>(p.SurfaceHeight());
    v = static_cast<float>((w * m.kv) + (height / m.dy));
    const double width = static_cast<double>(p.SurfaceWidth());
    h = static_cast<float>((u * m.kh) + (width / m.dx));
  }
  if constexpr (SaysWhetherPlotted<std::remove_cvref_t<decltype(p)>>) {
    if (!p.PlotPoint(h, v, colour)) Stored<read>(v, h);
  } else {
    if (Faults<read>(v, h)) return;
    p.PlotPoint(h, v, colour);
  }
}

// ---- Time-up resets ---------------------------------------------------------

// ClearSurface, TimeUp := 0, X, Y, Z := 0.
struct FlowTimeUpReset {
  void operator()(auto& show) const {
    ShowState& s = show.state;
    show.platform.ClearSurface();
    s.TimeUp = 0;
    s.X = 0;
    s.Y = 0;
    s.Z = 0;
  }
};

// ClearSurface, TimeUp := 0, X, XNew, Y, YNew, Z := 0.
struct MapTimeUpReset {
  void operator()(auto& show) const {
    ShowState& s = show.state;
    show.platform.ClearSurface();
    s.TimeUp = 0;
    s.X = 0;
    s.XNew = 0;
    s.Y = 0;
    s.YNew = 0;
    s.Z = 0;
  }
};

// ---- The pump ----------------------------------------------------------------
//
// A run may keep values that depend on the parameters alone (cos(B), say),
// worked out once instead of at every point. Event handlers run only inside
// PumpEvents, and none of the show's changes a parameter; still, such values
// are worked out afresh after every pump that may have run events, so they
// are always the values the statements would compute themselves.

// A run works on a copy of the shared record that nothing else can see, so
// the compiler keeps the orbit in registers from point to point instead of
// storing and reloading it around every call. Only event handlers read or
// write the record while a run goes on, and they run only inside the pump:
// the copy is handed to the record before the pump's turn and taken back
// after it, and handed over again when the run returns.
//
// A canvas's countdown of pumps is kept by the run the same way, so that it
// is counted in a register: taken from the canvas at the start, handed back
// for the pump that reaches the host (the canvas counts that one itself) and
// taken again after the host's turn, and handed back when the run returns.
// The host sets the countdown only in its turn.
template <class P>
struct ShowOnCopy {
  ShowState state;
  P& platform;
  ShowState* record;
  PlotQuotients quotients{};
  int32_t pumps_left = 0;

  double rnd() { return static_cast<double>(platform.NextRandom()); }
};

template <class P>
concept CountsDownPumps = requires(P& p) {
  p.HostsTurn();
  p.SetPumpsLeft(int32_t{1});
};

// Whether a run's show keeps the countdown.
template <class S>
inline constexpr bool kKeepsCountdown = false;
template <class P>
inline constexpr bool kKeepsCountdown<ShowOnCopy<P>> = CountsDownPumps<P>;

template <class P, class Run>
void RunOnCopy(BasicShow<P>& show, Run run) {
  ShowOnCopy<P> on_copy{show.state, show.platform, &show.state, {}, 0};
  if constexpr (CountsDownPumps<P>) on_copy.pumps_left = show.platform.PumpsLeft();
  run(on_copy);
  show.state = on_copy.state;
  if constexpr (CountsDownPumps<P>) show.platform.SetPumpsLeft(on_copy.pumps_left);
}

// PumpEvents; true when events may have run: at every pump through the
// Platform interface, and only when a canvas's countdown reached its host.
// Around the platform's turn the run's copy is handed to the record and taken
// back.
inline bool PumpedEvents(auto& show) {
  constexpr bool kCountsDown = kKeepsCountdown<std::remove_cvref_t<decltype(show)>>;
  if constexpr (kCountsDown) {
    if (show.pumps_left > 1) [[likely]] {
      --show.pumps_left;
      return false;
    }
    // This pump ends the countdown: the canvas counts it and finds the
    // host's turn come.
    show.platform.SetPumpsLeft(show.pumps_left);
  }
  if constexpr (requires { show.platform.HostsTurn(); }) {
    if (!show.platform.HostsTurn()) [[likely]]
      return false;
  }
  // A compiler barrier: without it the compiler may move the hand-over out of
  // the host's turn and so copy the record at every point.
  asm volatile("" ::: "memory");
  *show.record = show.state;
  if constexpr (requires { show.platform.PumpHost(); }) {
    show.platform.PumpHost();
  } else {
    show.platform.PumpEvents();
  }
  show.state = *show.record;
  if constexpr (kCountsDown) show.pumps_left = show.platform.PumpsLeft();
  return true;
}

// The time-up test after a pump that may have run events: true when the
// time-up reset has been done and the run must return. TimeUp is 0 from the
// run's first ClearSurface on, and only the Timer handler, inside the host's
// turn, sets it: a pump that did not reach the host leaves it 0, so the test
// is made only after the host's turn. A run that keeps values worked out from
// the parameters works them out afresh when this returns false.
template <class Reset>
inline bool TimeUpAfterEvents(auto& show, Reset reset) {
  if (show.state.TimeUp != 1) [[likely]]
    return false;
  reset(show);
  return true;
}

// PumpEvents, then the time-up test; true when the time-up reset has been done
// and the run must return.
template <class Reset>
inline bool PumpAndTimeUp(auto& show, Reset reset) {
  return PumpedEvents(show) && TimeUpAfterEvents(show, reset);
}

// The start of every run after its parameter draws: ClearSurface, then true
// for the early return when TimeUp is already 1.
inline bool ClearedAndTimeUp(auto& show) {
  show.platform.ClearSurface();
  return show.state.TimeUp == 1;
}

// ---- Flow loop --------------------------------------------------------------
//
// A flow member provides:
//   void Draw(show)         its parameter draws, in order
//   void Start(ShowState&)  its start values (may do nothing)
//   void Step(ShowState&)   the Euler step: its update statements in order
//   void Plot(show)         the plot statement with its mapping

// A flow colour lasts while PointCount is at most this: 10001 points.
inline constexpr int32_t kFlowLastPointCount = 10000;

template <class Member>
void RunFlowOnCopy(auto& show, const Member& member) {
  ShowState& s = show.state;
  member.Draw(show);
  if (ClearedAndTimeUp(show)) return;
  show.platform.ClearSurface();
  member.Start(s);
  for (;;) {
    s.PointCount = 0;
    DrawColour(show);
    for (;;) {
      member.Plot(show);
      if (PumpAndTimeUp(show, FlowTimeUpReset{})) return;
      member.Step(s);
      s.PointCount = s.PointCount + 1;
      if (s.PointCount > kFlowLastPointCount) break;
    }
  }
}

template <class Member>
void RunFlow(auto& show_on_record, const Member& member) {
  RunOnCopy(show_on_record, [&](auto& show) { RunFlowOnCopy(show, member); });
}

// ---- Map loop ---------------------------------------------------------------
//
// A map member provides:
//   int32_t kPointsPerColour
//   void Draw(show)      its parameter draws (and start values, if it has any)
//   void Before(show)    the step statements before the plot
//   void Plot(show)      the plot statement
// and may provide:
//   void Begin(show)     run-local set-up after the early return
//   void Derive(show)    values worked out from the parameters alone, after
//                        the early return and after every pump that may have
//                        run events
//   void After(show)     the statements after the time-up test; without it,
//                        X := XNew, then Y := YNew
// The member is copied for each run, so it can hold run-local values.

inline void TakeNewPoint(ShowState& s) {
  s.X = s.XNew;
  s.Y = s.YNew;
}

// The usual map plot: (XNew, YNew) with the member's mapping.
template <FlagRead read = FlagRead::kInline>
inline void PlotNewPoint(auto& show, const PlotMapping& m) {
  Plot<read>(show, show.state.XNew, show.state.YNew, m);
}

template <class Member>
void RunMapOnCopy(auto& show, Member& member) {
  ShowState& s = show.state;
  member.Draw(show);
  if (ClearedAndTimeUp(show)) return;
  if constexpr (requires { member.Begin(show); }) member.Begin(show);
  const auto derive = [&] {
    if constexpr (requires { member.Derive(show); }) member.Derive(show);
  };
  derive();
  const auto after = [&] {
    if constexpr (requires { member.After(show); }) {
      member.After(show);
    } else {
      TakeNewPoint(s);
    }
  };
  for (;;) {
    DrawColour(show);
    s.PointCount = 0;
    while (s.PointCount < Member::kPointsPerColour) {
      if constexpr (kKeepsCountdown<std::remove_cvref_t<decltype(show)>>) {
        // The points up to the host's turn or the colour's end, whichever
        // comes first, with one count for both: none of their pumps reaches
        // the host, so none can run events or end the run, and no statement
        // reads PointCount. Both counts are brought up to date after them.
        const int32_t points =
            std::min(show.pumps_left - 1, Member::kPointsPerColour - s.PointCount);
        for (int32_t left = points; left > 0; --left) {
          member.Before(show);
          member.Plot(show);
          after();
        }
        show.pumps_left -= points;
        s.PointCount = s.PointCount + points;
        if (s.PointCount == Member::kPointsPerColour) break;
      }
      member.Before(show);
      member.Plot(show);
      // `derive` is called here, not handed to the pump's test: a function
      // handed over by value holds the record's copy by its address, which
      // keeps the copy, and the orbit with it, in memory.
      if (PumpedEvents(show)) [[unlikely]] {
        if (TimeUpAfterEvents(show, MapTimeUpReset{})) return;
        derive();
      }
      after();
      s.PointCount = s.PointCount + 1;
    }
  }
}

template <class Member>
void RunMap(auto& show_on_record, Member member) {
  RunOnCopy(show_on_record, [&](auto& show) { RunMapOnCopy(show, member); });
}

}  // namespace attractors
