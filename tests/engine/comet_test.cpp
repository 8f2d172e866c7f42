// Comet: short orbits of the area-preserving quadratic map, ten per colour.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "attractors/procedures.h"
#include "support/fake_platform.h"

namespace attractors {
namespace {

using testing_support::FakePlatform;
// Named apart from testing::Test::Run, which a test body would find first.
using ShowRun = testing_support::Run;

// The tests queue draws in the order Comet takes them (A, a colour, then a start x and y for each
// orbit), hook work to numbered pumps, set the tick that ends the run and then call Comet. Pump n
// follows plot n and comes before the time-up and escape tests, so a hook can copy or overwrite
// the point just plotted. Afterwards the recorded plots and state copies are compared with worked
// figures or with a plain version of the map. Draws and hooks must be in place before the call,
// because Comet runs on to the tick.
struct Point {
  double x, y;
};

// The draw that starts an orbit coordinate at v.
float StartDraw(double v) { return static_cast<float>(v + 0.00001); }
// StartDraw rounds to float, so StartFrom(StartDraw(0.9)) is only close to 0.9. A reference orbit
// has to begin from this value, not from 0.9 itself, to match the plots exactly.
double StartFrom(float draw) { return -0.00001 + draw; }

// One orbit of the map written plainly: every image up to and including the
// first one outside abs(x) + abs(y) <= 10, at most 1000.
std::vector<Point> ReferenceOrbit(double a, double x, double y) {
  // With a = 0.5, s is about 0.866025, and (0.25, 0.5) goes to x = 0.125 - 0.4375 * 0.866025 =
  // -0.253886 and y = 0.216506 + 0.21875 = 0.435256, the first worked point below.
  const double s = std::sqrt(1 - a * a);
  std::vector<Point> images;
  for (int step = 0; step < 1000; ++step) {
    // x is overwritten before y is computed, and the y update needs its earlier value.
    const double old_x = x;
    x = x * a - (y - x * x) * s;
    y = s * old_x + (y - old_x * old_x) * a;
    images.push_back({x, y});
    if (std::fabs(x) + std::fabs(y) > 10) break;
  }
  return images;
}

float H(const FakePlatform& f, double x) { return testing_support::PlottedAcross(f, x, 3000, 2.2); }
float V(const FakePlatform& f, double y) { return testing_support::PlottedDown(f, y, 3000); }

// Copies the state at each of the first n pumps, before the time-up test.
void RecordAtPumps(ShowRun& run, int n, std::vector<ShowState>& out) {
  // The hooks hold references, so run and out must outlive the Comet call that fires them. The
  // state at pump i ends up in out[i - 1].
  for (int i = 1; i <= n; ++i) run.platform.AtPump(i, [&run, &out] { out.push_back(run.state); });
}

TEST(Comet, WorkedOrbits) {
  struct Case {
    const char* name;
    float a_draw;
    Point start;
    int first_point;  // 1-based number of the first expected point
    std::vector<Point> expected;
    double tolerance;  // half a unit in the sixth significant figure
  };
  const Case cases[] = {
      {"A 0.5",
       0.25f,
       {0.25, 0.5},
       1,
       {{-0.253886, 0.435256}, {-0.448064, -0.0344727}, {-0.0203134, -0.505651}},
       5e-7},
      {"A -0.5", 0.75f, {0.9, 0.9}, 13, {{6.47265, 1.16115}, {32.0404, 25.9725}}, 5e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowRun run;
    run.platform.QueueDraws({c.a_draw, 0.0f, StartDraw(c.start.x), StartDraw(c.start.y)});
    // The second case gives 13 + 2 - 1 = 14, its escaping point: 32.0404 + 25.9725 exceeds 10,
    // while 6.47265 + 1.16115 at point 13 does not.
    const int last = c.first_point + static_cast<int>(c.expected.size()) - 1;
    // Copies are needed because leaving on time-up zeroes X and Y, so run.state has lost the last
    // point once Comet returns.
    std::vector<ShowState> seen;
    RecordAtPumps(run, last, seen);
    run.platform.TickAtPump(last, run.state);
    Comet(run.show);
    ASSERT_EQ(seen.size(), static_cast<size_t>(last));
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const ShowState& at = seen[c.first_point - 1 + i];
      EXPECT_NEAR(at.X, c.expected[i].x, c.tolerance) << "point " << c.first_point + i;
      EXPECT_NEAR(at.Y, c.expected[i].y, c.tolerance) << "point " << c.first_point + i;
      // The plot is derived from the full-precision X and Y of the same pump, so it can be
      // compared exactly although the expected figures are rounded.
      EXPECT_EQ(run.platform.Plots()[c.first_point - 1 + i].h, H(run.platform, at.X));
      EXPECT_EQ(run.platform.Plots()[c.first_point - 1 + i].v, V(run.platform, at.Y));
    }
  }
}

// GoogleTest builds a new fixture for each test, so queue, state and plots start afresh. state and
// platform are aliases into run, which is what Comet works on through run.show.
class CometRun : public ::testing::Test {
 protected:
  ShowRun run;
  ShowState& state = run.state;
  FakePlatform& platform = run.platform;

