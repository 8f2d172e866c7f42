// Hopalong maps and Martin: YNew := A - X, and an x-update that takes the old
// Y and subtracts (or adds) a term built from X.

#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>

#include "procedures.h"

namespace attractors {

namespace {

// ---- Parameter draws --------------------------------------------------------

// A, B, C := (2*rnd) - 1 each: one draw doubled, in [-1, 1).
void DrawUnitParameters(Show& show) {
  ShowState& s = show.state;
  for (double* parameter : {&s.A, &s.B, &s.C}) {
    *parameter = (2 * show.rnd()) - 1;
    Stored(*parameter);
  }
}

// Martin draws A alone, in [3.1, 3.2); B and C stay as the last scene left them.
void DrawMartinParameter(Show& show) {
  ShowState& s = show.state;
  s.A = (show.rnd() * 0.1) + 3.1;
  Stored(s.A);
}

// ---- x-updates ----------------------------------------------------------------

// sqrt(abs(inner)), inner being (B*X) - C or (B*X) + C. The fault test of inner
// comes before the root: on a fault the statement ends and XNew keeps its value.
std::optional<double> RootOfAbs(double bx, double inner) {
  if (Faults(bx, inner)) return std::nullopt;
  return std::sqrt(std::abs(inner));
}

// XNew := Y - (sign(X) join sqrt(abs((B*X) - C))). Dividing by a zero root
// (B*X equal to C) stores an infinity or a NaN, and the run goes on.
template <class Join>
struct SignJoinedRoot {
  void operator()(ShowState& s) const {
    const double bx = s.B * s.X;
    const std::optional<double> root = RootOfAbs(bx, bx - s.C);
    if (!root) return;
    const double joined = Join{}(Sign(s.X), *root);
    s.XNew = s.Y - joined;
    Stored(joined, s.XNew);
  }
};

// No sign factor: the sign of X chooses the root instead. X = 0 (and a NaN,
// which compares false) takes the second branch.
struct SplitRoot {
  void operator()(ShowState& s) const {
    if (Less(s.X, 0)) {
      const double bx = s.B * s.X;
      const std::optional<double> root = RootOfAbs(bx, bx - s.C);
      if (!root) return;
      s.XNew = s.Y - *root;
    } else {
      const double bx = s.B * s.X;
      const std::optional<double> root = RootOfAbs(bx, bx + s.C);
      if (!root) return;
      s.XNew = *root + s.Y;
    }
    Stored(s.XNew);
  }
};

// XNew := Y - sin(X).
struct SineOfX {
  void operator()(ShowState& s) const {
    s.XNew = s.Y - std::sin(s.X);
    Stored(s.XNew);
  }
};

// ---- The members ------------------------------------------------------------

// What all six share: 10000 points a colour, XNew := the member's x-update,
// then YNew := A - X with the old X, and the new point plotted around the
// centre with the member's multiplier on both axes.
template <class XUpdate>
struct HopalongMap {
  static constexpr int32_t kPointsPerColour = 10000;

  void (*draw)(Show&);
  XUpdate x_update;
  double k;

  void Draw(Show& show) const { draw(show); }

  void Before(Show& show) const {
    ShowState& s = show.state;
    x_update(s);
    NewYIsAMinusX(s);
  }

  void Plot(Show& show) const { PlotNewPoint(show, Scaled(k, 2, 2)); }
};

// Spelled out, since not every compiler deduces an aggregate's arguments.
template <class XUpdate>
HopalongMap(void (*)(Show&), XUpdate, double) -> HopalongMap<XUpdate>;

}  // namespace

void Hop1(Show& show) {
  RunMap(show, HopalongMap{DrawUnitParameters, SignJoinedRoot<std::plus<>>{}, 200});
}
void Hop2(Show& show) { RunMap(show, HopalongMap{DrawUnitParameters, SplitRoot{}, 500}); }
void Hop3(Show& show) {
  RunMap(show, HopalongMap{DrawUnitParameters, SignJoinedRoot<std::multiplies<>>{}, 200});
}
void Hop4(Show& show) {
  RunMap(show, HopalongMap{DrawUnitParameters, SignJoinedRoot<std::divides<>>{}, 200});
}
void Hop5(Show& show) {
  RunMap(show, HopalongMap{DrawUnitParameters, SignJoinedRoot<std::minus<>>{}, 200});
}
void Martin(Show& show) { RunMap(show, HopalongMap{DrawMartinParameter, SineOfX{}, 100}); }

}  // namespace attractors
