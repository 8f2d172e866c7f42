// The square-root maps E8, E8A and E8B: their orbits, their centre, and
// E8B's division by a root of zero.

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

constexpr double kInf = std::numeric_limits<double>::infinity();
using testing_support::kLastDraw;

// One run's state and platform; the surface size is the test's to choose.
struct SquareRootRun {
  explicit SquareRootRun(int width_px = 1024, int height_px = 768)
      : platform(width_px, height_px) {}

  void Queue(const std::vector<float>& draws) {
    for (float d : draws) platform.QueueDraw(d);
  }
  // Runs the procedure until the timer ticks at the n-th pump of this run.
  void RunFor(Procedure procedure, int64_t n) {
    platform.TickAtPump(platform.Pumps() + n, state);
    procedure(show);
  }
  double Width() const { return platform.Units().Width(); }
  double Height() const { return platform.Units().Height(); }
  // Where a point (x, y) is plotted.
  float H(double x) const { return static_cast<float>((x * 500) + (Width() / 2.1)); }
  float V(double y) const { return static_cast<float>((y * 500) + (Height() / 2)); }

  ShowState state{};
  FakePlatform platform;
  Show show{state, platform};
};

struct Member {
  const char* name;
  Procedure procedure;
  double (*join)(double sign, double root, double x);  // the y-update, plainly
};

const Member kMembers[] = {
    {"E8", E8, [](double s, double r, double x) { return s * r + x; }},
    {"E8A", E8A, [](double s, double r, double x) { return x - s * r; }},
    {"E8B", E8B, [](double s, double r, double x) { return s / r + x; }},
};

double SignOf(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

TEST(SquareRootMaps, OrbitAgreesWithAReferenceAcrossColourCycles) {
  // A = -1, B = 0.75, C = 0.2, D = -0.1; colours 9, 15, 12.
  const std::vector<float> draws = {0.4f, 0.65f, 0.6f, 0.4f, 0.0f, kLastDraw, 0.5f};
  const double a = draws[0] * 10.0 - 5, b = draws[1] * 5.0 - 2.5, d = draws[3] - 0.5;
  const int total = 2 * 10000 + 5;
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    SquareRootRun run;
    run.Queue(draws);
    run.RunFor(m.procedure, total);
    ASSERT_EQ(run.platform.Plots().size(), static_cast<size_t>(total));
    const Rgb colours[] = {CgaColour(9), CgaColour(15), CgaColour(12)};
    double x = 0, y = 0;
    for (int i = 0; i < total; ++i) {
      const double xn = a - y;
      const double yn = m.join(SignOf(y), std::sqrt(std::fabs(d * y - b)), x);
      const auto& plot = run.platform.Plots()[i];
      ASSERT_EQ(plot.h, run.H(xn)) << "point " << i;
      ASSERT_EQ(plot.v, run.V(yn)) << "point " << i;
      ASSERT_EQ(plot.colour, colours[i / 10000]) << "point " << i;
      x = xn;
      y = yn;
    }
  }
}

TEST(SquareRootMaps, WithAZeroTheOriginIsFixedAtTheCentre) {
  // A = 0, B = 0.625, D = 0.25; a wide surface, 20480 x 11520 units.
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    SquareRootRun run(1280, 720);
    run.Queue({0.5f, 0.625f, 0.25f, 0.75f});
    run.RunFor(m.procedure, 500);
    ASSERT_EQ(run.platform.Plots().size(), 500u);
    const float centre_h = static_cast<float>(20480 / 2.1);  // ten twenty-firsts of the width
    for (const auto& plot : run.platform.Plots()) {
      ASSERT_EQ(plot.h, centre_h);
      ASSERT_EQ(plot.v, 5760.0f);
    }
  }
}

class SquareRootFaults : public ::testing::Test {
 protected:
  void SetUp() override { std::feclearexcept(FE_ALL_EXCEPT); }
};

