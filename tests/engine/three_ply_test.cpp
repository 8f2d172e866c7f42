// The three-ply maps: worked points, the orbit against the plain formulas,
// points per colour, and TP4's overflow.

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "attractors/fault_flags.h"
#include "attractors/procedures.h"
#include "support/fake_platform.h"

namespace attractors {
namespace {

using testing_support::FakePlatform;
using testing_support::PlotCall;
using ShowRun = testing_support::Run;

using testing_support::kLastDraw;
// Index i of a plot belongs to colour i / kPointsPerColour, so points 0 to 9999 share the first
// colour.
constexpr int64_t kPointsPerColour = 10000;

// Zero at v = 0, not 1: the whole bracket then drops out of an x-update and XNew is Y, whatever B
// and C are.
double SignOf(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// The x-updates as the formulas read.
double ThreeplyX(double x, double y, double a, double b, double c) {
  // The results are compared with the plots for exact equality over thousands of steps, so the
  // grouping here matters: another order of operations can round differently and the orbits would
  // part.
  return y -
         (std::fabs(((std::sin(x) * std::cos(b)) + c) - (std::sin((a + b) + c) * x)) * SignOf(x));
}
double TP2X(double x, double y, double a, double b, double c) {
  return y -
         (std::fabs(((std::sin(x) + std::cos(b)) + c) - (std::sin((a + b) + c) * x)) * SignOf(x));
}
double TP4X(double x, double y, double a, double b, double c) {
  return y -
         (std::fabs(((std::sin(x) * std::cos(b)) + c) - (std::tan((a + b) + c) * x)) * SignOf(x));
}
double TP5X(double x, double y, double a, double b, double c) {
  // Without fabs the sign of the bracket counts: this agrees with ThreeplyX while the bracket is
  // positive and mirrors it about y when it is negative.
  return y - ((((std::sin(x) * std::cos(b)) + c) - (std::sin((a + b) + c) * x)) * SignOf(x));
}
double TP6X(double x, double y, double a, double b, double c) {
  return (std::fabs(((std::sin(x) * std::cos(b)) + c) - (std::sin((a + b) + c) * x)) * SignOf(x)) +
         y;
}
double TP7X(double x, double y, double a, double b, double c) {
  return y - ((((std::sin(x) * std::sin(b)) + c) - (std::sin((a + b) + c) * x)) * SignOf(x));
}
double TP8X(double x, double y, double a, double b, double c) {
  return y - ((((std::cos(x) * std::cos(b)) + c) - (std::cos((a + b) + c) * x)) * SignOf(x));
}

// Only the x-update varies between members. YNew = A - X holds for them all, so the tests work it
// out themselves.
struct Member {
  const char* name;
  Procedure run;
  double (*x_update)(double x, double y, double a, double b, double c);
};

const Member kMembers[] = {
    {"Threeply", Threeply, ThreeplyX},
    {"TP2", TP2, TP2X},
    {"TP4", TP4, TP4X},
    {"TP5", TP5, TP5X},
    {"TP6", TP6, TP6X},
    {"TP7", TP7, TP7X},
    {"TP8", TP8, TP8X},
};

// The draw that gives the parameter v = draw*200 - 100.
float DrawFor(double v) { return static_cast<float>((v + 100) / 200); }

float CentredH(const FakePlatform& f, double u) { return testing_support::PlottedAcross(f, u, 5); }
float CentredV(const FakePlatform& f, double w) { return testing_support::PlottedDown(f, w, 5); }

// NaN fails each comparison, so a point that is not finite counts as off the surface.
bool OnSurface(const FakePlatform& f, const PlotCall& p) {
  return p.h >= 0 && p.h < f.Units().Width() && p.v >= 0 && p.v < f.Units().Height();
}

// What the time-up reset leaves, diverged orbit or not.
void ExpectOrbitZeroed(const ShowState& s) {
  EXPECT_EQ(s.X, 0);
  EXPECT_EQ(s.XNew, 0);
  EXPECT_EQ(s.Y, 0);
  EXPECT_EQ(s.YNew, 0);
}

// The draws only come near most values, so the run takes the exact parameters
// at its first pump and restarts its orbit there: from the second point on it
// follows A, B, C exactly, beginning again from X = 0, Y = A.
void TakeExactParametersAtFirstPump(ShowRun& r, double a, double b, double c) {
  r.platform.QueueDraws({DrawFor(a), DrawFor(b), DrawFor(c)});
  // The lambda runs later, inside the procedure, when this function has returned: a, b and c are
  // therefore copied, and only the state, which lives in r, is held by reference.
  r.platform.AtPump(1, [&s = r.state, a, b, c] {
    s.A = a;
    s.B = b;
    s.C = c;
    // The next step takes its X and Y from these, so the orbit must restart along with the
    // parameters; otherwise Y would still hold the A that was drawn, which is only near a.
    s.XNew = 0;
    s.YNew = a;
  });
}

// With A = 1.25 and B = 0.5 the second point is (1.25, 1.25). For Threeply with C = 0.75 the
// bracket is 0.832813 + 0.75 - 0.598472 * 1.25 = 0.834723, and 1.25 less that gives the third
// XNew, 0.41528.
TEST(ThreePly, WorkedThirdPoints) {
  struct Case {
    const char* name;
    Procedure run;
    double c;
    double third_x;
    double tolerance;  // half a unit in the last digit worked
  };
  // C = -0.75 makes the bracket negative, -0.969026, which tells fabs from no fabs: Threeply gives
  // 1.25 - 0.969026 = 0.280974, TP5 gives 1.25 + 0.969026 = 2.21903. With C = 0.75 the two agree.
  const Case cases[] = {
      {"Threeply", Threeply, 0.75, 0.415278, 5e-7},
      {"TP2", TP2, 0.75, -0.578477, 5e-7},
      {"TP4", TP4, 0.75, -1.26659, 5e-6},
      {"TP5", TP5, 0.75, 0.415278, 5e-7},
      {"TP6", TP6, 0.75, 2.08472, 5e-6},
      {"TP7", TP7, 0.75, 0.793123, 5e-7},
      {"TP8", TP8, 0.75, -0.778151, 5e-7},
      {"Threeply", Threeply, -0.75, 0.280974, 5e-7},
      {"TP5", TP5, -0.75, 2.21903, 5e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " with C = " << c.c);
    ShowRun r;
    TakeExactParametersAtFirstPump(r, 1.25, 0.5, c.c);
    double third_x = 0;
    // Starts at a wrong value, so the check for zero fails if the pump action never ran.
    double third_y = 1;
    r.platform.AtPump(3, [&] {
      third_x = r.state.XNew;
      third_y = r.state.YNew;
    });
    // The tick ends the run and the reset zeroes the orbit, so the third point has to be copied
    // out at the pump itself.
    r.platform.TickAtPump(3, r.state);
    c.run(r.show);
    EXPECT_NEAR(third_x, c.third_x, c.tolerance);
    EXPECT_EQ(third_y, 0);
  }
}

TEST(ThreePly, FirstTwoPointsAreCommonToAllMembers) {
  // 106.25 / 200 is 0.53125, or 17/32, which a float holds exactly.
  const double a = 6.25;  // exactly drawn
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    ShowRun r;
    r.platform.QueueDraws({DrawFor(a), 0.3f, 0.8f});
    r.platform.TickAtPump(3, r.state);
    m.run(r.show);
    const auto& plots = r.platform.Plots();
    ASSERT_EQ(plots.size(), 3u);
    EXPECT_EQ(plots[0].h, CentredH(r.platform, 0));
    EXPECT_EQ(plots[0].v, CentredV(r.platform, a));
    EXPECT_EQ(plots[1].h, CentredH(r.platform, a)) << "X = 0 gives XNew = Y";
    EXPECT_EQ(plots[1].v, CentredV(r.platform, a));
    // Only v is checked here: h is where the members' formulas first differ.
    EXPECT_EQ(plots[2].v, CentredV(r.platform, 0)) << "the third point has YNew = 0";
  }
}

TEST(ThreePly, OrbitFollowsTheFormulasThroughTenThousandPointsPerColour) {
  // Parameters about 10, -16 and 22, for which every member stays bounded;
  // then colours 9, 15 and 12.
  const float draws[] = {0.55f, 0.42f, 0.61f};
  const Rgb colours[] = {CgaColour(9), CgaColour(15), CgaColour(12)};
  // Two full colours and five points of a third, so both colour changes are crossed.
  const int64_t total = 2 * kPointsPerColour + 5;
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    ShowRun r;
    r.platform.QueueDraws({draws[0], draws[1], draws[2], 0.0f, kLastDraw, 0.5f});
    r.platform.TickAtPump(total, r.state);
    m.run(r.show);
    ASSERT_EQ(r.platform.Plots().size(), static_cast<size_t>(total));

    // The float is widened before the arithmetic: 0.55f is not quite 0.55, and A must match to the
    // last bit.
    const double a = (static_cast<double>(draws[0]) * 200) - 100;
    const double b = (static_cast<double>(draws[1]) * 200) - 100;
    const double c = (static_cast<double>(draws[2]) * 200) - 100;
    EXPECT_EQ(r.state.A, a);
    EXPECT_EQ(r.state.B, b);
    EXPECT_EQ(r.state.C, c);
    double x = 0;
    double y = 0;
    for (int64_t i = 0; i < total; ++i) {
      const double x_new = m.x_update(x, y, a, b, c);
      // Uses the old x, so x and y are replaced only after both new values are known.
      const double y_new = a - x;
      const PlotCall& p = r.platform.Plots()[i];
      ASSERT_EQ(p.h, CentredH(r.platform, x_new)) << "point " << i;
      ASSERT_EQ(p.v, CentredV(r.platform, y_new)) << "point " << i;
      ASSERT_EQ(p.colour, colours[i / kPointsPerColour]) << "point " << i;
      x = x_new;
      y = y_new;
    }
    EXPECT_EQ(r.state.PointCount, 4) << "the third colour had counted four steps at the tick";
    ExpectOrbitZeroed(r.state);
  }
}

// TP4 with B = C = 0, for one colour: A alone sets tan(A + B + C).
class TP4FirstColour : public ::testing::Test {
 protected:
  void RunWithA(double a) {
    // The flags are sticky: one left by earlier arithmetic would look like a fault of this run.
    std::feclearexcept(FE_ALL_EXCEPT);
    r.platform.QueueDraws({DrawFor(a), DrawFor(0), DrawFor(0)});
    r.platform.AtPump(kPointsPerColour, [this] {
      last_x = r.state.XNew;
      last_y = r.state.YNew;
    });
    r.platform.TickAtPump(kPointsPerColour, r.state);
    TP4(r.show);
    ASSERT_EQ(r.platform.Pumps(), kPointsPerColour) << "the run goes on silently to the tick";
  }

