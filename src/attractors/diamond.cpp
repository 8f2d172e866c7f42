// The Diamond map: YNew = A - X, and XNew takes Y and subtracts sign(X) times
// the square root of the absolute value of a bracket, sin(X)*cos(B) + C minus
// tan(X) times the sine of A + B + C.

#include "built_for.h"
#include "procedures.h"

namespace attractors {

namespace {

struct DiamondMap {
  static constexpr int32_t kPointsPerColour = 5000;

  // A, B, C := rnd*100 - 50 each, in [-50, 50).
  void Draw(auto& show) const {
    ShowState& s = show.state;
    // One statement after another, not a loop over their addresses: a field
    // whose address is taken keeps the whole record in memory for the run.
    DrawAboutZero(show, s.A, 100);
    DrawAboutZero(show, s.B, 100);
    DrawAboutZero(show, s.C, 100);
  }

  // What the x-update takes from the parameters alone, worked out by the
  // frame's Derive instead of at every point: the same values the statement
  // would compute (the draws keep A, B and C finite, so neither can fault).
  double cos_b = 0;
  double sum = 0;
  double sin_sum = 0;

  void Derive(auto& show) {
    const ShowState& s = show.state;
    cos_b = std::cos(s.B);
    sum = (s.A + s.B) + s.C;
    sin_sum = std::sin(sum);
  }

  void Before(auto& show) const {
    ShowState& s = show.state;
    NextX(s);
    NewYIsAMinusX(s);
  }

  // One statement. Close to an odd multiple of pi/2, tan(X) is huge but
  // finite: the point jumps far off the surface and the orbit goes on.
  void NextX(ShowState& s) const {
    const double tan_x = std::tan(s.X);
    if (Faults(cos_b, tan_x, sum)) return;
    const double sin_x = std::sin(s.X);
    const double magnitude = std::fabs(((sin_x * cos_b) + s.C) - (tan_x * sin_sum));
    if (Faults(cos_b, tan_x, sum, sin_sum, sin_x, magnitude)) return;
    const double root = std::sqrt(magnitude);
    s.XNew = s.Y - (Sign(s.X) * root);
    Stored(s.XNew);
  }

  void Plot(auto& show) const { PlotNewPoint(show, Scaled(20, 2, 2)); }
};

}  // namespace

template <class P>
void Diamond(BasicShow<P>& show) {
  RunMap(show, DiamondMap{});
}

ATTRACTORS_BUILD_PROCEDURE(Diamond);

}  // namespace attractors