TEST_F(SquareRootFaults, BExactlyZeroBlanksOnlyE8B) {
  // A = 1.25, B = 0, D = 0.25: the first root is of 0.
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    SquareRootRun run;
    run.Queue({0.625f, 0.5f, 0.25f, 0.75f});
    run.RunFor(m.procedure, 2000);
    const auto& plots = run.platform.Plots();
    ASSERT_EQ(plots.size(), 2000u);
    const bool divides = m.procedure == Procedure{E8B};
    EXPECT_EQ(plots[0].h, run.H(1.25));
    EXPECT_EQ(std::isnan(plots[0].v), divides) << "zero divided by zero at the first step";
    for (size_t i = 1; i < plots.size(); ++i) {
      const bool drawable = std::isfinite(plots[i].h) && std::isfinite(plots[i].v);
      ASSERT_EQ(drawable, !divides) << "plot " << i;
    }
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0) << "a fault leaked out of the run";
  }
}

TEST_F(SquareRootFaults, E8BDividingByZeroRepeatsFourInfinitePoints) {
  // A = 1.25, B = 0.3125, D = 0.25: at the third step Y = 1.25 and D*Y = B.
  SquareRootRun run;
  run.Queue({0.625f, 0.5625f, 0.25f, 0.75f});
  const int64_t tick = 10010;  // past the first colour change
  run.RunFor(E8B, tick);
  const auto& plots = run.platform.Plots();
  ASSERT_EQ(plots.size(), static_cast<size_t>(tick)) << "every step is plotted, none drawn";
  EXPECT_EQ(plots[0].h, run.H(1.25));
  EXPECT_EQ(plots[0].v, run.V(0));
  EXPECT_EQ(plots[1].h, run.H(1.25));
  EXPECT_EQ(plots[1].v, run.V(1.25));
  struct Where {
    float h, v;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Where cycle[] = {
      {run.H(0), inf}, {-inf, run.V(0)}, {run.H(1.25), -inf}, {inf, run.V(1.25)}};
  for (size_t i = 2; i < plots.size(); ++i) {
    const Where& want = cycle[(i - 2) % 4];
    ASSERT_EQ(plots[i].h, want.h) << "plot " << i;
    ASSERT_EQ(plots[i].v, want.v) << "plot " << i;
  }
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0) << "a fault leaked out of the run";

  EXPECT_EQ(run.platform.Pumps(), tick);
  EXPECT_EQ(run.state.TimeUp, 0);
  for (double v : {run.state.X, run.state.Y, run.state.XNew, run.state.YNew, run.state.Z}) {
    EXPECT_EQ(v, 0);
  }
  // The same draws again: the next run starts from the origin.
  run.Queue({0.625f, 0.5625f, 0.25f, 0.75f});
  run.RunFor(E8B, 1);
  ASSERT_EQ(plots.size(), static_cast<size_t>(tick) + 1);
  EXPECT_EQ(plots.back().h, run.H(1.25));
  EXPECT_EQ(plots.back().v, run.V(0));
}

TEST_F(SquareRootFaults, FaultBeforeTheRootKeepsTheOldYNew) {
  // D = 0 and a stored infinite Y: D*Y is zero times infinity, invalid, so
  // the y-update stops before the root and YNew keeps its value.
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    SquareRootRun run;
    run.Queue({0.625f, 0.625f, 0.25f, 0.5f});
    run.state.X = 1;
    run.state.Y = kInf;
    run.state.YNew = 7;
    double xnew = 0, ynew = 0;
    run.platform.AtPump(1, [&] {
      xnew = run.state.XNew;
      ynew = run.state.YNew;
    });
    run.RunFor(m.procedure, 1);
    EXPECT_EQ(xnew, -kInf) << "A - Y is stored";
    EXPECT_EQ(ynew, 7);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0) << "a fault leaked out of the run";
  }
}

}  // namespace
}  // namespace attractors
