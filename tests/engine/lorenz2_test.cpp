// LORENZ2: the run sequence of a flow, worked in full.

#include <gtest/gtest.h>

#include <cmath>

#include "attractors/procedures.h"
#include "support/fake_platform.h"

namespace attractors {
namespace {

using testing_support::FakePlatform;

using testing_support::kLastDraw;

struct LorenzParams {
  double sigma, rho, beta;
};

// An independent Euler integration of the Lorenz flow, for comparison.
struct ReferenceLorenz {
  // The start values LORENZ2 sets itself, so the reference needs just the parameters.
  double x = 3.141593, y = 3.141593, z = 3.141593;
  LorenzParams p;
  void Step() {
    // The updates run in place and in this order: y takes the new x, and z takes both new values.
    // With Sigma 10 and Rho 28 the first step leaves x at 3.141593, because y - x is 0, and moves
    // y to about 3.171574. Stepping all three from the old values would give another orbit.
    x = (((y - x) * p.sigma) * 0.0004) + x;
    y = ((((p.rho * x) - y) - (x * z)) * 0.0004) + y;
    z = (((x * y) - (p.beta * z)) * 0.0004) + z;
  }
  float H(const FakePlatform& f) const {
    return static_cast<float>(x * 300 + f.Units().Width() / 2.0);
  }
  float V(const FakePlatform& f) const {
    // The negative scale makes Z rise from the bottom edge, as v grows downwards.
    return static_cast<float>(z * -150 + f.Units().Height() / 1.0);
  }
};

TEST(Lorenz2, ParameterDrawsAreWholeNumbersInRange) {
  struct Case {
    float sigma_draw, rho_draw, beta_draw;
    LorenzParams expected;
  };
  // Sigma and Rho drop the fraction of the scaled draw: 0.5*29 = 14.5 becomes 14, plus 5 is 19,
  // and 0.5*61 = 30.5 becomes 30, plus 19 is 49. Beta keeps its fraction, here 2.85.
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f, {5, 19, 0.7}},
      {kLastDraw, kLastDraw, kLastDraw, {33, 79, static_cast<double>(kLastDraw) * 4.3 + 0.7}},
      {0.5f, 0.5f, 0.5f, {19, 49, 0.5 * 4.3 + 0.7}},
  };
  for (const Case& c : cases) {
    ShowState state{};
    FakePlatform platform;
    Show show{state, platform};
    platform.QueueDraws({c.sigma_draw, c.rho_draw, c.beta_draw});
    platform.TickAtPump(1, state);
    LORENZ2(show);
    EXPECT_EQ(state.Sigma, c.expected.sigma);
    EXPECT_EQ(state.Rho, c.expected.rho);
    EXPECT_EQ(state.Beta, c.expected.beta);
    EXPECT_LT(state.Beta, 5.0);
  }
}

class Lorenz2Run : public ::testing::Test {
 protected:
  ShowState state{};
  FakePlatform platform;
  // Built from the two members above, so it must stay declared after them.
  Show show{state, platform};

  // Sigma 10, Rho 28, Beta 0.7 + 4.3*0.5, then colours 9, 15, 12.
  void QueueStandardDraws() {
    // The numerators sit halfway between whole numbers, so float rounding cannot tip the result:
    // 5.5 becomes 5, plus 5 is Sigma 10, and 9.5 becomes 9, plus 19 is Rho 28.
    platform.QueueDraws({5.5f / 29, 9.5f / 61, 0.5f, 0.0f, kLastDraw, 0.5f});
  }
};

TEST_F(Lorenz2Run, ClearsTwiceThenPlotsTheStartPoint) {
  QueueStandardDraws();
  platform.TickAtPump(1, state);
  LORENZ2(show);
  EXPECT_EQ(platform.ClearsBeforeFirstPlot(), 2);
  ASSERT_EQ(platform.Plots().size(), 1u) << "a tick in the first pump shows exactly one point";
  const auto& first = platform.Plots()[0];
  // The point is the untouched start value: plotting comes before the first step. 7680 is half the
  // surface's width and 11520 its full height.
  EXPECT_EQ(first.h, static_cast<float>(3.141593 * 300 + 7680.0));
  EXPECT_EQ(first.v, static_cast<float>(3.141593 * -150 + 11520.0));
  EXPECT_EQ(first.colour, CgaColour(9));
  EXPECT_EQ(platform.DrawsTaken(), 4) << "three parameters and one colour";
}