  // A -0.5, colour 9, an orbit from (0.9, 0.9) that escapes at its 14th
  // point, then the second orbit of the pair from (0.1, 0.2).
  void QueueEscapingOrbit() {
    platform.QueueDraws(
        {0.75f, 0.0f, StartDraw(0.9), StartDraw(0.9), StartDraw(0.1), StartDraw(0.2)});
  }
};

TEST_F(CometRun, EscapeEndsTheOrbitAfterItsPointIsPlotted) {
  QueueEscapingOrbit();
  std::vector<ShowState> seen;
  // Pump 15 belongs to the first point of the second orbit, which shows where the escape leads.
  RecordAtPumps(run, 15, seen);
  platform.TickAtPump(15, state);
  Comet(run.show);
  ASSERT_EQ(platform.Plots().size(), 15u);
  const auto first = ReferenceOrbit(-0.5, StartFrom(StartDraw(0.9)), StartFrom(StartDraw(0.9)));
  ASSERT_EQ(first.size(), 14u) << "the reference escapes at its 14th point";
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(platform.Plots()[i].h, H(platform, first[i].x)) << "point " << i + 1;
    EXPECT_EQ(platform.Plots()[i].v, V(platform, first[i].y)) << "point " << i + 1;
    EXPECT_EQ(seen[i].OrbitIndex, 1);
    EXPECT_EQ(seen[i].StepIndex, i + 1);
  }
  const auto second = ReferenceOrbit(-0.5, StartFrom(StartDraw(0.1)), StartFrom(StartDraw(0.2)));
  EXPECT_EQ(platform.Plots()[14].h, H(platform, second[0].x)) << "a new orbit from new draws";
  EXPECT_EQ(platform.Plots()[14].v, V(platform, second[0].y));
  EXPECT_EQ(seen[14].OrbitIndex, 2);
  EXPECT_EQ(seen[14].StepIndex, 1);
  EXPECT_EQ(seen[14].PointCount, 0) << "a pair is not complete after one orbit";
}

TEST_F(CometRun, TimeUpAtTheEscapingPointComesFirst) {
  QueueEscapingOrbit();
  // Non-zero values here keep the zero checks below from passing on fields that were never reset.
  state.XNew = 5;
  state.YNew = 6;
  platform.TickAtPump(14, state);
  Comet(run.show);
  EXPECT_EQ(platform.Plots().size(), 14u);
  EXPECT_EQ(platform.DrawsTaken(), 4) << "no start drawn for the next orbit";
  // One clear comes at the start, as in EarlyReturnDrawsOnlyA, and one on leaving at time-up.
  EXPECT_EQ(platform.Clears(), 2);
  EXPECT_EQ(state.TimeUp, 0);
  for (double v : {state.X, state.XNew, state.Y, state.YNew, state.Z}) EXPECT_EQ(v, 0);
  EXPECT_EQ(state.A, -0.5) << "A stays";
  EXPECT_EQ(state.StepIndex, 14) << "the counters stay";
  EXPECT_EQ(state.OrbitIndex, 1);
}

TEST(Comet, EscapeNeedsMoreThanTen) {
  struct Case {
    Point planted;  // the point the orbit holds at the escape test
    bool escapes;
  };
  // The signs matter: 4 and -6 add up to -2 but their magnitudes to exactly 10, and -10.5 exceeds
  // the limit by magnitude alone.
  const Case cases[] = {
      {{4, -6}, false},
      {{-10, 0}, false},
      {{4, std::nextafter(6.0, 7.0)}, false},  // the sum rounds to 10
      {{4, 6.000001}, true},
      {{-10.5, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted.x);
    SCOPED_TRACE(c.planted.y);
    ShowRun run;
    // Two starts are queued so that an escape has a second one to draw; the cases that stay inside
    // leave it unused.
    run.platform.QueueDraws(
        {0.75f, 0.0f, StartDraw(0.1), StartDraw(0.2), StartDraw(0.3), StartDraw(0.4)});
    // The hook replaces the first point after it is plotted but before the escape test, so the
    // test judges the planted values.
    run.platform.AtPump(1, [&run, &c] {
      run.state.X = c.planted.x;
      run.state.Y = c.planted.y;
    });
    run.platform.TickAtPump(2, run.state);
    Comet(run.show);
    ASSERT_EQ(run.platform.Plots().size(), 2u);
    // The second plot reveals the decision: it is the image of the new start after an escape,
    // otherwise the image of the planted point.
    const Point from =
        c.escapes ? Point{StartFrom(StartDraw(0.3)), StartFrom(StartDraw(0.4))} : c.planted;
    const Point next = ReferenceOrbit(-0.5, from.x, from.y)[0];
    EXPECT_EQ(run.platform.Plots()[1].h, H(run.platform, next.x));
    EXPECT_EQ(run.platform.Plots()[1].v, V(run.platform, next.y));
  }
}

// With TimeUp already set on entry, Comet still draws A and clears once, but leaves TimeUp, X and
// Y alone, unlike a time-up during the run, which resets them.
TEST_F(CometRun, EarlyReturnDrawsOnlyA) {
  state.TimeUp = 1;
  state.X = 1;
  state.Y = 2;
  platform.QueueDraws({0.0f});
  Comet(run.show);
  EXPECT_EQ(platform.DrawsTaken(), 1);
  EXPECT_EQ(state.A, 1);
  EXPECT_EQ(platform.Clears(), 1);
  EXPECT_EQ(platform.Pumps(), 0);
  EXPECT_TRUE(platform.Plots().empty());
  EXPECT_EQ(state.TimeUp, 1);
  EXPECT_EQ(state.X, 1);
  EXPECT_EQ(state.Y, 2);
}

// A = 1 (a draw of 0) gives S = 0: X stays and Y loses X*X each step, so
// orbits from small X never escape and each plots all its 1000 points.
TEST_F(CometRun, TenOrbitsOfAThousandPointsPerColour) {
  const int orbits = 12;  // a colour of ten, then two more
  const float colour_draws[] = {0.0f, std::nextafter(1.0f, 0.0f)};  // 9, then 15
  std::vector<Point> starts;
  platform.QueueDraws({0.0f, colour_draws[0]});
  for (int k = 0; k < orbits; ++k) {
    // Draws are taken in order, so the second colour must sit between the starts of the tenth and
    // eleventh orbits.
    if (k == 10) platform.QueueDraw(colour_draws[1]);
    // The largest x is about 0.012, so y falls by at most about 0.000144 * 1000 = 0.144 over an
    // orbit and the sum stays far below 10.
    const float xd = 0.001f * (k + 1), yd = 0.1f + 0.05f * k;
    platform.QueueDraws({xd, yd});
    starts.push_back({StartFrom(xd), StartFrom(yd)});
  }
  const int total = orbits * 1000;
  std::vector<ShowState> seen;
  // These pumps are the last point of an orbit and the first of the next, where the counters
  // change: within a pair, between pairs, and at the change of colour.
  for (int at : {1000, 1001, 2000, 2001, 9000, 9001, 10000, 10001}) {
    platform.AtPump(at, [this, &seen] { seen.push_back(state); });
  }
  platform.TickAtPump(total, state);
  Comet(run.show);

  ASSERT_EQ(platform.Plots().size(), static_cast<size_t>(total));
  // All 27 draws are used: A, two colours and twelve starts of two.
  EXPECT_EQ(platform.DrawsLeft(), 0u);
  for (int k = 0; k < orbits; ++k) {
    const auto orbit = ReferenceOrbit(1, starts[k].x, starts[k].y);
    ASSERT_EQ(orbit.size(), 1000u) << "orbit " << k << " must not escape";
    for (int i = 0; i < 1000; ++i) {
      const auto& p = platform.Plots()[k * 1000 + i];
      ASSERT_EQ(p.h, H(platform, starts[k].x)) << "orbit " << k << " point " << i;
      ASSERT_EQ(p.v, V(platform, orbit[i].y)) << "orbit " << k << " point " << i;
      ASSERT_EQ(p.colour, CgaColour(k < 10 ? 9 : 15)) << "orbit " << k;
    }
  }
  struct Counters {
    int32_t pairs;
    int16_t orbit, step;
  };
  // PointCount goes up when the second orbit of a pair is finished, so it reads 1 at point 2001.
  // The fifth pair completes the colour, and at point 10001 the count is back at 0.
  const Counters expected[] = {{0, 1, 1000}, {0, 2, 1}, {0, 2, 1000}, {1, 1, 1},
                               {4, 1, 1000}, {4, 2, 1}, {4, 2, 1000}, {0, 1, 1}};
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].PointCount, expected[i].pairs) << "sample " << i;
    EXPECT_EQ(seen[i].OrbitIndex, expected[i].orbit) << "sample " << i;
    EXPECT_EQ(seen[i].StepIndex, expected[i].step) << "sample " << i;
  }
}

}  // namespace
}  // namespace attractors
