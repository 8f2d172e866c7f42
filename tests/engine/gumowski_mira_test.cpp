// Mira and Crown: in-place Gumowski-Mira steps, 1000 points per colour.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "attractors/procedures.h"
#include "support/fake_platform.h"

namespace attractors {
namespace {

using testing_support::FakePlatform;
// Named apart from testing::Test::Run, which a test body would find first.
using ShowRun = testing_support::Run;

struct Point {
  double x, y;
};

// Copies the state at each of the first n pumps, before the time-up test.
void RecordAtPumps(ShowRun& run, int n, std::vector<ShowState>& out) {
  for (int i = 1; i <= n; ++i) run.platform.AtPump(i, [&run, &out] { out.push_back(run.state); });
}

// Mira's map written plainly: F with the two groupings of the quadratic term.
std::vector<Point> ReferenceMira(double a, double y, int n) {
  std::vector<Point> plotted;
  double x = 0;
  for (int i = 0; i < n; ++i) {
    const double old_x = x;
    x = 0.9999 * y + (a * x + (((2 - 2 * a) * x) * x) / (x * x + 1));
    y = (a * x + ((2 - 2 * a) * (x * x)) / (x * x + 1)) - old_x;
    plotted.push_back({x, y});
  }
  return plotted;
}

// Crown's map written plainly, F rounded to float; each point before its step.
std::vector<Point> ReferenceCrown(double a, double b, double x, double y, int n) {
  auto f = [a, b](double u) { return static_cast<float>(u > 0 ? a * u : b * u); };
  std::vector<Point> plotted;
  for (int i = 0; i < n; ++i) {
    plotted.push_back({x, y});
    const double old_x = x;
    x = 0.99995 * y + f(x);
    y = f(x) - old_x;
  }
  return plotted;
}

// Every plot lies at the expected point under the mapping (u, w) -> (h, v), and
// the colour changes every 1000 points.
template <class Mapping>
void ExpectPlotsFollow(const FakePlatform& f, const std::vector<Point>& expected,
                       const std::vector<int16_t>& colours, Mapping to_position) {
  ASSERT_EQ(f.Plots().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto [h, v] = to_position(expected[i]);
    ASSERT_EQ(f.Plots()[i].h, h) << "point " << i;
    ASSERT_EQ(f.Plots()[i].v, v) << "point " << i;
    ASSERT_EQ(f.Plots()[i].colour, CgaColour(colours[i / 1000])) << "point " << i;
  }
}

// ---- both members ----

struct MemberCase {
  const char* name;
  Procedure procedure;
  std::vector<float> draws;  // parameters and start point
  Point drawn_start;
  double drawn_a;
};

using testing_support::kLastDraw;

// A 0.25, B -0.5, start (1, 2), up to the inexact draws of 0.25 and 2. The
// orbit stays bounded.
const float kCrownDraws[] = {0.25f / 0.59f, 0.5f / 0.9f, 0.25f, 3.0f / 11};

std::vector<MemberCase> MemberCases() {
  return {
      {"Mira", Mira, {0.75f, 0.7f}, {0, 0.7f * 50.0 - 25}, 0.75f * 2.0 - 1},
      {"Crown",
       Crown,
       {std::begin(kCrownDraws), std::end(kCrownDraws)},
       {1, kCrownDraws[3] * 11.0 - 1},
       kCrownDraws[0] * 0.59},
  };
}

TEST(GumowskiMira, EarlyReturnKeepsTheDrawnStart) {
  for (const MemberCase& c : MemberCases()) {
    SCOPED_TRACE(c.name);
    ShowRun run;
    for (float d : c.draws) run.platform.QueueDraw(d);
    run.state.TimeUp = 1;
    c.procedure(run.show);
    EXPECT_EQ(run.platform.DrawsTaken(), static_cast<int64_t>(c.draws.size()));
    EXPECT_EQ(run.platform.Clears(), 1);
    EXPECT_EQ(run.platform.Pumps(), 0);
    EXPECT_TRUE(run.platform.Plots().empty());
    EXPECT_EQ(run.state.TimeUp, 1);
    EXPECT_EQ(run.state.X, c.drawn_start.x);
    EXPECT_EQ(run.state.Y, c.drawn_start.y);
  }
}

TEST(GumowskiMira, TimeUpResetZeroesTheOrbitOnly) {
  for (const MemberCase& c : MemberCases()) {
    SCOPED_TRACE(c.name);
    ShowRun run;
    for (float d : c.draws) run.platform.QueueDraw(d);
    run.state.XNew = 5;
    run.state.YNew = 6;
    run.platform.TickAtPump(1500, run.state);
    c.procedure(run.show);
    EXPECT_EQ(run.platform.Plots().size(), 1500u);
    EXPECT_EQ(run.platform.Clears(), 2);
    EXPECT_EQ(run.state.TimeUp, 0);
    for (double v : {run.state.X, run.state.XNew, run.state.Y, run.state.YNew, run.state.Z}) {
      EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(run.state.A, c.drawn_a) << "parameters keep their values";
    if (c.procedure == Procedure{Crown}) {
      EXPECT_NE(run.state.FX, 0.0f) << "FX is not reset";
    }
    EXPECT_EQ(run.state.PointCount, 499) << "the second colour had counted 499 steps";
  }
}

// ---- Mira ----

struct WorkedCase {
  const char* name;
  std::vector<float> draws;
  Point expected[3];  // the first plotted points, six significant figures
  double tolerance;   // half a unit in the sixth figure
};

TEST(Mira, WorkedSequences) {
  const WorkedCase cases[] = {
      {"A 0.5, Y 10",
       {0.75f, 0.7f},
       {{9.999, 5.9896}, {11.9786, -3.01662}, {3.96605, -9.05534}},
       5e-5},
      {"A -0.5, Y -4",
       {0.25f, 0.42f},
       {{-3.9996, 4.8233}, {9.64611, 2.14465}, {0.289478, -9.55889}},
       5e-6},
  };
  for (const WorkedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShowRun run;
    for (float d : c.draws) run.platform.QueueDraw(d);
    std::vector<ShowState> seen;
    RecordAtPumps(run, 3, seen);
    run.platform.TickAtPump(3, run.state);
    Mira(run.show);
    ASSERT_EQ(seen.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(seen[i].X, c.expected[i].x, c.tolerance) << "point " << i;
      EXPECT_NEAR(seen[i].Y, c.expected[i].y, c.tolerance) << "point " << i;
    }
    EXPECT_EQ(seen[0].X, 0.9999 * (c.draws[1] * 50.0 - 25)) << "F(0) = 0 in the first step";
  }
}

TEST(Mira, ColoursLast1000PointsAlongOneOrbit) {
  for (float a_draw : {0.0f, 0.25f, 0.5f, 0.9f}) {  // A = -1 (2 - 2A = 4), -0.5, 0, 0.8
    SCOPED_TRACE(a_draw);
    ShowRun run;
    run.platform.QueueDraws({a_draw, 0.3f, 0.0f, kLastDraw, 0.5f});  // colours 9, 15, 12
    std::vector<ShowState> seen;
    RecordAtPumps(run, 2500, seen);
    run.platform.TickAtPump(2500, run.state);
    Mira(run.show);
    const auto expected = ReferenceMira(2.0 * a_draw - 1, 0.3f * 50.0 - 25, 2500);
    // The state itself, to the last bit: the groupings differ only in rounding.
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(seen[i].X, expected[i].x) << "point " << i;
      ASSERT_EQ(seen[i].Y, expected[i].y) << "point " << i;
    }
    const double width = run.platform.Units().Width(), height = run.platform.Units().Height();
    ExpectPlotsFollow(run.platform, expected, {9, 15, 12}, [&](Point p) {
      return std::pair{static_cast<float>(p.x * 300 + width / 2.25),
                       static_cast<float>(p.y * 300 + height / 2)};
    });
  }
}

// ---- Crown ----

TEST(Crown, WorkedSequenceUsesTheRoundedFX) {
  ShowRun run;
  for (float d : kCrownDraws) run.platform.QueueDraw(d);
  std::vector<ShowState> seen;
  RecordAtPumps(run, 4, seen);
  run.platform.TickAtPump(4, run.state);
  Crown(run.show);
  ASSERT_EQ(seen.size(), 4u);
  const Point expected[] = {{1, 2}, {2.2499, -0.437525}, {0.124972, -2.21866}, {-2.1873, 0.96868}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(seen[i].X, expected[i].x, 5e-6) << "point " << i;
    EXPECT_NEAR(seen[i].Y, expected[i].y, 5e-6) << "point " << i;
  }
  // 0.25*2.2499 is 0.562475 exactly; as a float it is 0.562475026, and Y
  // follows the float.
  EXPECT_NEAR(seen[1].FX, 0.562475026, 5e-10);
  EXPECT_NEAR(seen[1].Y, -0.437524974, 5e-10);
  EXPECT_GT(std::fabs(seen[1].Y - -0.437525), 2e-8) << "Y must be computed from the float FX";
}

TEST(Crown, PlotsTheStateBeforeEachStepYAcrossMinusXDown) {
  const float draws[][4] = {{kCrownDraws[0], kCrownDraws[1], kCrownDraws[2], kCrownDraws[3]},
                            {0.9f, 0.1f, 0.0f, 0.0f},             // start (-2, -1)
                            {0.3f, kLastDraw, kLastDraw, 0.6f}};  // B just below -0.1, X near 10
  for (const auto& d : draws) {
    ShowRun run;
    run.platform.QueueDraws({d[0], d[1], d[2], d[3], 0.0f, kLastDraw, 0.5f});
    run.platform.TickAtPump(2500, run.state);
    Crown(run.show);
    const double width = run.platform.Units().Width(), height = run.platform.Units().Height();
    const auto expected =
        ReferenceCrown(d[0] * 0.59, d[1] * 0.9 - 1, d[2] * 12.0 - 2, d[3] * 11.0 - 1, 2500);
    ExpectPlotsFollow(run.platform, expected, {9, 15, 12}, [&](Point p) {
      return std::pair{static_cast<float>(p.y * 2000 + width / 2),
                       static_cast<float>((-p.x) * 2000 + height / 1.6)};
    });
  }
}

TEST(Crown, XExactlyZeroTakesTheBBranch) {
  ShowRun run;
  run.platform.QueueDraws({0.5f, 0.5f, 0.25f, 0.5f});
  std::vector<ShowState> seen;
  // Y := 0 and FX := 0 during the first pump make the step land on X = 0.
  run.platform.AtPump(1, [&run] {
    run.state.Y = 0;
    run.state.FX = 0;
  });
  RecordAtPumps(run, 2, seen);
  run.platform.TickAtPump(2, run.state);
  Crown(run.show);
  ASSERT_EQ(seen.size(), 2u);
  ASSERT_EQ(seen[1].X, 0.0);
  // A*0 is +0 and B*0 is -0 (B < 0): only the sign tells the branches apart.
  EXPECT_TRUE(std::signbit(seen[1].FX)) << "X = 0 must take B*X";
  EXPECT_EQ(seen[1].Y, -1.0) << "Y = F(0) - old X";
}

TEST(Crown, DivergingOrbitRunsOnSilently) {
  ShowRun run;
  // A 0.3, B -0.5 from the start (1, 2) grows without bound within 1000 steps.
  run.platform.QueueDraws({0.3f / 0.59f, 0.5f / 0.9f, 0.25f, 3.0f / 11, 0.0f, kLastDraw, 0.5f});
  const int pumps = 3000;
  std::vector<ShowState> seen;
  RecordAtPumps(run, pumps, seen);
  run.platform.TickAtPump(pumps, run.state);
  Crown(run.show);
  ASSERT_EQ(seen.size(), static_cast<size_t>(pumps)) << "the run keeps pumping";

  int first_infinite = -1;
  for (int i = 0; i < pumps && first_infinite < 0; ++i) {
    if (std::isinf(seen[i].FX)) first_infinite = i;
  }
  ASSERT_GT(first_infinite, 0) << "FX overflows single precision first";
  EXPECT_TRUE(std::isfinite(seen[first_infinite].X)) << "X was finite when FX overflowed";
  EXPECT_TRUE(std::isinf(seen[first_infinite].Y)) << "Y := FX - Z runs after the overflow";

  // From the overflow on nothing is visible, and the colours go on changing.
  int visible_after = 0;
  for (const auto& p : run.platform.Plots()) {
    if (p.pump_before < first_infinite) continue;
    int column = 0, row = 0;
    if (run.platform.Units().ToPixel(p.h, p.v, column, row)) ++visible_after;
  }
  EXPECT_EQ(visible_after, 0);
  EXPECT_EQ(seen.back().PointCount, 999);
  EXPECT_EQ(run.platform.DrawsTaken(), 4 + 3) << "three colour cycles";
  EXPECT_EQ(run.state.X, 0) << "the time-up reset restores the orbit";
  EXPECT_EQ(run.state.Y, 0);
}

}  // namespace
}  // namespace attractors