TEST_F(Lorenz2Run, ColourLasts10001PointsAndTheOrbitContinues) {
  QueueStandardDraws();
  const int64_t total = 3 * 10001 + 5;
  platform.TickAtPump(total, state);
  LORENZ2(show);
  ASSERT_EQ(platform.Plots().size(), static_cast<size_t>(total));

  ReferenceLorenz ref{.p = {10, 28, 0.7 + 4.3 * 0.5}};
  const Rgb colours[] = {CgaColour(9), CgaColour(15), CgaColour(12)};
  for (int64_t i = 0; i < total; ++i) {
    const auto& p = platform.Plots()[i];
    ASSERT_EQ(p.h, ref.H(platform)) << "point " << i;
    ASSERT_EQ(p.v, ref.V(platform)) << "point " << i;
    // The last five points have a fourth colour, for which no draw was queued, so just their
    // positions are checked.
    if (i < 3 * 10001) {
      ASSERT_EQ(p.colour, colours[i / 10001]) << "point " << i;
    }
    ref.Step();
  }
  EXPECT_EQ(state.PointCount, 4) << "the fourth colour had counted four steps at the tick";
}

TEST_F(Lorenz2Run, TimeUpResetClearsAndZeroesTheOrbit) {
  QueueStandardDraws();
  state.XNew = 5;
  state.YNew = 6;
  platform.TickAtPump(100, state);
  LORENZ2(show);
  EXPECT_EQ(platform.Plots().size(), 100u);
  // Two clears come before the first plot and the third belongs to the time-up reset.
  EXPECT_EQ(platform.Clears(), 3);
  EXPECT_EQ(state.TimeUp, 0);
  EXPECT_EQ(state.X, 0);
  EXPECT_EQ(state.Y, 0);
  EXPECT_EQ(state.Z, 0);
  EXPECT_EQ(state.XNew, 5) << "a flow leaves XNew alone";
  EXPECT_EQ(state.YNew, 6);
  EXPECT_EQ(state.Sigma, 10) << "parameters keep their values";
  EXPECT_EQ(state.PointCount, 99);
}

TEST_F(Lorenz2Run, ReturnsAtOnceWhenTimeUpIsAlreadySet) {
  QueueStandardDraws();
  state.TimeUp = 1;
  state.X = 1;
  state.Y = 2;
  state.Z = 3;
  LORENZ2(show);
  // The parameters are drawn before TimeUp is tested, while the second clear and the start values
  // come after it. X, Y and Z therefore keep the caller's values, and no reset follows.
  EXPECT_EQ(platform.DrawsTaken(), 3);
  EXPECT_EQ(platform.Clears(), 1);
  EXPECT_TRUE(platform.Plots().empty());
  EXPECT_EQ(platform.Pumps(), 0);
  EXPECT_EQ(state.TimeUp, 1);
  EXPECT_EQ(state.X, 1);
  EXPECT_EQ(state.Y, 2);
  EXPECT_EQ(state.Z, 3);
  EXPECT_EQ(state.Sigma, 10);
}

TEST_F(Lorenz2Run, PlotsWithLargeRhoRiseOffTheTop) {
  platform.QueueDraws({kLastDraw, kLastDraw, 0.0f, 0.0f});  // Sigma 33, Rho 79
  platform.TickAtPump(20000, state);
  LORENZ2(show);
  int above = 0;
  for (const auto& p : platform.Plots()) {
    ASSERT_TRUE(std::isfinite(p.h) && std::isfinite(p.v));
    // This needs Z above 11520/150 = 76.8. The Lorenz flow's two outer fixed points lie at Z = Rho
    // - 1 = 78, so an orbit around them passes that height.
    if (p.v < 0) ++above;
  }
  EXPECT_GT(above, 0) << "Z reaches beyond the 76.8 units of height";
}

}  // namespace
}  // namespace attractors
