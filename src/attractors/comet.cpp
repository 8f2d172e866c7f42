// Quadratic area-preserving orbits: Comet draws many short orbits of Henon's
// map, the point (X, Y - X*X) turned about the origin by the angle whose cosine
// is A. Each orbit starts from a fresh random point near the origin and ends
// after 1000 points or once it leaves abs(X) + abs(Y) <= 10. PointCount counts
// pairs of orbits, so a colour lasts ten orbits.

#include <cmath>

#include "built_for.h"
#include "frame.h"
#include "procedures.h"

namespace attractors {

namespace {

constexpr int32_t kPairsPerColour = 5;
constexpr int16_t kOrbitsPerPair = 2;
constexpr int16_t kStepsPerOrbit = 1000;
constexpr double kEscapeExtent = 10;
constexpr PlotMapping kCometMapping = Scaled(3000, 2.2, 2);

// S = sqrt(1 - A^2). Both statements of a step use it; it depends on A
// alone, so it is worked out at the start and after every pump that may have
// run events, not in every statement: the same value each statement would
// compute. Absent when 1 - A^2 has faulted: each statement that uses it then
// ends before the root and stores nothing.
struct RotationSine {
  bool known = false;
  double value = 0;

  explicit RotationSine(double a) {
    const double squared = std::pow(a, 2);
    const double complement = 1 - squared;
    if (Faults(squared, complement)) return;
    value = std::sqrt(complement);
    known = true;
  }
};

// The plot that follows takes X and Y.
void Step(auto& show, const RotationSine& sine) {
  ShowState& s = show.state;
  s.Z = s.X;
  if (sine.known) {
    s.X = (s.X * s.A) - ((s.Y - (s.X * s.X)) * sine.value);
    StoredTestedAtThePlot(show, s.X);
  }
  if (sine.known) {
    s.Y = (sine.value * s.Z) + ((s.Y - (s.Z * s.Z)) * s.A);
    StoredTestedAtThePlot(show, s.Y);
  }
}

// Strictly outside abs(X) + abs(Y) <= 10. A faulted sum runs the branch as if
// the test held, ending the orbit; a NaN sum compares false and goes on.
bool Escaped(const ShowState& s) {
  const double extent = std::fabs(s.X) + std::fabs(s.Y);
  if (Faults(extent)) return true;
  return Greater(extent, kEscapeExtent);
}

// One orbit from a fresh start point; its start is never plotted, only its
// images. True when the time-up reset has been done and the run must return.
bool TimedOutInOrbit(auto& show, RotationSine& sine) {
  ShowState& s = show.state;
  s.X = -0.00001 + show.rnd();
  Stored(s.X);
  s.Y = -0.00001 + show.rnd();
  Stored(s.Y);
  for (s.StepIndex = 1; s.StepIndex <= kStepsPerOrbit; ++s.StepIndex) {
    Step(show, sine);
    Plot(show, s.X, s.Y, kCometMapping);
    // The escaping point is still plotted and pumped; a time-up there wins.
    // After a pump that may have run events the sine is worked out afresh,
    // here rather than in a function handed to the pump: that function would
    // hold the record's copy by its address, which keeps the copy, and the
    // orbit with it, in memory.
    if (PumpedEvents(show)) [[unlikely]] {
      if (TimeUpAfterEvents(show, MapTimeUpReset{})) return true;
      sine = RotationSine(s.A);
    }
    if (Escaped(s)) break;  // StepIndex keeps the step that left
  }
  return false;
}

}  // namespace

// The run itself, on the frame's copy of the record.
void CometOnCopy(auto& show) {
  ShowState& s = show.state;
  s.A = (show.rnd() * (-2)) + 1;
  Stored(s.A);
  if (ClearedAndTimeUp(show)) return;
  RotationSine sine(s.A);
  for (;;) {
    DrawColour(show);
    s.PointCount = 0;
    while (s.PointCount < kPairsPerColour) {
      for (s.OrbitIndex = 1; s.OrbitIndex <= kOrbitsPerPair; ++s.OrbitIndex) {
        if (TimedOutInOrbit(show, sine)) return;
      }
      s.PointCount = s.PointCount + 1;
    }
  }
}

template <class P>
void Comet(BasicShow<P>& show) {
  RunOnCopy(show, [](auto& on_copy) { CometOnCopy(on_copy); });
}

ATTRACTORS_BUILD_PROCEDURE(Comet);

}  // namespace attractors
