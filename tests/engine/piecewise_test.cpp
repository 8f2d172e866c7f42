// E1 to E5, and the worked first points of every map that takes the four
// shared draws (the piecewise and the square-root maps).

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <vector>

#include "attractors/fault_flags.h"
#include "attractors/procedures.h"
#include "support/fake_platform.h"

namespace attractors {
namespace {

using testing_support::FakePlatform;
// (testing::Test has a Run of its own.)
using MapRun = testing_support::Run;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using testing_support::kLastDraw;

struct Point {
  double x, y;
};

// A = 1.25, B = 0.625, C = -0.5, D = 0.25; the first colour is 9.
const std::vector<float> kWorkedDraws = {0.625f, 0.625f, 0.25f, 0.75f, 0.0f};

void Queue(FakePlatform& platform, const std::vector<float>& draws) {
  for (float d : draws) platform.QueueDraw(d);
}

// The points (XNew, YNew) of the first n steps of a run, read at each pump,
// when the point has just been plotted; the timer ticks at the run's n-th pump.
std::vector<Point> FirstPoints(MapRun& run, Procedure procedure, int n) {
  std::vector<Point> points;
  const int64_t done = run.platform.Pumps();  // by earlier runs on the same platform
  for (int i = 1; i <= n; ++i) {
    run.platform.AtPump(done + i, [&] { points.push_back({run.state.XNew, run.state.YNew}); });
  }
  run.platform.TickAtPump(done + n, run.state);
  procedure(run.show);
  return points;
}

// Half a unit in the sixth significant digit, the precision of worked values
// (a little more, so that a value halfway between keeps its rounding).
double SixDigits(double expected) {
  if (expected == 0) return 0;
  return 0.5000001 * std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - 5);
}

TEST(FourDrawMaps, WorkedFirstPointsAndTheirPlots) {
  struct Case {
    const char* name;
    Procedure procedure;
    double k, dx;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {"E1", E1, 200, 2, {{-1.03125, 1.25}, {0.0576172, 2.28125}, {2.27225, 1.19238}}},
      {"E2", E2, 500, 2, {{-0.625, 1.25}, {0.3125, 1.875}, {1.67969, 0.9375}}},
      {"E3", E3, 500, 2, {{-0.625, 1.25}, {0.625, 1.875}, {1.48438, 0.625}}},
      {"E4", E4, 500, 2, {{1, 1}, {2, 0.7}, {2.4, -0.121893}}},
      {"E5", E5, 500, 2, {{-0.25, 1.25}, {0.941406, 1.5}, {0.293884, 0.308594}}},
      {"E8", E8, 500, 2.1, {{1.25, 0}, {1.25, 1.25}, {0, 1.80902}, {-0.559017, 0.415627}}},
      {"E8A", E8A, 500, 2.1, {{1.25, 0}, {1.25, 1.25}, {0, 0.690983}, {0.559017, -0.672499}}},
      {"E8B", E8B, 500, 2.1, {{1.25, 0}, {1.25, 1.25}, {0, 3.03885}, {-1.78885, 2.72455}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapRun run;
    Queue(run.platform, kWorkedDraws);
    const int n = static_cast<int>(c.points.size());
    const std::vector<Point> got = FirstPoints(run, c.procedure, n);
    ASSERT_EQ(got.size(), c.points.size());
    ASSERT_EQ(run.platform.Plots().size(), c.points.size());
    EXPECT_EQ(run.platform.DrawsTaken(), 5) << "four parameters, read or not, and one colour";
    EXPECT_EQ(run.state.C, -0.5);
    const double width = run.platform.Units().Width();
    const double height = run.platform.Units().Height();
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(i + 1);
      const Point& want = c.points[i];
      EXPECT_NEAR(got[i].x, want.x, SixDigits(want.x));
      EXPECT_NEAR(got[i].y, want.y, SixDigits(want.y));
      const auto& plot = run.platform.Plots()[i];
      EXPECT_EQ(plot.h, static_cast<float>((got[i].x * c.k) + (width / c.dx)));
      EXPECT_EQ(plot.v, static_cast<float>((got[i].y * c.k) + (height / 2)));
      EXPECT_EQ(plot.colour, CgaColour(9));
    }
  }
}

struct Params {
  double a, b, c, d;
};

// The four draws computed again, for a reference.
Params FromDraws(const std::vector<float>& draws) {
  return {draws[0] * 10.0 - 5, draws[1] * 5.0 - 2.5, 2.0 * draws[2] - 1, draws[3] - 0.5};
}

// The five maps written plainly, one step from the old point (x, y).
struct Reference {
  Params p;
  double x = 0, y = 0;
  float shape = 1;  // E4's single-precision value

  Point E1() const {
    const double xn = x > 0 ? p.b * x * (p.d - 0.5) + y : (y - p.d) - ((1 + p.d) - x * p.d) * p.b;
    return {xn, p.a - x};
  }
  Point E2() const { return {x > 0 ? y - x * p.b : (y - p.b) - x * p.c, p.a - x}; }
  Point E3() const { return {x > 0 ? y - x * p.b : y - p.b, p.a - x}; }
  Point E4() {
    const double xn = shape + y;
    shape = static_cast<float>(p.d * xn + (1 - p.d) * (2 * xn * xn) / (xn * xn + 1));
    return {xn, shape - x};
  }
  Point E5() const { return {(y - (std::fabs(x) + p.b * x) * p.b) - p.d, p.a - x}; }
};

TEST(PiecewiseMaps, OrbitAgreesWithAReferenceAcrossColourCycles) {
  struct Case {
    const char* name;
    Procedure procedure;
    Point (*step)(Reference&);
    double k;
  };
  const Case cases[] = {
      {"E1", E1, [](Reference& r) { return r.E1(); }, 200},
      {"E2", E2, [](Reference& r) { return r.E2(); }, 500},
      {"E3", E3, [](Reference& r) { return r.E3(); }, 500},
      {"E4", E4, [](Reference& r) { return r.E4(); }, 500},
      {"E5", E5, [](Reference& r) { return r.E5(); }, 500},
  };
  // A = 3, B = -1, C = 0.2, D = -0.3 (bounded for every member); colours 9, 15, 12.
  const std::vector<float> draws = {0.8f, 0.3f, 0.6f, 0.2f, 0.0f, kLastDraw, 0.5f};
  const int total = 2 * 10000 + 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapRun run;
    Queue(run.platform, draws);
    run.platform.TickAtPump(total, run.state);
    c.procedure(run.show);
    ASSERT_EQ(run.platform.Plots().size(), static_cast<size_t>(total));
    Reference ref{FromDraws(draws)};
    const Rgb colours[] = {CgaColour(9), CgaColour(15), CgaColour(12)};
    const float centre_h = run.platform.Units().Width() / 2.0;
    const float centre_v = run.platform.Units().Height() / 2.0;
    for (int i = 0; i < total; ++i) {
      const Point next = c.step(ref);
      const auto& plot = run.platform.Plots()[i];
      ASSERT_EQ(plot.h, static_cast<float>(next.x * c.k + centre_h)) << "point " << i;
      ASSERT_EQ(plot.v, static_cast<float>(next.y * c.k + centre_v)) << "point " << i;
      ASSERT_EQ(plot.colour, colours[i / 10000]) << "point " << i;
      ref.x = next.x;
      ref.y = next.y;
    }
  }
}

class PiecewiseFaults : public ::testing::Test {
 protected:
  void SetUp() override { std::feclearexcept(FE_ALL_EXCEPT); }
};

TEST_F(PiecewiseFaults, BranchOnXTakesOneSideOnly) {
  struct Case {
    const char* what;
    Procedure procedure;
    std::vector<float> draws;
    double x, y;
    double xnew;
  };
  // A = 0, B = -2.5, C = 0, D = -0.5: at X = 1e308 the positive side
  // overflows while the other side would give a finite value.
  const std::vector<float> overflowing = {0.5f, 0.0f, 0.5f, 0.0f, 0.0f};
  const Case cases[] = {
      {"a NaN X is not positive (E3's other side ignores X)", E3, kWorkedDraws, kNaN, 1, 0.375},
      {"E1 overflows on the positive side", E1, overflowing, 1e308, 0, kInf},
      {"E2 overflows on the positive side", E2, overflowing, 1e308, 0, kInf},
      {"E3 overflows on the positive side", E3, overflowing, 1e308, 0, kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapRun run;
    Queue(run.platform, c.draws);
    run.state.X = c.x;
    run.state.Y = c.y;
    const std::vector<Point> got = FirstPoints(run, c.procedure, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].x, c.xnew);
    const double ynew = run.state.A - c.x;
    if (std::isnan(ynew)) {
      EXPECT_TRUE(std::isnan(got[0].y));
    } else {
      EXPECT_EQ(got[0].y, ynew) << "the y-update runs after a faulting x-update";
    }
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0) << "a fault leaked out of the run";
  }
}

