// Piecewise maps E1 to E5. Four of them share the y-update YNew := A - X and
// differ in the x-update; E4 shapes both updates with a rational function.

#include <cmath>

#include "built_for.h"
#include "four_draws.h"
#include "procedures.h"

namespace attractors {

namespace {

constexpr int32_t kPiecewisePointsPerColour = 10000;

// An x-update from the current (old) point and the parameters.
using XUpdate = double (*)(const ShowState&);

// E1, E2, E3 and E5: XNew from the member's x-update, then YNew := A - X.
// The update is a template argument, so each member's loop has its own
// inlined.
template <XUpdate x_update>
struct PiecewiseMap {
  PlotMapping mapping;

  static constexpr int32_t kPointsPerColour = kPiecewisePointsPerColour;

  void Draw(auto& show) const { DrawFourParameters(show); }

  void Before(auto& show) const {
    ShowState& s = show.state;
    s.XNew = x_update(s);
    StoredTestedAtThePlot(show, s.XNew);
    NewYIsAMinusXBeforeThePlot(show);
  }

  void Plot(auto& show) const { PlotNewPoint(show, mapping); }
};

// One of two formulas on the sign of X. X is a stored value, so the test
// raises nothing. Whichever branch runs, a fault in it ends that branch's
// statement and never runs the other one.
template <XUpdate where_positive, XUpdate otherwise /* X = 0, X < 0 or X not a number */>
double BySignOfX(const ShowState& s) {
  return Greater(s.X, 0) ? where_positive(s) : otherwise(s);
}

double E1Positive(const ShowState& s) { return ((s.B * s.X) * (s.D - 0.5)) + s.Y; }
double E1Otherwise(const ShowState& s) { return (s.Y - s.D) - (((1 + s.D) - (s.X * s.D)) * s.B); }

// E2 and E3 share this side; they differ only in the X*C term of the other.
double E2E3Positive(const ShowState& s) { return s.Y - (s.X * s.B); }
double E2Otherwise(const ShowState& s) { return (s.Y - s.B) - (s.X * s.C); }
double E3Otherwise(const ShowState& s) { return s.Y - s.B; }

// One formula for both sides, bent at X = 0 by abs(X).
double E5Update(const ShowState& s) { return (s.Y - ((std::fabs(s.X) + (s.B * s.X)) * s.B)) - s.D; }

// E1 is drawn at two fifths of the others' scale.
constexpr PlotMapping kSmall = Scaled(200, 2, 2);
constexpr PlotMapping kLarge = Scaled(500, 2, 2);

// The shaping function of the Gumowski-Mira map, with D as its parameter.
double Shape(double d, double x) { return (d * x) + (((1 - d) * ((2 * x) * x)) / ((x * x) + 1)); }

// E4: the shaping function of each new XNew, kept at single precision for the
// whole run, serves both this step's YNew and the next step's XNew.
struct ShapedMap {
  float ShapeValue = 1;

  static constexpr int32_t kPointsPerColour = kPiecewisePointsPerColour;

  void Draw(auto& show) const { DrawFourParameters(show); }

  // Every run starts again from 1; colour cycles carry the value on.
  void Begin(auto&) { ShapeValue = 1; }

  void Before(auto& show) {
    ShowState& s = show.state;
    // XNew and YNew are plotted; a faulty ShapeValue makes YNew faulty.
    s.XNew = static_cast<double>(ShapeValue) + s.Y;
    StoredTestedAtThePlot(show, s.XNew);
    ShapeValue = static_cast<float>(Shape(s.D, s.XNew));
    StoredTestedAtThePlot(show, ShapeValue);
    s.YNew = static_cast<double>(ShapeValue) - s.X;
    StoredTestedAtThePlot(show, s.YNew);
  }

  void Plot(auto& show) const { PlotNewPoint(show, kLarge); }
};

}  // namespace

template <class P>
void E1(BasicShow<P>& show) {
  RunMap(show, PiecewiseMap<BySignOfX<E1Positive, E1Otherwise>>{kSmall});
}
template <class P>
void E2(BasicShow<P>& show) {
  RunMap(show, PiecewiseMap<BySignOfX<E2E3Positive, E2Otherwise>>{kLarge});
}
template <class P>
void E3(BasicShow<P>& show) {
  RunMap(show, PiecewiseMap<BySignOfX<E2E3Positive, E3Otherwise>>{kLarge});
}
template <class P>
void E4(BasicShow<P>& show) {
  RunMap(show, ShapedMap{});
}
template <class P>
void E5(BasicShow<P>& show) {
  RunMap(show, PiecewiseMap<E5Update>{kLarge});
}

ATTRACTORS_BUILD_PROCEDURE(E1);
ATTRACTORS_BUILD_PROCEDURE(E2);
ATTRACTORS_BUILD_PROCEDURE(E3);
ATTRACTORS_BUILD_PROCEDURE(E4);
ATTRACTORS_BUILD_PROCEDURE(E5);

}  // namespace attractors
