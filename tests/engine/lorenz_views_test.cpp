// LORENZ, LORENZ2 and LORENZ3: one Lorenz orbit seen from three sides.

#include <gtest/gtest.h>

#include <cmath>

#include "attractors/procedures.h"
#include "support/fake_platform.h"

namespace attractors {
namespace {

using testing_support::FakePlatform;
// (testing::Test has a Run of its own.)
using ShowRun = testing_support::Run;

using testing_support::kLastDraw;

struct Point3 {
  double x, y, z;
};

// An independent Euler integration of the Lorenz flow from the start values.
Point3 LorenzStep(Point3 p, double sigma, double rho, double beta) {
  p.x = (((p.y - p.x) * sigma) * 0.0004) + p.x;
  p.y = ((((rho * p.x) - p.y) - (p.x * p.z)) * 0.0004) + p.y;
  p.z = (((p.x * p.y) - (beta * p.z)) * 0.0004) + p.z;
  return p;
}

// Where a view puts a point of the orbit, on a surface of width w and height h.
struct View {
  const char* name;
  Procedure procedure;
  float (*across)(Point3 p, double w);
  float (*down)(Point3 p, double h);
};

float XAcross(Point3 p, double w) { return static_cast<float>(p.x * 300 + w / 2); }
float YAcross(Point3 p, double w) { return static_cast<float>(p.y * 300 + w / 2); }
float ZUpFromBottom(Point3 p, double h) { return static_cast<float>(p.z * -150 + h / 1); }
float YDownFromCentre(Point3 p, double h) { return static_cast<float>(p.y * 150 + h / 2); }

const View kViews[] = {
    {"LORENZ (x-y)", LORENZ, XAcross, YDownFromCentre},
    {"LORENZ2 (x-z)", LORENZ2, XAcross, ZUpFromBottom},
    {"LORENZ3 (y-z)", LORENZ3, YAcross, ZUpFromBottom},
};

TEST(LorenzViews, SameDrawsGiveTheSameOrbitInEachMapping) {
  // Sigma 10, Rho 28, Beta 2.85, colour 9; a wide surface with a different
  // height, so a swapped width or height divisor shows.
  const int64_t points = 4000;
  for (const View& view : kViews) {
    SCOPED_TRACE(view.name);
    ShowState state{};
    FakePlatform platform(1600, 900);
    Show show{state, platform};
    platform.QueueDraws({5.5f / 29, 9.5f / 61, 0.5f, 0.0f});
    platform.TickAtPump(points, state);
    view.procedure(show);

    EXPECT_EQ(platform.ClearsBeforeFirstPlot(), 2);
    EXPECT_EQ(platform.DrawsTaken(), 4) << "three parameters and one colour";
    EXPECT_EQ(state.Sigma, 10);
    EXPECT_EQ(state.Rho, 28);
    ASSERT_EQ(platform.Plots().size(), static_cast<size_t>(points));
    const double w = platform.Units().Width();
    const double h = platform.Units().Height();
    Point3 p{3.141593, 3.141593, 3.141593};
    for (int64_t i = 0; i < points; ++i) {
      const auto& plot = platform.Plots()[i];
      ASSERT_EQ(plot.h, view.across(p, w)) << "point " << i;
      ASSERT_EQ(plot.v, view.down(p, h)) << "point " << i;
      ASSERT_EQ(plot.colour, CgaColour(9)) << "point " << i;
      p = LorenzStep(p, 10, 28, 0.5 * 4.3 + 0.7);
    }
    EXPECT_EQ(state.X, 0) << "the time-up reset zeroes the orbit";
    EXPECT_EQ(state.Y, 0);
    EXPECT_EQ(state.Z, 0);
  }
}

TEST(LorenzViews, LargeRhoSwingsTheYzViewPastBothSideEdges) {
  ShowRun run;
  run.platform.QueueDraws({kLastDraw, kLastDraw, 0.0f, 0.0f});  // Sigma 33, Rho 79
  run.platform.TickAtPump(20000, run.state);
  LORENZ3(run.show);
  const float width = run.platform.Units().Width();
  int left = 0;
  int right = 0;
  for (const auto& p : run.platform.Plots()) {
    ASSERT_TRUE(std::isfinite(p.h) && std::isfinite(p.v)) << "the Lorenz flow stays bounded";
    if (p.h < 0) ++left;
    if (p.h >= width) ++right;
  }
  EXPECT_GT(left, 0) << "Y reaches beyond -25.6";
  EXPECT_GT(right, 0) << "Y reaches beyond 25.6";
}

}  // namespace
}  // namespace attractors
