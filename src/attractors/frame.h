#pragma once

// What every attractor run shares, for the family files: the fault guard
// (fault_guard.h), the plot (plot.h), the run loops (run_loops.h), and the
// statements several families share. A family file describes only its
// members: parameter draws, step statements, points per colour and plot
// mapping.

#include "canvas.h"
#include "fault_guard.h"
#include "plot.h"
#include "run_loops.h"
#include "show.h"

namespace attractors {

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

}  // namespace attractors
