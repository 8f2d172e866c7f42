// Pickover and Pickover2: the same map, with z lagging one step or worked out
// afresh.

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>

#include "attractors/procedures.h"
#include "support/fake_platform.h"

namespace attractors {
namespace {

using testing_support::FakePlatform;
// (testing::Test has a Run of its own.)
using ShowRun = testing_support::Run;

using testing_support::kLastDraw;

// Runs both map procedures on a fake platform and holds what they plot against a second, plainly
// written copy of the formulas. Queued draws go through FromDraws to give the expected parameters,
// a tick set for a chosen pump ends the run after that many points, and the recorded plots and
// state are read afterwards. Draws, ticks and starting values must be in place before the
// procedure is called, since the call returns only when the run is over.
struct PickoverParams {
  double a, b, c, d, e;
};

// Each draw is widened to double before the arithmetic, because the results are compared with the
// state exactly. The draws in kDraws give a of about 2.966, b 5.92, c 6, d -3.23 and e 1.49.
PickoverParams FromDraws(const float (&d)[5]) {
  return {static_cast<double>(d[0]) * 2.52 + 2.21, static_cast<double>(d[1]) * 10 + 0.42,
          static_cast<double>(d[2]) * 20 - 10, -(static_cast<double>(d[3]) * 2.95 + 2.05),
          static_cast<double>(d[4]) * 1.7 + 0.3};
}

// The orbit written plainly, one function per member.
struct Orbit {
  double x = 0, y = 0, z = 0, xnew = 0, ynew = 0;
};

// Uses the z left by the step before and then replaces it from the old x, so the z assignment must
// stay last. The caller moves xnew and ynew into x and y; moving x in here would spoil ynew and z,
// which still need the old value.
void PickoverStep(Orbit& o, const PickoverParams& p) {
  o.xnew = std::sin(p.a * o.y) - (std::cos(p.b * o.x) * o.z);
  o.ynew = (std::sin(p.c * o.x) * o.z) - std::cos(p.d * o.y);
  o.z = std::sin(o.x) * p.e;
}

// Leaves o.z alone. The product with e is grouped first on purpose: another order could round
// differently and carry the difference into later steps.
void Pickover2Step(Orbit& o, const PickoverParams& p) {
  o.xnew = std::sin(p.a * o.y) - ((std::sin(o.x) * p.e) * std::cos(p.b * o.x));
  o.ynew = ((std::sin(o.x) * p.e) * std::sin(p.c * o.x)) - std::cos(p.d * o.y);
}

struct Member {
  const char* name;
  Procedure procedure;
  void (*step)(Orbit&, const PickoverParams&);
};

const Member kMembers[] = {
    {"Pickover", Pickover, PickoverStep},
    {"Pickover2", Pickover2, Pickover2Step},
};

const float kDraws[5] = {0.3f, 0.55f, 0.8f, 0.4f, 0.7f};

// Draws kDraws, then colour 9 for every colour after.
void QueueRun(FakePlatform& platform) {
  for (float d : kDraws) platform.QueueDraw(d);
  platform.SetFallbackDraw(0.0f);
}

float H(const FakePlatform& f, double x) { return testing_support::PlottedAcross(f, x, 3000); }
float V(const FakePlatform& f, double y) { return testing_support::PlottedDown(f, y, 3000); }

TEST(PickoverMaps, ParameterDrawsStayInTheirRanges) {
  const float cases[][5] = {
      {0, 0, 0, 0, 0},
      {kLastDraw, kLastDraw, kLastDraw, kLastDraw, kLastDraw},
      {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
  };
  for (const Member& member : kMembers) {
    for (const auto& draws : cases) {
      SCOPED_TRACE(member.name);
      ShowRun run;
      for (float d : draws) run.platform.QueueDraw(d);
      run.platform.TickAtPump(1, run.state);
      member.procedure(run.show);
      const PickoverParams p = FromDraws(draws);
      // The parameters can still be read after the run, because the time-up reset clears the orbit
      // but not A to E.
      EXPECT_EQ(run.state.A, p.a);
      EXPECT_EQ(run.state.B, p.b);
      EXPECT_EQ(run.state.C, p.c);
      EXPECT_EQ(run.state.D, p.d);
      EXPECT_EQ(run.state.E, p.e);
      EXPECT_TRUE(run.state.A >= 2.21 && run.state.A < 4.73) << run.state.A;
      EXPECT_TRUE(run.state.B >= 0.42 && run.state.B < 10.42) << run.state.B;
      EXPECT_TRUE(run.state.C >= -10 && run.state.C < 10) << run.state.C;
      // The draw is negated for D, so the closed end is the upper one: a draw of 0 gives -2.05,
      // and larger draws go down towards -5.
      EXPECT_TRUE(run.state.D > -5.0 && run.state.D <= -2.05) << run.state.D;
      EXPECT_TRUE(run.state.E >= 0.3 && run.state.E < 2.0) << run.state.E;
      EXPECT_EQ(run.platform.DrawsTaken(), 6) << "five parameters and one colour";
      EXPECT_EQ(run.platform.ClearsBeforeFirstPlot(), 1) << "a map clears once";
    }
  }
}

TEST(PickoverMaps, SameFirstTwoPointsThenTheLagShows) {
  const PickoverParams p = FromDraws(kDraws);
  testing_support::PlotCall third[2];
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(kMembers[m].name);
    ShowRun run;
    QueueRun(run.platform);
    run.platform.TickAtPump(3, run.state);
    kMembers[m].procedure(run.show);
    const auto& plots = run.platform.Plots();
    ASSERT_EQ(plots.size(), 3u);
    // (0, -1): the horizontal centre, 3000 units above the vertical centre.
    EXPECT_EQ(plots[0].h, run.platform.Units().Width() / 2);
    EXPECT_EQ(plots[0].v, run.platform.Units().Height() / 2 - 3000);
    // (-sin(A), -cos(D)).
    EXPECT_FLOAT_EQ(plots[1].h, H(run.platform, -std::sin(p.a)));
    EXPECT_FLOAT_EQ(plots[1].v, V(run.platform, -std::cos(p.d)));
    third[m] = plots[2];
  }
  // The third step starts from x = -sin(A), about -0.175. Pickover's z was set from x = 0 in step
  // 2, while Pickover2 takes sin(-0.175) * E, about -0.259, at once.
  EXPECT_TRUE(third[0].h != third[1].h || third[0].v != third[1].v)
      << "Pickover still reads z = 0 in its third step; Pickover2 does not";
}

TEST(PickoverMaps, FollowTheirReferenceOrbits) {
  const PickoverParams p = FromDraws(kDraws);
  const int64_t points = 3000;
  for (const Member& member : kMembers) {
    SCOPED_TRACE(member.name);
    ShowRun run;
    QueueRun(run.platform);
    run.platform.TickAtPump(points, run.state);
    member.procedure(run.show);
    ASSERT_EQ(run.platform.Plots().size(), static_cast<size_t>(points));
    Orbit ref;
    for (int64_t i = 0; i < points; ++i) {
      member.step(ref, p);
      // The comparison is exact, so the reference has to do the same operations in the same order
      // as the procedure.
      ASSERT_EQ(run.platform.Plots()[i].h, H(run.platform, ref.xnew)) << "point " << i;
      ASSERT_EQ(run.platform.Plots()[i].v, V(run.platform, ref.ynew)) << "point " << i;
      ref.x = ref.xnew;
      ref.y = ref.ynew;
    }
  }
}

TEST(PickoverMaps, ThirdVariableLagsInPickoverOnly) {
  const PickoverParams p = FromDraws(kDraws);
  struct Case {
    const char* name;
    Procedure procedure;
    double z_at_start;
    double z_at_pump[3];  // after the statements of steps 1, 2 and 3
  };
  const Case cases[] = {
      {"Pickover", Pickover, 0, {0, 0, p.e * std::sin(-std::sin(p.a))}},
      // A Z left over from elsewhere is neither read nor written.
      {"Pickover2", Pickover2, 5, {5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowRun run;
    QueueRun(run.platform);
    run.state.Z = c.z_at_start;
    double seen[3] = {};
    for (int i = 0; i < 3; ++i) {
      // i is captured by value because the callback runs during the procedure, after this loop has
      // ended. Z has to be read inside the run, as the reset wipes it before the procedure
      // returns.
      run.platform.AtPump(i + 1, [&run, &seen, i] { seen[i] = run.state.Z; });
    }
    run.platform.TickAtPump(3, run.state);
    c.procedure(run.show);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(seen[i], c.z_at_pump[i]) << "pump " << i + 1;
    // Had Pickover2 read the stored Z of 5, its first XNew would be sin(0) - cos(0) * 5 = -5 and
    // the point would lie off the centre.
    EXPECT_EQ(run.platform.Plots()[0].h, run.platform.Units().Width() / 2);
    EXPECT_EQ(run.state.Z, 0) << "the time-up reset zeroes Z";
  }
}

TEST(PickoverMaps, ColourLasts50000PointsAndTheResetZeroesTheMap) {
  for (const Member& member : kMembers) {
    SCOPED_TRACE(member.name);
    ShowRun run;
    for (float d : kDraws) run.platform.QueueDraw(d);
    run.platform.QueueDraws({0.0f, kLastDraw, 0.5f});  // colours 9, 15, 12
    const int64_t total = 2 * 50000 + 3;
    run.platform.TickAtPump(total, run.state);
    member.procedure(run.show);

    const auto& plots = run.platform.Plots();
    ASSERT_EQ(plots.size(), static_cast<size_t>(total));
    const Rgb colours[] = {CgaColour(9), CgaColour(15), CgaColour(12)};
    for (int64_t i = 0; i < total; ++i) {
      // Integer division picks the colour: points 0 to 49999 have the first, 50000 to 99999 the
      // second, and the last three, 100000 to 100002, the third.
      ASSERT_EQ(plots[i].colour, colours[i / 50000]) << "point " << i;
    }
    EXPECT_EQ(run.state.PointCount, 2) << "two steps counted in the third colour";
    EXPECT_EQ(run.platform.Clears(), 2);
    EXPECT_EQ(run.state.TimeUp, 0);
    const double orbit[] = {run.state.X, run.state.XNew, run.state.Y, run.state.YNew, run.state.Z};
    for (double v : orbit) EXPECT_EQ(v, 0);
  }
}

// An orbit value so large that every sine or cosine argument made from it
// overflows (|A|, |B|, |C|, |D| > 1 with these draws): each formula must stop
// before its call and keep the old XNew and YNew, not store sin(inf) = NaN.
TEST(PickoverMaps, OverflowingSineArgumentsKeepTheOldPoint) {
  const double huge = std::numeric_limits<double>::max();
  const float draws[5] = {0.3f, 0.55f, 0.9f, 0.4f, 0.7f};  // B 5.92, C 8
  struct Case {
    const char* name;
    double x, y;
  };
  // Each case upsets both updates at once: a huge X overflows B*X in the x-update and C*X in the
  // y-update, a huge Y overflows A*Y and D*Y. The other coordinate is 0, so its products stay
  // finite.
  const Case cases[] = {{"huge X: B*X, C*X", huge, 0}, {"huge Y: A*Y, D*Y", 0, huge}};
  for (const Member& member : kMembers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(member.name) + ", " + c.name);
      ShowRun run;
      for (float d : draws) run.platform.QueueDraw(d);
      run.state.X = c.x;
      run.state.Y = c.y;
      run.state.XNew = 0.25;
      run.state.YNew = 0.5;
      // Stays -1 if the callback never runs, which the check against 0 then catches.
      int flags_at_first_pump = -1;
      run.platform.AtPump(1, [&] {
        flags_at_first_pump = std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO);
      });
      run.platform.TickAtPump(2, run.state);
      // Cleared last, so that flags raised while setting up cannot be taken for the run's.
      std::feclearexcept(FE_ALL_EXCEPT);
      member.procedure(run.show);

      const auto& plots = run.platform.Plots();
      ASSERT_EQ(plots.size(), 2u);
      EXPECT_EQ(plots[0].h, H(run.platform, 0.25));
      EXPECT_EQ(plots[0].v, V(run.platform, 0.5));
      EXPECT_EQ(flags_at_first_pump, 0) << "the faults were consumed by their statements";
      EXPECT_TRUE(std::isfinite(plots[1].h) && std::isfinite(plots[1].v))
          << "the orbit goes on from the kept point";
    }
  }
}

}  // namespace
}  // namespace attractors
