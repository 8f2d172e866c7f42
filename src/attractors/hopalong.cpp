// Hopalong maps and Martin: YNew := A - X, and an x-update that takes the old
// Y and subtracts (or adds) a term built from X.

#include <cmath>
#include <functional>
#include <optional>

#include "built_for.h"
#include "procedures.h"

namespace attractors {

namespace {

// ---- Parameter draws --------------------------------------------------------

// A, B, C := (2*rnd) - 1 each: one draw doubled, in [-1, 1). One statement
// after another, not a loop over their addresses: a field whose address is
// taken keeps the whole record in memory for the run.
struct UnitParameters {
  void operator()(auto& show) const {
    ShowState& s = show.state;
    s.A = UnitDraw(show);
    Stored(s.A);
    s.B = UnitDraw(show);
    Stored(s.B);
    s.C = UnitDraw(show);
    Stored(s.C);
  }

  static double UnitDraw(auto& show) { return (2 * show.rnd()) - 1; }
};

// Martin draws A alone, in [3.1, 3.2); B and C stay as the last scene left them.
struct MartinParameter {
  void operator()(auto& show) const {
    ShowState& s = show.state;
    s.A = (show.rnd() * 0.1) + 3.1;
    Stored(s.A);
  }
};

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
  void operator()(auto& show) const {
    ShowState& s = show.state;
    const double bx = s.B * s.X;
    const std::optional<double> root = RootOfAbs(bx, bx - s.C);
    if (!root) return;
    const double joined = Join{}(Sign(s.X), *root);
    s.XNew = s.Y - joined;
    StoredTestedAtThePlot(show, joined, s.XNew);  // XNew is faulty once joined is
  }
};

// No sign factor: the sign of X chooses the root instead. X = 0 (and a NaN,
// which compares false) takes the second branch.
struct SplitRoot {
  void operator()(auto& show) const {
    ShowState& s = show.state;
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
    StoredTestedAtThePlot(show, s.XNew);
  }
};

// XNew := Y - sin(X).
struct SineOfX {
  void operator()(auto& show) const {
    ShowState& s = show.state;
    s.XNew = s.Y - std::sin(s.X);
    StoredTestedAtThePlot(show, s.XNew);
  }
};

// ---- The members ------------------------------------------------------------

// What all six share: 10000 points a colour, XNew := the member's x-update,
// then YNew := A - X with the old X, and the new point plotted around the
// centre with the member's multiplier on both axes.
template <class Draws, class XUpdate>
struct HopalongMap {
  static constexpr int32_t kPointsPerColour = 10000;

  Draws draw;
  XUpdate x_update;
  double k;

  void Draw(auto& show) const { draw(show); }

  void Before(auto& show) const {
    x_update(show);
    NewYIsAMinusXBeforeThePlot(show);
  }

  void Plot(auto& show) const { PlotNewPoint(show, Scaled(k, 2, 2)); }
};

// Spelled out, since not every compiler deduces an aggregate's arguments.
template <class Draws, class XUpdate>
HopalongMap(Draws, XUpdate, double) -> HopalongMap<Draws, XUpdate>;

}  // namespace

template <class P>
void Hop1(BasicShow<P>& show) {
  RunMap(show, HopalongMap{UnitParameters{}, SignJoinedRoot<std::plus<>>{}, 200});
}
template <class P>
void Hop2(BasicShow<P>& show) {
  RunMap(show, HopalongMap{UnitParameters{}, SplitRoot{}, 500});
}
template <class P>
void Hop3(BasicShow<P>& show) {
  RunMap(show, HopalongMap{UnitParameters{}, SignJoinedRoot<std::multiplies<>>{}, 200});
}
template <class P>
void Hop4(BasicShow<P>& show) {
  RunMap(show, HopalongMap{UnitParameters{}, SignJoinedRoot<std::divides<>>{}, 200});
}
template <class P>
void Hop5(BasicShow<P>& show) {
  RunMap(show, HopalongMap{UnitParameters{}, SignJoinedRoot<std::minus<>>{}, 200});
}
template <class P>
void Martin(BasicShow<P>& show) {
  RunMap(show, HopalongMap{MartinParameter{}, SineOfX{}, 100});
}

ATTRACTORS_BUILD_PROCEDURE(Hop1);
ATTRACTORS_BUILD_PROCEDURE(Hop2);
ATTRACTORS_BUILD_PROCEDURE(Hop3);
ATTRACTORS_BUILD_PROCEDURE(Hop4);
ATTRACTORS_BUILD_PROCEDURE(Hop5);
ATTRACTORS_BUILD_PROCEDURE(Martin);

}  // namespace attractors
