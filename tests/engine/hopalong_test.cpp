// The hopalong maps Hop1 to Hop5 and Martin.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "attractors/procedures.h"
#include "support/fake_platform.h"

namespace attractors {
namespace {

using testing_support::FakePlatform;
using testing_support::PlotCall;

using testing_support::kLastDraw;
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Params {
  double a, b, c;
};

// Zero of either sign gives 0, and so does NaN, because both comparisons fail. At X = 0 the sign
// term therefore drops out of Hop1 and Hop5, and it cancels the whole root term of Hop3.
double SignOf(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// The x-updates, written out plainly for comparison.
double Hop1Reference(double x, double y, const Params& p) {
  // From X = Y = 0 with B = 0.25 and C = -0.75 this is 0 - (0 + sqrt(0.75)) = -0.866025, the first
  // worked XNew of Hop1.
  return y - (SignOf(x) + std::sqrt(std::fabs((p.b * x) - p.c)));
}
double Hop2Reference(double x, double y, const Params& p) {
  // The two sides differ in the sign of C as well as in the sign of the root, so the branch
  // matters even where B*X is zero.
  if (x < 0) return y - std::sqrt(std::fabs((p.b * x) - p.c));
  return std::sqrt(std::fabs((p.b * x) + p.c)) + y;
}
double Hop3Reference(double x, double y, const Params& p) {
  return y - (SignOf(x) * std::sqrt(std::fabs((p.b * x) - p.c)));
}
double Hop4Reference(double x, double y, const Params& p) {
  // A zero root is divided by as it stands: 0/0 gives NaN at X = 0, and any other X gives an
  // infinity.
  return y - (SignOf(x) / std::sqrt(std::fabs((p.b * x) - p.c)));
}
double Hop5Reference(double x, double y, const Params& p) {
  return y - (SignOf(x) - std::sqrt(std::fabs((p.b * x) - p.c)));
}
double MartinReference(double x, double y, const Params&) { return y - std::sin(x); }

// Ties a procedure to what the tests need to check it: k is the scale handed to PlottedAcross and
// PlottedDown, and x_update is the plain form of the map. The y-update, A - X, is common to the
// members and is written out in the orbit test.
struct Member {
  const char* name;
  Procedure procedure;
  double k;
  double (*x_update)(double x, double y, const Params& p);
};

const Member kHop1{"Hop1", Hop1, 200, Hop1Reference};
const Member kHop2{"Hop2", Hop2, 500, Hop2Reference};
const Member kHop3{"Hop3", Hop3, 200, Hop3Reference};
const Member kHop4{"Hop4", Hop4, 200, Hop4Reference};
const Member kHop5{"Hop5", Hop5, 200, Hop5Reference};
const Member kMartin{"Martin", Martin, 100, MartinReference};
// The maps that take a root of B*X and C. Martin has no such term, so the fault test leaves it
// out.
const Member kRootHops[] = {kHop1, kHop2, kHop3, kHop4, kHop5};

// A = 0.5, B = 0.25, C = -0.75 from the draws (2*rnd) - 1.
const std::vector<float> kWorkedHopDraws = {0.75f, 0.625f, 0.125f};
// The draws and these results are exact in binary, for example 2*0.625 - 1 = 0.25, so the
// references can be compared with the program's values bit for bit.
const Params kWorkedHopParams{0.5, 0.25, -0.75};
// Martin's A = (0.25*0.1) + 3.1, about 3.125.
const std::vector<float> kWorkedMartinDraws = {0.25f};

void QueueAll(FakePlatform& platform, const std::vector<float>& draws) {
  for (float d : draws) platform.QueueDraw(d);
}

using testing_support::PlottedAcross;
using testing_support::PlottedDown;

bool Visible(const FakePlatform& f, const PlotCall& p) {
  int column = 0, row = 0;
  return f.Units().ToPixel(p.h, p.v, column, row);
}

// Checks a value against a worked decimal to the digits given: within half a
// unit of the last decimal place, and exact for a whole number.
void ExpectWorked(double actual, const char* worked, const std::string& where) {
  const double expected = std::strtod(worked, nullptr);
  const char* point = std::strchr(worked, '.');
  const int decimals = point ? static_cast<int>(std::strlen(point + 1)) : 0;
  // The digits written in the table set the strictness: "0.769594" has six decimals and allows
  // 0.0000005, while "0" has no point and must match exactly. Adding or dropping a trailing zero
  // changes the check.
  const double tolerance = decimals > 0 ? 0.5 * std::pow(10.0, -decimals) : 0.0;
  EXPECT_NEAR(actual, expected, tolerance) << where << " worked " << worked;
}

// One run of a member, keeping (XNew, YNew) as they stood at chosen pumps,
// that is right after those plots.
struct RecordedRun : testing_support::Run {
  std::vector<std::pair<double, double>> at_pump;
  void RecordAtPump(int64_t n) {
    // The callback holds this, so the object must stay where it is until the procedure has
    // returned. Register it before the run; the final state is no substitute, because the time-up
    // reset zeroes XNew and YNew.
    platform.AtPump(n, [this] { at_pump.emplace_back(state.XNew, state.YNew); });
  }
};

TEST(Hopalong, WorkedFirstThreePoints) {
  struct Case {
    const Member& member;
    std::vector<float> draws;
    const char* points[3][2];
  };
  const Case cases[] = {
      {kHop1,
       kWorkedHopDraws,
       {{"-0.866025", "0.5"}, {"0.769594", "1.36603"}, {"-0.604747", "-0.269594"}}},
      {kHop2,
       kWorkedHopDraws,
       {{"0.866025", "0.5"}, {"1.23041", "-0.366025"}, {"0.299105", "-0.730406"}}},
      {kHop3, kWorkedHopDraws, {{"0", "0.5"}, {"0.5", "0.5"}, {"-0.435414", "0"}}},
      {kHop4, kWorkedHopDraws, {{"0", "0.5"}, {"0.5", "0.5"}, {"-0.569045", "0"}}},
      {kHop5,
       kWorkedHopDraws,
       {{"0.866025", "0.5"}, {"0.483111", "-0.366025"}, {"-0.432871", "0.0168895"}}},
      {kMartin, kWorkedMartinDraws, {{"0", "3.125"}, {"3.125", "3.125"}, {"3.10841", "0"}}},
  };
  for (const Case& c : cases) {
    RecordedRun run;
    FakePlatform& platform = run.platform;
    const auto& at_pump = run.at_pump;
    // Recording covers the third pump too, which is also the one where the tick arrives: its
    // values are still intact then, as the reset comes later.
    for (int n = 1; n <= 3; ++n) run.RecordAtPump(n);
    QueueAll(platform, c.draws);
    platform.QueueDraw(0.0f);  // colour 9
    platform.TickAtPump(3, run.state);
    c.member.procedure(run.show);

    ASSERT_EQ(platform.Plots().size(), 3u) << c.member.name;
    ASSERT_EQ(at_pump.size(), 3u) << c.member.name;
    EXPECT_EQ(platform.DrawsTaken(), static_cast<int64_t>(c.draws.size()) + 1) << c.member.name;
    for (int i = 0; i < 3; ++i) {
      const std::string where = std::string(c.member.name) + " point " + std::to_string(i);
      const auto [x_new, y_new] = at_pump[i];
      ExpectWorked(x_new, c.points[i][0], where + " XNew");
      ExpectWorked(y_new, c.points[i][1], where + " YNew");
      const PlotCall& plot = platform.Plots()[i];
      // The expected position is built from the recorded value, not from the rounded decimal, so
      // it can be compared exactly. A wrong map fails the checks above, a wrong scale or offset
      // fails here.
      EXPECT_EQ(plot.h, PlottedAcross(platform, x_new, c.member.k)) << where;
      EXPECT_EQ(plot.v, PlottedDown(platform, y_new, c.member.k)) << where;
      EXPECT_EQ(plot.colour, CgaColour(9)) << where;
    }
  }
}

TEST(Hopalong, OrbitRunsOnAcrossColoursOf10000Points) {
  const Member members[] = {kHop1, kHop2, kHop3, kHop4, kHop5, kMartin};
  // Two full colours and five points of a third, so both colour changes are crossed and the orbit
  // must carry on through them without a restart.
  const int64_t total = 2 * 10000 + 5;
  for (const Member& member : members) {
    testing_support::Run run;
    const ShowState& state = run.state;
    FakePlatform& platform = run.platform;
    const bool martin = member.procedure == Procedure{Martin};
    QueueAll(platform, martin ? kWorkedMartinDraws : kWorkedHopDraws);
    platform.QueueDraws({0.0f, kLastDraw, 0.5f});  // colours 9, 15, 12
    platform.TickAtPump(total, run.state);
    member.procedure(run.show);
    ASSERT_EQ(platform.Plots().size(), static_cast<size_t>(total)) << member.name;

    // Martin's A repeats the float draw times a double constant in the same grouping, because a
    // different rounding of A would soon show in the exact comparisons below.
    const Params p = martin ? Params{(0.25f * 0.1) + 3.1, 0, 0} : kWorkedHopParams;
    const Rgb colours[] = {CgaColour(9), CgaColour(15), CgaColour(12)};
    double x = 0, y = 0;
    for (int64_t i = 0; i < total; ++i) {
      const double x_new = member.x_update(x, y, p);
      // Uses the old x, so x and y may be replaced only after both new values are known.
      const double y_new = p.a - x;
      const PlotCall& plot = platform.Plots()[i];
      ASSERT_EQ(plot.h, PlottedAcross(platform, x_new, member.k)) << member.name << " point " << i;
      ASSERT_EQ(plot.v, PlottedDown(platform, y_new, member.k)) << member.name << " point " << i;
      ASSERT_EQ(plot.colour, colours[i / 10000]) << member.name << " point " << i;
      x = x_new;
      y = y_new;
    }
    // Five points of the third colour were plotted, but the tick at the fifth pump ends the run
    // before that step is counted.
    EXPECT_EQ(state.PointCount, 4) << member.name;
    EXPECT_EQ(state.TimeUp, 0) << member.name;
    EXPECT_EQ(platform.Clears(), 2) << member.name;
    for (double v : {state.X, state.Y, state.Z, state.XNew, state.YNew}) {
      EXPECT_EQ(v, 0) << member.name << ": the time-up reset zeroes the orbit";
    }
    EXPECT_EQ(state.A, p.a) << member.name << ": parameters keep their values";
  }
}

TEST(Hopalong, ParametersComeFromOneDrawEach) {
  struct Case {
    const Member& member;
    float draw;
    double expected;
  };
  const Case cases[] = {
      {kHop3, 0.0f, -1.0},
      {kHop3, kLastDraw, (2 * static_cast<double>(kLastDraw)) - 1},
      {kHop3, 0.5f, 0.0},
      {kMartin, 0.0f, 3.1},
      {kMartin, kLastDraw, (static_cast<double>(kLastDraw) * 0.1) + 3.1},
  };
  for (const Case& c : cases) {
    testing_support::Run run;
    const ShowState& state = run.state;
    // One fallback value answers all draws, the colour's included, so A, B and C must come out
    // equal. The two ends of the draw range show that the lower bound is reached and the upper one
    // is not.
    run.platform.SetFallbackDraw(c.draw);
    run.platform.TickAtPump(1, run.state);
    c.member.procedure(run.show);
    EXPECT_EQ(state.A, c.expected) << c.member.name << " draw " << c.draw;
    if (c.member.procedure == Procedure{Martin}) {
      EXPECT_LT(state.A, 3.2);
      EXPECT_GE(state.A, 3.1);
    } else {
      EXPECT_EQ(state.B, c.expected);
      EXPECT_EQ(state.C, c.expected);
      EXPECT_LT(state.C, 1.0);
    }
  }
}

TEST(Hopalong, MartinLeavesBAndCAsTheLastSceneLeftThem) {
  testing_support::Run run;
  // Marker values that a draw of 0.25 could not produce: (2*0.25) - 1 would be -0.5.
  run.state.B = 0.375;
  run.state.C = -0.625;
  QueueAll(run.platform, kWorkedMartinDraws);
  run.platform.TickAtPump(100, run.state);
  Martin(run.show);
  EXPECT_EQ(run.platform.Plots().size(), 100u);
  EXPECT_EQ(run.platform.DrawsTaken(), 2) << "A and one colour";
  EXPECT_EQ(run.state.B, 0.375);
  EXPECT_EQ(run.state.C, -0.625);
}

TEST(Hopalong, Hop2TakesItsSecondBranchAtXExactlyZero) {
  struct Case {
    double x;
    double expected_x_new;  // with Y = 0.25, B = 0.25, C = -0.75
  };
  const double tiny = std::numeric_limits<double>::denorm_min();
  // B*X is zero or vanishes beside C in these cases, so the root is sqrt(0.75) throughout and only
  // the branch decides: about 1.116 for both zeros, since -0.0 < 0 is false, and about -0.616 for
  // the smallest negative number.
  const Case cases[] = {
      {0.0, std::sqrt(0.75) + 0.25},
      {-0.0, std::sqrt(0.75) + 0.25},
      {-tiny, 0.25 - std::sqrt(0.75)},
  };
  for (const Case& c : cases) {
    RecordedRun run;
    // The hopalong maps start from whatever X and Y hold, which lets a test choose the first
    // step's input.
    run.state.X = c.x;
    run.state.Y = 0.25;
    run.RecordAtPump(1);
    QueueAll(run.platform, kWorkedHopDraws);
    run.platform.TickAtPump(1, run.state);
    Hop2(run.show);
    ASSERT_EQ(run.at_pump.size(), 1u);
    EXPECT_EQ(run.at_pump[0].first, c.expected_x_new) << "X = " << c.x;
  }
}

// B = 0 and an infinite X: B*X is 0 times infinity, an invalid operation found
// before the root, so XNew keeps the value it had.
TEST(Hopalong, FaultBeforeTheRootLeavesXNewUnchanged) {
  for (const Member& member : kRootHops) {
    for (double x : {kInf, -kInf}) {
      RecordedRun run;
      run.state.X = x;
      run.state.Y = 1;
      // A marker that the step would overwrite if the assignment ran. Plain arithmetic would give
      // NaN here, so the references cannot supply the expected value.
      run.state.XNew = 0.125;
      run.RecordAtPump(1);
      run.platform.QueueDraws({0.75f, 0.5f, 0.125f});  // A = 0.5, B = 0, C = -0.75
      run.platform.TickAtPump(1, run.state);
      member.procedure(run.show);
      ASSERT_EQ(run.at_pump.size(), 1u);
      EXPECT_EQ(run.at_pump[0].first, 0.125) << member.name << " X = " << x;
      const auto& plots = run.platform.Plots();
      ASSERT_EQ(plots.size(), 1u) << member.name << ": the fault is spent, the plot still runs";
      EXPECT_EQ(plots[0].h, PlottedAcross(run.platform, 0.125, member.k)) << member.name;
      // Scale and offset are absorbed by the infinity, which leaves just its sign, opposite to
      // that of X.
      EXPECT_EQ(plots[0].v, static_cast<float>(-x)) << member.name << ": YNew = A - X";
    }
  }
}

// Hop4 divides by the root, which is zero when B*X equals C exactly.
TEST(Hopalong, Hop4ZeroRootHidesTheRestOfTheRun) {
  struct Case {
    const char* what;
    std::vector<float> draws;
    size_t visible;  // points drawn before the division by zero
    double faulty_x_new, faulty_y_new;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In the second case the steps give (0, 0.5), since sign 0 over root 0.5 is 0, then (0.5, 0.5).
  // The third has B*X - C = 0.5*0.5 - 0.25 = 0, so XNew = 0.5 - 1/0 = -infinity and YNew = 0.5 -
  // 0.5 = 0.
  const Case cases[] = {
      // A = 0.5, B = 0.25, C = 0: 0/0 at the very first point.
      {"C = 0", {0.75f, 0.625f, 0.5f}, 0, nan, 0.5},
      // A = 0.5, B = 0.5, C = 0.25: the third step has X = A, and B*A = C.
      {"B*A = C", {0.75f, 0.75f, 0.625f}, 2, -kInf, 0.0},
  };
  const int64_t total = 10000 + 50;  // past a colour change: the run goes on
  for (const Case& c : cases) {
    RecordedRun run;
    const ShowState& state = run.state;
    const FakePlatform& platform = run.platform;
    // Pumps count from 1, so this is the pump right after the first faulty point.
    run.RecordAtPump(static_cast<int64_t>(c.visible) + 1);
    QueueAll(run.platform, c.draws);
    run.platform.TickAtPump(total, run.state);
    Hop4(run.show);

    ASSERT_EQ(platform.Plots().size(), static_cast<size_t>(total)) << c.what;
    for (size_t i = 0; i < platform.Plots().size(); ++i) {
      const PlotCall& p = platform.Plots()[i];
      if (i < c.visible) {
        ASSERT_TRUE(Visible(platform, p)) << c.what << " point " << i;
      } else {
        // One non-finite coordinate is enough to hide a point. At the fault itself YNew is still
        // finite; the bad X reaches it one step later through A - X.
        ASSERT_FALSE(std::isfinite(p.h) && std::isfinite(p.v)) << c.what << " point " << i;
      }
    }
    ASSERT_EQ(run.at_pump.size(), 1u);
    const auto [x_new, y_new] = run.at_pump[0];
    // NaN is unequal even to itself, so EXPECT_EQ could not check this case.
    if (std::isnan(c.faulty_x_new)) {
      EXPECT_TRUE(std::isnan(x_new)) << c.what << ": XNew = " << x_new;
    } else {
      EXPECT_EQ(x_new, c.faulty_x_new) << c.what;
    }
    EXPECT_EQ(y_new, c.faulty_y_new) << c.what << ": YNew is still computed";
    EXPECT_EQ(state.TimeUp, 0) << c.what;
    EXPECT_EQ(platform.Clears(), 2) << c.what;
    for (double v : {state.X, state.Y, state.Z, state.XNew, state.YNew}) {
      EXPECT_EQ(v, 0) << c.what << ": the time-up reset clears the orbit";
    }
  }
}

}  // namespace
}  // namespace attractors
