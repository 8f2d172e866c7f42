// The Diamond map: worked points, the far jump next to pi/2, and the orbit
// against the plain formula with its points per colour.

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <numbers>

#include "attractors/fault_flags.h"
#include "attractors/procedures.h"
#include "support/fake_platform.h"

namespace attractors {
namespace {

using testing_support::FakePlatform;
using testing_support::PlotCall;
using ShowRun = testing_support::Run;

using testing_support::kLastDraw;
// The tests run Diamond on a fake platform and compare its plots with worked points or with the
// map x' = y - sign(x) * sqrt(abs(...)), y' = a - x, iterated alongside. Queued draws supply A, B
// and C and then the colours; there are no start draws, as the orbit begins at (0, 0). Where exact
// parameters are needed, a hook at the first pump overwrites them together with the current point,
// so comparison starts at the second plot. Hooks and the ending tick must be set before Diamond is
// called.
constexpr int64_t kPointsPerColour = 5000;

struct Parameters {
  double a, b, c;
};

// The x-update as the formula reads.
double DiamondX(double x, double y, const Parameters& p) {
  // A zero x gives sign 0, which removes the root and leaves x' = y. The grouping of the sums
  // below matters too, since another order could round differently and break the exact
  // comparisons.
  const double sign = x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
  return y - (sign * std::sqrt(std::fabs(((std::sin(x) * std::cos(p.b)) + p.c) -
                                         (std::tan(x) * std::sin((p.a + p.b) + p.c)))));
}

// The draw that gives the parameter v = draw*100 - 50.
float DrawFor(double v) { return static_cast<float>((v + 50) / 100); }

float CentredH(const FakePlatform& f, double u) { return testing_support::PlottedAcross(f, u, 20); }
float CentredV(const FakePlatform& f, double w) { return testing_support::PlottedDown(f, w, 20); }

class DiamondRun : public ::testing::Test {
 protected:
  // Floating-point flags outlast a test, so one raised earlier could otherwise fail the fault
  // check in the far jump test.
  void SetUp() override { std::feclearexcept(FE_ALL_EXCEPT); }

  // The draws only come near most values, so the run takes the exact
  // parameters and the point (x, y) at its first pump: its second point is
  // computed from there.
  void RestartAtFirstPump(const Parameters& p, double x, double y) {
    r.platform.QueueDraws({DrawFor(p.a), DrawFor(p.b), DrawFor(p.c)});
    r.platform.AtPump(1, [this, p, x, y] {
      r.state.A = p.a;
      r.state.B = p.b;
      r.state.C = p.c;
      // The next step starts from XNew and YNew, so the point is planted there and not in X and Y.
      r.state.XNew = x;
      r.state.YNew = y;
    });
  }

  // Keeps the point computed before pump n.
  void KeepPointAtPump(int64_t n, double& x_new, double& y_new) {
    // The hook writes through references, so the caller's variables must still exist when Diamond
    // runs.
    r.platform.AtPump(n, [this, &x_new, &y_new] {
      x_new = r.state.XNew;
      y_new = r.state.YNew;
    });
  }

