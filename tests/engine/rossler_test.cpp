// ROSSLER: its draws, its start from the origin, and the rare diverging orbit.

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

// The three flow parameters as doubles. For draws from 0 up to but not including 1, a lies in
// [0.2, 0.41), b in [0.1, 1) and c in [3, 30).
struct RosslerParams {
  double a, b, c;
};

// Three draws of 0.5 give a = 0.305, b = 0.55 and c = 16.5. The tests compare these exactly with
// the state, so the order of the arithmetic matters.
RosslerParams FromDraws(float a, float b, float c) {
  return {static_cast<double>(a) * 0.21 + 0.2, static_cast<double>(b) * 0.9 + 0.1,
          static_cast<double>(c) * 27 + 3};
}

// An independent Euler integration of the Rössler flow, step 0.04.
struct ReferenceRossler {
  RosslerParams p;
  double x = 0, y = 0, z = 0;
  // Updates in place, and the order counts: y and z both read the x just computed. From the
  // origin, the first step leaves x and y at 0 and sets z = 0.04*b; the second gives x =
  // -0.04*0.04*b, which feeds y at once. Another order would leave the orbit that the procedure
  // plots.
  void Step() {
    x = x - ((y + z) * 0.04);
    y = ((p.a * y) + x) * 0.04 + y;
    z = (((x * z) + p.b) - (p.c * z)) * 0.04 + z;
  }
  bool Finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
  // The sum is formed in double and rounded to float once, at the end, because the plots are
  // compared exactly.
  float H(const FakePlatform& f) const {
    return static_cast<float>(x * 400 + f.Units().Width() / 2.0);
  }
  float V(const FakePlatform& f) const {
    return static_cast<float>(y * 200 + f.Units().Height() / 2.0);
  }
};

// Only the answer of ToPixel matters; the pixel it works out is dropped.
bool OnSurface(const FakePlatform& f, const testing_support::PlotCall& p) {
  int column = 0;
  int row = 0;
  return f.Units().ToPixel(p.h, p.v, column, row);
}

TEST(Rossler, ParameterDrawsStayInTheirRanges) {
  struct Case {
    float a, b, c;
  };
  // The last row gives each parameter a different draw, so draws taken in the wrong order would
  // show.
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f}, {kLastDraw, kLastDraw, kLastDraw}, {0.5f, 0.25f, 0.75f}};
  for (const Case& c : cases) {
    ShowRun run;
    run.platform.QueueDraws({c.a, c.b, c.c});
    run.platform.TickAtPump(1, run.state);
    ROSSLER(run.show);
    const RosslerParams expected = FromDraws(c.a, c.b, c.c);
    EXPECT_EQ(run.state.A, expected.a);
    EXPECT_EQ(run.state.B, expected.b);
    EXPECT_EQ(run.state.C, expected.c);
    EXPECT_TRUE(run.state.A >= 0.2 && run.state.A < 0.41) << run.state.A;
    EXPECT_TRUE(run.state.B >= 0.1 && run.state.B < 1.0) << run.state.B;
    EXPECT_TRUE(run.state.C >= 3 && run.state.C < 30) << run.state.C;
    EXPECT_EQ(run.platform.DrawsTaken(), 4) << "three parameters and one colour";
  }
}

TEST(Rossler, FirstStepFromTheOriginRaisesOnlyZ) {
  ShowRun run;
  run.platform.QueueDraws({0.5f, 0.5f, 0.5f, 0.0f});
  const RosslerParams p = FromDraws(0.5f, 0.5f, 0.5f);
  ShowState after_one_step{};
  // ROSSLER plots and pumps before it steps, so pump 1 sees the start and pump 2 the state after
  // one step. A copy is needed because the time-up reset zeroes the state.
  run.platform.AtPump(2, [&] { after_one_step = run.state; });
  run.platform.TickAtPump(3, run.state);
  ROSSLER(run.show);

  EXPECT_EQ(run.platform.ClearsBeforeFirstPlot(), 2);
  EXPECT_EQ(after_one_step.X, 0);
  EXPECT_EQ(after_one_step.Y, 0);
  EXPECT_DOUBLE_EQ(after_one_step.Z, 0.04 * p.b);

  // The origin twice, then the orbit starts to unwind: X = -0.0016*B.
  ASSERT_EQ(run.platform.Plots().size(), 3u);
  const float centre_h = run.platform.Units().Width() / 2;
  const float centre_v = run.platform.Units().Height() / 2;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(run.platform.Plots()[i].h, centre_h) << "point " << i;
    EXPECT_EQ(run.platform.Plots()[i].v, centre_v) << "point " << i;
  }
  // With B = 0.55 this is 0.352 units left of the centre.
  EXPECT_FLOAT_EQ(run.platform.Plots()[2].h, -0.0016 * p.b * 400 + centre_h);
}

