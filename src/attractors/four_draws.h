#pragma once

// The parameter draws shared by the piecewise and the square-root maps: every
// member draws all four, read or not, so a run always takes four draws before
// its first ClearSurface and the same draws give the same parameters in each.

#include "frame.h"

namespace attractors {

inline void DrawFourParameters(auto& show) {
  ShowState& s = show.state;
  s.A = (show.rnd() * 10) - 5;  // [-5, 5)
  Stored(s.A);
  s.B = (show.rnd() * 5) - 2.5;  // [-2.5, 2.5)
  Stored(s.B);
  s.C = (2 * show.rnd()) - 1;  // [-1, 1): one draw doubled
  Stored(s.C);
  s.D = (show.rnd() * 1) - 0.5;  // [-0.5, 0.5)
  Stored(s.D);
}

}  // namespace attractors