  ShowRun r;
  double last_x = 0;  // the last point computed before the tick
  double last_y = 0;
};

// For large X the sine is negligible and the step is nearly XNew = -t * X - (the X before), with t
// = tan(A). Such an orbit grows without limit once t is above 2: at 3.01 each step multiplies it
// by about 2.63, which passes the range of a double after some 730 steps, far short of 10000.
TEST_F(TP4FirstColour, OverflowsWhenTheTangentOfTheSumIsLarge) {
  RunWithA(1.25);  // tan(A) is about 3.01
  EXPECT_FALSE(std::isfinite(last_x) || std::isfinite(last_y)) << "the orbit never came back";

  const auto& plots = r.platform.Plots();
  size_t first_off = 0;
  while (first_off < plots.size() && OnSurface(r.platform, plots[first_off])) ++first_off;
  EXPECT_LT(first_off, 20u) << "the orbit leaves the surface within twenty points";
  size_t overflowed = 0;
  while (overflowed < plots.size() && std::isfinite(plots[overflowed].h)) ++overflowed;
  // Without this the loop below could run over nothing and pass.
  ASSERT_LT(overflowed, plots.size()) << "XNew never overflowed in the first colour";
  // One coordinate may still be finite: YNew is A less the previous X, so it overflows a step
  // after XNew.
  for (size_t i = overflowed; i < plots.size(); ++i) {
    ASSERT_FALSE(std::isfinite(plots[i].h) && std::isfinite(plots[i].v)) << "point " << i;
  }
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0) << "a fault leaked out of its statement";
  ExpectOrbitZeroed(r.state);
}

// With t below 2 the same recurrence only oscillates, so the orbit stays within bounds.
TEST_F(TP4FirstColour, StaysBoundedWhenTheTangentOfTheSumIsSmall) {
  RunWithA(1);  // tan(A) is about 1.56
  const auto& plots = r.platform.Plots();
  ASSERT_EQ(plots.size(), static_cast<size_t>(kPointsPerColour));
  for (size_t i = 0; i < plots.size(); ++i) {
    ASSERT_TRUE(OnSurface(r.platform, plots[i])) << "point " << i;
  }
}

}  // namespace
}  // namespace attractors