  ShowRun r;
};

TEST_F(DiamondRun, FirstTwoPointsThenTheThirdOnTheCentreLine) {
  // (6.25 + 50) / 100 is 0.5625, or 9/16, which a float holds without rounding.
  const double a = 6.25;  // exactly drawn
  // From (0, 0) the points are (0, a), (a, a) and then y = a - a = 0. B and C first matter in the
  // third x, which is therefore not checked.
  r.platform.QueueDraws({DrawFor(a), 0.3f, 0.8f});
  r.platform.TickAtPump(3, r.state);
  Diamond(r.show);
  const auto& plots = r.platform.Plots();
  ASSERT_EQ(plots.size(), 3u);
  EXPECT_EQ(plots[0].h, CentredH(r.platform, 0));
  EXPECT_EQ(plots[0].v, CentredV(r.platform, a));
  EXPECT_EQ(plots[1].h, CentredH(r.platform, a)) << "X = 0 gives XNew = Y";
  EXPECT_EQ(plots[1].v, CentredV(r.platform, a));
  EXPECT_EQ(plots[2].v, CentredV(r.platform, 0)) << "the third point has YNew = 0";
}

TEST_F(DiamondRun, WorkedThirdPointTakesTheRootOfANegativeBracketsMagnitude) {
  // Point 2 becomes (1.25, 1.25). At point 3 the bracket is about 1.582813 - 1.801143 = -0.21833,
  // the root of its magnitude is 0.467258, and x = 1.25 - 0.467258.
  RestartAtFirstPump({1.25, 0.5, 0.75}, 0, 1.25);
  double x_new = 0;
  // Starts at 1 so that the check for 0 fails if the hook never runs.
  double y_new = 1;
  KeepPointAtPump(3, x_new, y_new);
  r.platform.TickAtPump(3, r.state);
  Diamond(r.show);
  EXPECT_NEAR(x_new, 0.782741, 5e-7);
  EXPECT_EQ(y_new, 0);
}

TEST_F(DiamondRun, FarJumpNextToHalfPiLandsOffTheSurfaceAndTheOrbitGoesOn) {
  const Parameters p{1.25, 0.5, 0.75};
  // This double lies just below pi/2, so its tangent is finite, about 1.63e16. Times sin(2.5),
  // about 0.598, that is 9.77e15, whose root gives the jump of about 9.89e7.
  const double half_pi = std::numbers::pi / 2;  // the double nearest pi/2
  RestartAtFirstPump(p, half_pi, 0);
  double jump_x = 0;
  double jump_y = 0;
  KeepPointAtPump(2, jump_x, jump_y);
  const int64_t total = 12;
  r.platform.TickAtPump(total, r.state);
  Diamond(r.show);

  EXPECT_NEAR(jump_x, -9.89e7, 0.005e7);
  EXPECT_EQ(jump_y, p.a - half_pi);
  const auto& plots = r.platform.Plots();
  ASSERT_EQ(plots.size(), static_cast<size_t>(total)) << "every point is finite and plotted";
  EXPECT_LT(plots[1].h, 0) << "the jump lands off the surface";
  double x = half_pi;
  double y = 0;
  // Plot 0 was made before the hook changed the state, so it does not belong to this orbit.
  for (size_t i = 1; i < plots.size(); ++i) {
    const double x_new = DiamondX(x, y, p);
    const double y_new = p.a - x;
    ASSERT_EQ(plots[i].h, CentredH(r.platform, x_new)) << "point " << i;
    ASSERT_EQ(plots[i].v, CentredV(r.platform, y_new)) << "point " << i;
    x = x_new;
    y = y_new;
  }
  // The reference steps above ran before this check as well, so they too must raise no fault flag.
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0) << "no fault in the jump";
}

TEST_F(DiamondRun, OrbitFollowsTheFormulaThroughFiveThousandPointsPerColour) {
  // Parameters about -20, 10 and 11; then colours 9, 15 and 12.
  const float draws[] = {0.3f, 0.6f, 0.61f};
  r.platform.QueueDraws({draws[0], draws[1], draws[2], 0.0f, kLastDraw, 0.5f});
  // Five points past two full colours take the run through both colour changes.
  const int64_t total = 2 * kPointsPerColour + 5;
  r.platform.TickAtPump(total, r.state);
  Diamond(r.show);
  ASSERT_EQ(r.platform.Plots().size(), static_cast<size_t>(total));

  // The parameters are rebuilt from the float draws in double: 0.3f is slightly above 0.3, so A is
  // about -19.9999988, and using -20 would break the exact comparisons.
  const Parameters p{(static_cast<double>(draws[0]) * 100) - 50,
                     (static_cast<double>(draws[1]) * 100) - 50,
                     (static_cast<double>(draws[2]) * 100) - 50};
  EXPECT_EQ(r.state.A, p.a);
  EXPECT_EQ(r.state.B, p.b);
  EXPECT_EQ(r.state.C, p.c);
  const Rgb colours[] = {CgaColour(9), CgaColour(15), CgaColour(12)};
  double x = 0;
  double y = 0;
  for (int64_t i = 0; i < total; ++i) {
    const double x_new = DiamondX(x, y, p);
    const double y_new = p.a - x;
    const PlotCall& plot = r.platform.Plots()[i];
    ASSERT_EQ(plot.h, CentredH(r.platform, x_new)) << "point " << i;
    ASSERT_EQ(plot.v, CentredV(r.platform, y_new)) << "point " << i;
    // Integer division picks the colour: point 4999 still has the first, 5000 the second and 10000
    // the third.
    ASSERT_EQ(plot.colour, colours[i / kPointsPerColour]) << "point " << i;
    x = x_new;
    y = y_new;
  }
  EXPECT_EQ(r.state.PointCount, 4) << "the third colour had counted four steps at the tick";
}

}  // namespace
}  // namespace attractors