TEST(Rossler, FollowsTheReferenceOrbitInItsMapping) {
  ShowRun run;
  run.platform.QueueDraws({0.3f, 0.6f, 0.2f, 0.0f});
  const int64_t points = 5000;
  run.platform.TickAtPump(points, run.state);
  ROSSLER(run.show);
  ASSERT_EQ(run.platform.Plots().size(), static_cast<size_t>(points));
  ReferenceRossler ref{FromDraws(0.3f, 0.6f, 0.2f)};
  for (int64_t i = 0; i < points; ++i) {
    // Compared before the reference steps, since point 0 is the origin itself.
    ASSERT_EQ(run.platform.Plots()[i].h, ref.H(run.platform)) << "point " << i;
    ASSERT_EQ(run.platform.Plots()[i].v, ref.V(run.platform)) << "point " << i;
    ref.Step();
  }
}

TEST(Rossler, StartsFromTheOriginAfterAFlowOrAMap) {
  const Procedure before[] = {LORENZ2, Pickover};
  for (Procedure previous : before) {
    ShowRun run;
    run.platform.TickAtPump(50, run.state);
    previous(run.show);
    // Pumps and plots keep counting across runs on one platform, so pump 51 is the first of
    // ROSSLER and plot 50 its single point.
    run.platform.TickAtPump(51, run.state);
    ROSSLER(run.show);
    ASSERT_EQ(run.platform.Plots().size(), 51u);
    EXPECT_EQ(run.platform.Plots()[50].h, run.platform.Units().Width() / 2);
    EXPECT_EQ(run.platform.Plots()[50].v, run.platform.Units().Height() / 2);
  }
}

// Draws with A high and C just under 30, whose orbit overflows after about
// 1200 steps.
class DivergingRossler : public ::testing::Test {
 protected:
  // A comes to about 0.384 and B to 0.28.
  const float draws_[3] = {0.875f, 0.2f, kLastDraw};
  ShowRun run;

  void SetUp() override { run.platform.QueueDraws({draws_[0], draws_[1], draws_[2], 0.0f}); }
};

TEST_F(DivergingRossler, DrawsNothingOnceTheOrbitIsNotFiniteAndEndsAtTheTick) {
  ReferenceRossler ref{FromDraws(draws_[0], draws_[1], draws_[2])};
  int64_t first_non_finite = -1;  // index of the first point plotted from a non-finite state
  for (int64_t i = 0; i < 100000 && first_non_finite < 0; ++i) {
    // Tested before the step, so that i is the index of the point plotted from this state.
    if (!ref.Finite()) first_non_finite = i;
    ref.Step();
  }
  // Also fails on -1, which is left when the reference stays finite for all 100000 steps.
  ASSERT_GT(first_non_finite, 100) << "these draws no longer diverge";

  const int64_t tick = first_non_finite + 3000;
  run.platform.TickAtPump(tick, run.state);
  ROSSLER(run.show);

  const auto& plots = run.platform.Plots();
  ASSERT_LE(plots.size(), static_cast<size_t>(tick));
  EXPECT_EQ(run.platform.Pumps(), tick) << "the run went on until the tick";
  int64_t drawn_before = 0;
  for (const auto& p : plots) {
    // The point is numbered by its pump, not by its place in the list, so the split holds even if
    // there are fewer plots than pumps.
    if (p.pump_before < first_non_finite) {
      if (OnSurface(run.platform, p)) ++drawn_before;
    } else {
      ASSERT_FALSE(OnSurface(run.platform, p))
          << "point after pump " << p.pump_before << " drawn at " << p.h << ", " << p.v;
    }
  }
  EXPECT_GT(drawn_before, 100) << "the orbit was drawn before it diverged";

  EXPECT_EQ(run.state.TimeUp, 0);
  EXPECT_EQ(run.state.X, 0) << "the time-up reset restores zeros";
  EXPECT_EQ(run.state.Y, 0);
  EXPECT_EQ(run.state.Z, 0);
  // Two clears come before the first plot, and one more by the end of the run.
  EXPECT_EQ(run.platform.Clears(), 3);
}

TEST_F(DivergingRossler, HoldsInfinityThenNaN) {
  ShowState late{};
  run.platform.AtPump(100000, [&] { late = run.state; });
  run.platform.TickAtPump(100000, run.state);
  ROSSLER(run.show);
  // Infinity minus infinity gives NaN, and it spreads: x reads y and z, while y and z read x, so a
  // NaN in one soon reaches all three and stays.
  EXPECT_TRUE(std::isnan(late.X)) << late.X;
  EXPECT_TRUE(std::isnan(late.Y)) << late.Y;
  EXPECT_TRUE(std::isnan(late.Z)) << late.Z;
}

}  // namespace
}  // namespace attractors
