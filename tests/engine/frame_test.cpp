// The numeric conventions, the fault guard and the plot convention.

#include "attractors/frame.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "attractors/fault_flags.h"
#include "support/fake_platform.h"

namespace attractors {
namespace {

using testing_support::FakePlatform;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Inputs the compiler cannot fold, so the faults happen at run time.
double Opaque(double v) {
  volatile double held = v;
  return held;
}

// target := sqrt(a * b): the product is handed to a function, so it is tested
// before the call; the result is tested after its store.
void RootOfProduct(double& target, double a, double b) {
  const double product = a * b;
  if (Faults(product)) return;
  target = std::sqrt(product);
  Stored(target);
}

// target := a * b: a plain assignment, tested only after its store.
void Product(double& target, double a, double b) {
  target = a * b;
  Stored(target);
}

class FaultGuard : public ::testing::Test {
 protected:
  void SetUp() override { std::feclearexcept(FE_ALL_EXCEPT); }
};

TEST_F(FaultGuard, FaultingArgumentLeavesTargetUnchanged) {
  double target = 7;
  RootOfProduct(target, Opaque(1e200), Opaque(1e200));  // overflows
  EXPECT_EQ(target, 7);
  target = 7;
  RootOfProduct(target, Opaque(kInf), Opaque(0.0));  // invalid: inf * 0
  EXPECT_EQ(target, 7);
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0) << "the fault leaked out";
}

TEST_F(FaultGuard, StoredInfinityIsHandedOnWithoutFault) {
  // Arithmetic on an infinity that is already stored raises nothing, so the
  // statement goes on and stores its result.
  double target = 7;
  RootOfProduct(target, Opaque(kInf), Opaque(2.0));
  EXPECT_EQ(target, kInf);
  RootOfProduct(target, Opaque(std::nan("")), Opaque(2.0));
  EXPECT_TRUE(std::isnan(target));
}

TEST_F(FaultGuard, FaultingStoreKeepsInfinityAndNaN) {
  double target = 7;
  Product(target, Opaque(1e200), Opaque(-1e200));
  EXPECT_EQ(target, -kInf);
  Product(target, Opaque(kInf), Opaque(0.0));
  EXPECT_TRUE(std::isnan(target));
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

TEST_F(FaultGuard, FaultsDoNotLeakIntoTheNextStatement) {
  double first = 0;
  double second = 7;
  Product(first, Opaque(1e300), Opaque(1e300));  // overflow, stored as inf
  RootOfProduct(second, first, Opaque(2.0));     // inf * 2 raises nothing
  EXPECT_EQ(second, kInf) << "the first statement's overflow was charged to the second";
}

TEST_F(FaultGuard, DivisionByZeroIsAFault) {
  double target = 7;
  const double quotient = Opaque(1.0) / Opaque(0.0);
  if (!Faults(quotient)) target = quotient;
  EXPECT_EQ(target, 7);
}

// Library code may raise its faults on the x87 unit: they count as faults,
// are cleared with the rest, and the x87 flags that are not faults stay.
TEST_F(FaultGuard, X87FaultsAreFoundAndClearedAlone) {
  volatile long double zero = 0.0L;
  volatile long double third = 1.0L / (zero + 3.0L);  // inexact, on the x87 unit
  volatile long double invalid = zero / zero;         // invalid, on the x87 unit
  (void)third;
  (void)invalid;
  ASSERT_NE(std::fetestexcept(FE_INVALID), 0);
  EXPECT_TRUE(Faults(Opaque(std::nan(""))));
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0) << "an x87 fault was left raised";
  EXPECT_NE(std::fetestexcept(FE_INEXACT), 0) << "a flag that is no fault was cleared";
  EXPECT_FALSE(Faults(Opaque(std::nan("")))) << "the x87 fault was charged twice";
}

TEST(NumericConventions, SignIsMinusOneZeroOrOne) {
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(Sign(-3.5), -1.0);
  EXPECT_EQ(Sign(-0.0), 0.0);
  EXPECT_EQ(Sign(0.0), 0.0);
  EXPECT_EQ(Sign(1e-300), 1.0);
  EXPECT_EQ(Sign(-kInf), -1.0);
  EXPECT_EQ(Sign(std::nan("")), 0.0);
  EXPECT_EQ(std::fetestexcept(FE_INVALID), 0) << "a comparison raised a fault";
}

TEST(NumericConventions, SixteenBitConversionRoundsHalvesToEven) {
  struct Case {
    double in;
    bool ok;
    int16_t out;
  };
  const Case cases[] = {
      {9.0, true, 9},       {2.5, true, 2},         {3.5, true, 4},           {-2.5, true, -2},
      {15.4999, true, 15},  {32767.0, true, 32767}, {-32768.0, true, -32768}, {32767.5, false, 0},
      {-32768.6, false, 0}, {kInf, false, 0},       {std::nan(""), false, 0},
  };
  for (const Case& c : cases) {
    int16_t out = 0;
    EXPECT_EQ(ToInt16(c.in, out), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(out, c.out) << c.in;
    }
  }
}

TEST(ColourCycle, ColourIsNineToFifteenFromTheDraw) {
  struct Case {
    float draw;
    int16_t colour;
  };
  const Case cases[] = {
      {0.0f, 9}, {1.0f / 7.0f, 10}, {0.5f, 12}, {0.857f, 14}, {std::nextafter(1.0f, 0.0f), 15},
  };
  for (const Case& c : cases) {
    ShowState state{};
    FakePlatform platform;
    Show show{state, platform};
    platform.QueueDraw(c.draw);
    DrawColour(show);
    EXPECT_EQ(state.ColorIndex, c.colour) << c.draw;
    EXPECT_EQ(platform.DrawsTaken(), 1);
  }
}

TEST(PlotConvention, OrderOfWorkIsColourThenVerticalThenHorizontal) {
  ShowState state{};
  state.ColorIndex = 12;
  FakePlatform platform;
  platform.LogCalls(true);
  Show show{state, platform};
  Plot(show, 1.0, 2.0, PlotMapping{300, 2, -150, 1});
  const std::vector<std::string> expected = {"PaletteColor", "SurfaceHeight", "SurfaceWidth",
                                             "PlotPoint"};
  EXPECT_EQ(platform.Calls(), expected);
  ASSERT_EQ(platform.Plots().size(), 1u);
  const auto& p = platform.Plots()[0];
  EXPECT_EQ(p.h, static_cast<float>(1.0 * 300 + platform.Units().Width() / 2.0));
  EXPECT_EQ(p.v, static_cast<float>(2.0 * -150 + platform.Units().Height() / 1.0));
  EXPECT_EQ(p.colour, 0xFF5555u);
}

TEST(PlotConvention, CoordinatesAreRoundedToSinglePrecisionAfterDoubleArithmetic) {
  ShowState state{};
  FakePlatform platform;
  Show show{state, platform};
  // 1/3 * 3000 + 7680 in double, then rounded once to float.
  Plot(show, Opaque(1.0 / 3.0), Opaque(-1.0 / 3.0), Scaled(3000, 2, 2));
  ASSERT_EQ(platform.Plots().size(), 1u);
  EXPECT_EQ(platform.Plots()[0].h, static_cast<float>((1.0 / 3.0) * 3000 + 7680.0));
  EXPECT_EQ(platform.Plots()[0].v, static_cast<float>((-1.0 / 3.0) * 3000 + 5760.0));
}

TEST(PlotConvention, OverflowingCoordinateIsNotPlottedButStoredInfinityIs) {
  std::feclearexcept(FE_ALL_EXCEPT);
  ShowState state{};
  FakePlatform platform;
  Show show{state, platform};
  // A finite coordinate beyond single precision overflows on rounding: a fault.
  Plot(show, Opaque(1e36), 0.0, Scaled(3000, 2, 2));
  // A huge product overflows double precision: a fault.
  Plot(show, 0.0, Opaque(1e306), Scaled(3000, 2, 2));
  EXPECT_TRUE(platform.Plots().empty());
  EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
  // An infinity or NaN already stored raises nothing and reaches PlotPoint.
  Plot(show, Opaque(kInf), Opaque(std::nan("")), Scaled(3000, 2, 2));
  ASSERT_EQ(platform.Plots().size(), 1u);
  EXPECT_EQ(platform.Plots()[0].h, std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(platform.Plots()[0].v));
}

TEST(SurfaceUnitsTest, SurfaceIsAbout11520UnitsTallAndSquare) {
  const SurfaceUnits xga(1024, 768);
  EXPECT_FLOAT_EQ(xga.Height(), 11520.0f);
  EXPECT_FLOAT_EQ(xga.Width(), 15360.0f);
  const SurfaceUnits hd(1920, 1080);
  EXPECT_FLOAT_EQ(hd.Height(), 11520.0f);
  EXPECT_FLOAT_EQ(hd.Width(), 20480.0f);
}

TEST(SurfaceUnitsTest, ToPixelRejectsPositionsOffTheSurfaceOrNotFinite) {
  const SurfaceUnits units(1024, 768);
  int column = -1, row = -1;
  EXPECT_TRUE(units.ToPixel(0.0f, 0.0f, column, row));
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
  EXPECT_TRUE(units.ToPixel(15359.9f, 11519.9f, column, row));
  EXPECT_EQ(column, 1023);
  EXPECT_EQ(row, 767);
  EXPECT_TRUE(units.ToPixel(29.9f, 15.0f, column, row));
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 1);
  const float inf = std::numeric_limits<float>::infinity();
  const float bad[][2] = {{-0.1f, 5}, {5, -0.1f}, {15360.0f, 5},      {5, 11520.0f},
                          {inf, 5},   {5, -inf},  {std::nanf(""), 5}, {3e38f, 3e38f}};
  std::feclearexcept(FE_ALL_EXCEPT);
  for (const auto& p : bad)
    EXPECT_FALSE(units.ToPixel(p[0], p[1], column, row)) << p[0] << "," << p[1];
  // Turning a position into a pixel is no statement of its own: it raises no
  // fault for a position it turns down.
  EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

// Foreign code in the middle of a statement (an event pump, a trace line)
// leaves the statement's flags as they were, whatever it does to them.
TEST(KeptFaultFlagsTest, PutsBackTheFlagsTheCodeInBetweenChanged) {
  struct Case {
    int before;
    int raised_between;
    bool clear_between;
  };
  const Case cases[] = {
      {0, 0, false},
      {0, FE_INVALID, false},
      {0, FE_OVERFLOW | FE_INEXACT, false},
      {FE_OVERFLOW, 0, true},
      {FE_OVERFLOW, FE_DIVBYZERO, false},
      {FE_INVALID | FE_INEXACT, FE_OVERFLOW, true},
  };
  for (const Case& c : cases) {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(c.before);
    {
      KeptFaultFlags kept;
      if (c.clear_between) std::feclearexcept(FE_ALL_EXCEPT);
      std::feraiseexcept(c.raised_between);
    }
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), c.before)
        << "before " << c.before << ", raised " << c.raised_between;
  }
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace attractors
