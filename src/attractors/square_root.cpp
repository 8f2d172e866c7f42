// Square-root maps: XNew := A - Y, and a y-update that joins X with a term of
// sign(Y) and the root sqrt(abs((D*Y) - B)).

#include <cmath>

#include "built_for.h"
#include "four_draws.h"
#include "procedures.h"

namespace attractors {

namespace {

// The member's y-update from sign(Y), the root and the old X.
using Join = double (*)(double sign, double root, double x);

template <Join join>
struct SquareRootMap {
  static constexpr int32_t kPointsPerColour = 10000;

  void Draw(auto& show) const { DrawFourParameters(show); }

  void Before(auto& show) const {
    ShowState& s = show.state;
    s.XNew = s.A - s.Y;
    Stored(s.XNew);
    // The argument of the root is tested before the call: a fault there
    // leaves YNew as it was.
    const double magnitude = std::fabs((s.D * s.Y) - s.B);
    if (Faults(magnitude)) return;
    s.YNew = join(Sign(s.Y), std::sqrt(magnitude), s.X);
    Stored(s.YNew);
  }

  // About a centre a little left of the middle: ten twenty-firsts of the width.
  void Plot(auto& show) const { PlotNewPoint(show, Scaled(500, 2.1, 2)); }
};

double AddSignedRoot(double sign, double root, double x) { return (sign * root) + x; }
double SubtractSignedRoot(double sign, double root, double x) { return x - (sign * root); }
// A root of exactly 0 divides by zero: NaN while Y = 0, else an infinity.
double AddSignOverRoot(double sign, double root, double x) { return (sign / root) + x; }

}  // namespace

template <class P>
void E8(BasicShow<P>& show) {
  RunMap(show, SquareRootMap<AddSignedRoot>{});
}
template <class P>
void E8A(BasicShow<P>& show) {
  RunMap(show, SquareRootMap<SubtractSignedRoot>{});
}
template <class P>
void E8B(BasicShow<P>& show) {
  RunMap(show, SquareRootMap<AddSignOverRoot>{});
}

ATTRACTORS_BUILD_PROCEDURE(E8);
ATTRACTORS_BUILD_PROCEDURE(E8A);
ATTRACTORS_BUILD_PROCEDURE(E8B);

}  // namespace attractors
