#pragma once

// What every attractor run shares: the numeric conventions, the fault guard,
// the colour cycles, the plot convention, the flow loop, the map loop and the
// time-up reset. A family file describes only its members: parameter draws,
// step statements, points per colour and plot mapping.

#include <cmath>
#include <cstdint>

#include "platform.h"
#include "show_state.h"

namespace attractors {

// What a procedure works on: the shared record and the services it draws with.
struct Show {
  ShowState& state;
  Platform& platform;

  // One fresh draw, used at double precision.
  double rnd() { return static_cast<double>(platform.NextRandom()); }
};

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
// Reads the fault flags and clears them when set; true when any was set.
// Out of line and a compiler barrier, so arithmetic is not moved across it.
bool ConsumeFaultFlags();
}  // namespace detail

// A test point inside a statement, before a computed value is handed to a
// function. Pass every value the statement has computed so far. True when a
// fault has been raised: the statement must end here, storing nothing.
template <class... V>
inline bool Faults(V... computed_so_far) {
  if ((std::isfinite(computed_so_far) && ...)) return false;
  return detail::ConsumeFaultFlags();
}

// The test after a store: the stored value stays, infinity or NaN included;
// only the statement's fault flags are consumed.
template <class... V>
inline void Stored(V... computed) {
  (void)Faults(computed...);
}

// A quiet comparison for branch tests: a NaN compares false and raises nothing.
inline bool Greater(double a, double b) { return std::isgreater(a, b); }
inline bool Less(double a, double b) { return std::isless(a, b); }

// ---- Statements several families share ------------------------------------

// target := (rnd*span) - (span/2): a parameter in [-span/2, span/2).
inline void DrawAboutZero(Show& show, double& target, double span) {
  target = (show.rnd() * span) - (span / 2);
  Stored(target);
}

// YNew := A - X, with the old X.
inline void NewYIsAMinusX(ShowState& s) {
  s.YNew = s.A - s.X;
  Stored(s.YNew);
}

// ---- Colour cycles ----------------------------------------------------------

// ColorIndex := 16-bit conversion of (floor(rnd*7) + 9), under the fault rule.
void DrawColour(Show& show);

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

// One plot statement: the colour is looked up first, then v is computed and
// rounded to single precision, then h, then PlotPoint is called. A coordinate
// that overflows single precision is a fault: nothing is plotted.
inline void Plot(Show& show, double u, double w, const PlotMapping& m) {
  Platform& p = show.platform;
  const Rgb colour = p.PaletteColor(show.state.ColorIndex);
  const double height = static_cast<double>(p.SurfaceHeight());
  const float v = static_cast<float>((w * m.kv) + (height / m.dy));
  const double width = static_cast<double>(p.SurfaceWidth());
  const float h = static_cast<float>((u * m.kh) + (width / m.dx));
  if (Faults(v, h)) return;
  p.PlotPoint(h, v, colour);
}

// ---- Time-up resets ---------------------------------------------------------

// ClearSurface, TimeUp := 0, X, Y, Z := 0.
void FlowTimeUpReset(Show& show);
// ClearSurface, TimeUp := 0, X, XNew, Y, YNew, Z := 0.
void MapTimeUpReset(Show& show);

// PumpEvents, then the time-up test; true when the time-up reset has been done
// and the run must return.
inline bool PumpAndTimeUp(Show& show, void (*reset)(Show&)) {
  show.platform.PumpEvents();
  if (show.state.TimeUp == 1) {
    reset(show);
    return true;
  }
  return false;
}

// The start of every run after its parameter draws: ClearSurface, then true
// for the early return when TimeUp is already 1.
inline bool ClearedAndTimeUp(Show& show) {
  show.platform.ClearSurface();
  return show.state.TimeUp == 1;
}

// ---- Flow loop --------------------------------------------------------------
//
// A flow member provides:
//   void Draw(Show&)        its parameter draws, in order
//   void Start(ShowState&)  its start values (may do nothing)
//   void Step(ShowState&)   the Euler step: its update statements in order
//   void Plot(Show&)        the plot statement with its mapping

// A flow colour lasts while PointCount is at most this: 10001 points.
inline constexpr int32_t kFlowLastPointCount = 10000;

template <class Member>
void RunFlow(Show& show, const Member& member) {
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
      if (PumpAndTimeUp(show, FlowTimeUpReset)) return;
      member.Step(s);
      s.PointCount = s.PointCount + 1;
      if (s.PointCount > kFlowLastPointCount) break;
    }
  }
}

// ---- Map loop ---------------------------------------------------------------
//
// A map member provides:
//   int32_t kPointsPerColour
//   void Draw(Show&)     its parameter draws (and start values, if it has any)
//   void Before(Show&)   the step statements before the plot
//   void Plot(Show&)     the plot statement
// and may provide:
//   void Begin(Show&)    run-local set-up after the early return
//   void After(Show&)    the statements after the time-up test; without it,
//                        X := XNew, then Y := YNew
// The member is copied for each run, so it can hold run-local values.

inline void TakeNewPoint(ShowState& s) {
  s.X = s.XNew;
  s.Y = s.YNew;
}

// The usual map plot: (XNew, YNew) with the member's mapping.
inline void PlotNewPoint(Show& show, const PlotMapping& m) {
  Plot(show, show.state.XNew, show.state.YNew, m);
}

template <class Member>
void RunMap(Show& show, Member member) {
  ShowState& s = show.state;
  member.Draw(show);
  if (ClearedAndTimeUp(show)) return;
  if constexpr (requires { member.Begin(show); }) member.Begin(show);
  for (;;) {
    DrawColour(show);
    s.PointCount = 0;
    while (s.PointCount < Member::kPointsPerColour) {
      member.Before(show);
      member.Plot(show);
      if (PumpAndTimeUp(show, MapTimeUpReset)) return;
      if constexpr (requires { member.After(show); }) {
        member.After(show);
      } else {
        TakeNewPoint(s);
      }
      s.PointCount = s.PointCount + 1;
    }
  }
}

}  // namespace attractors
