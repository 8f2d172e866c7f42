// The Diamond map: YNew = A - X, and XNew takes Y and subtracts sign(X) times
// the square root of the absolute value of a bracket, sin(X)*cos(B) + C minus
// tan(X) times the sine of A + B + C.

#include <initializer_list>

#include "procedures.h"

namespace attractors {

namespace {

struct DiamondMap {
  static constexpr int32_t kPointsPerColour = 5000;

  // A, B, C := rnd*100 - 50 each, in [-50, 50).
  void Draw(Show& show) const {
    ShowState& s = show.state;
    for (double* parameter : {&s.A, &s.B, &s.C}) DrawAboutZero(show, *parameter, 100);
  }

  void Before(Show& show) const {
    ShowState& s = show.state;
    NextX(s);
    NewYIsAMinusX(s);
  }

  // One statement. Close to an odd multiple of pi/2, tan(X) is huge but
  // finite: the point jumps far off the surface and the orbit goes on.
  static void NextX(ShowState& s) {
    const double cos_b = std::cos(s.B);
    const double tan_x = std::tan(s.X);
    const double sum = (s.A + s.B) + s.C;
    if (Faults(cos_b, tan_x, sum)) return;
    const double sin_sum = std::sin(sum);
    const double sin_x = std::sin(s.X);
    const double magnitude = std::fabs(((sin_x * cos_b) + s.C) - (tan_x * sin_sum));
    if (Faults(cos_b, tan_x, sum, sin_sum, sin_x, magnitude)) return;
    const double root = std::sqrt(magnitude);
    s.XNew = s.Y - (Sign(s.X) * root);
    Stored(s.XNew);
  }

  void Plot(Show& show) const { PlotNewPoint(show, Scaled(20, 2, 2)); }
};

}  // namespace

void Diamond(Show& show) { RunMap(show, DiamondMap{}); }

}  // namespace attractors