TEST_F(PiecewiseFaults, DivergingRunGoesOnSilentlyUntilTheTick) {
  struct Case {
    const char* name;
    Procedure procedure;
    std::vector<float> draws;
    Point restart;  // first point of the next run with the worked draws
  };
  const Case cases[] = {
      {"E5", E5, {0.1f, 0.9f, 0.3f, 0.7f, 0.0f}, {-0.25, 1.25}},  // A -4, B 2, C -0.4, D 0.2
      {"E2", E2, kWorkedDraws, {-0.625, 1.25}},
  };
  const int64_t tick = 20000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapRun run;
    Queue(run.platform, c.draws);
    bool diverged = false;
    run.platform.AtPump(
        tick - 1, [&] { diverged = !std::isfinite(run.state.X) || !std::isfinite(run.state.Y); });
    run.platform.TickAtPump(tick, run.state);
    c.procedure(run.show);

    EXPECT_TRUE(diverged);
    EXPECT_EQ(run.platform.Pumps(), tick) << "events are pumped after every step";
    const auto& plots = run.platform.Plots();
    size_t first_lost = plots.size();
    for (size_t i = 0; i < plots.size(); ++i) {
      const bool drawable = std::isfinite(plots[i].h) && std::isfinite(plots[i].v);
      if (first_lost == plots.size() && !drawable) first_lost = i;
      if (i > first_lost) {
        ASSERT_FALSE(drawable) << "plot " << i << " after the divergence";
      }
    }
    EXPECT_LT(first_lost, 10000u);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0) << "a fault leaked out of the run";

    EXPECT_EQ(run.platform.Clears(), 2);
    EXPECT_EQ(run.state.TimeUp, 0);
    for (double v : {run.state.X, run.state.Y, run.state.XNew, run.state.YNew, run.state.Z}) {
      EXPECT_EQ(v, 0);
    }
    Queue(run.platform, kWorkedDraws);
    const std::vector<Point> next = FirstPoints(run, c.procedure, 1);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].x, c.restart.x) << "the next run starts from the origin";
    EXPECT_EQ(next[0].y, c.restart.y);
  }
}

TEST(E4, ShapeValueIsStoredAndUsedAtSinglePrecision) {
  MapRun run;
  Queue(run.platform, kWorkedDraws);
  const std::vector<Point> got = FirstPoints(run, E4, 3);
  ASSERT_EQ(got.size(), 3u);
  // Shape(2) = 1.7, kept as a float: YNew = 0.70000005, not 0.7.
  EXPECT_EQ(got[1].y, static_cast<double>(1.7f) - 1.0);
  EXPECT_NE(got[1].y, 0.7);
  EXPECT_EQ(got[2].x, static_cast<double>(1.7f) + got[1].y) << "the next XNew reuses the float";
}

TEST(E4, EveryRunStartsItsShapeValueFromOne) {
  MapRun run;
  Queue(run.platform, kWorkedDraws);
  ASSERT_EQ(FirstPoints(run, E4, 50).size(), 50u);
  // D = 0.4 this time: the shaping function of 1 is still exactly 1.
  Queue(run.platform, {0.3f, 0.7f, 0.9f, 0.9f, 0.0f});
  const std::vector<Point> got = FirstPoints(run, E4, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].x, 1);
  EXPECT_EQ(got[0].y, 1);
}

}  // namespace
}  // namespace attractors
