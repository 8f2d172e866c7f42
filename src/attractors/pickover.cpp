// The Pickover maps: x' = sin(a*y) - z*cos(b*x), y' = z*sin(c*x) - cos(d*y)
// with z = e*sin(x). The two members differ only in where z comes from.

#include <cmath>

#include "built_for.h"
#include "frame.h"
#include "procedures.h"

namespace attractors {

namespace {

double ESineOfX(const ShowState& s) { return std::sin(s.X) * s.E; }

// Pickover: z is a third orbit variable, set after the new point from the
// current X, so each step reads the z of the step before.
struct LaggingZ {
  static double Term(const ShowState& s) { return s.Z; }
  static double TermAgain(const ShowState& s, double) { return s.Z; }
  static void AfterNewPoint(ShowState& s) {
    s.Z = ESineOfX(s);
    Stored(s.Z);
  }
};

// Pickover2: z worked out afresh from the current X inside each formula; Z is
// never written but by the time-up reset. Both formulas read the same X, so
// the second takes the first one's z when it is finite: the very value it
// would compute. A z that is not finite is worked out again, so that its fault
// is raised, and found, in the second statement too.
struct FreshZ {
  static double Term(const ShowState& s) { return ESineOfX(s); }
  static double TermAgain(const ShowState& s, double first) {
    return std::isfinite(first) ? first : ESineOfX(s);
  }
  static void AfterNewPoint(ShowState&) {}
};

// Each statement tests the arguments of its sines and cosines before the call;
// a fault there ends the statement and its target keeps the old value.

// XNew := sin(A*Y) - (z * cos(B*X))
void NewX(ShowState& s, double z) {
  const double ay = s.A * s.Y;
  if (Faults(ay)) return;
  const double sine = std::sin(ay);
  const double bx = s.B * s.X;
  if (Faults(ay, sine, z, bx)) return;
  const double cosine = std::cos(bx);
  s.XNew = sine - (z * cosine);
  Stored(sine, z, cosine, s.XNew);
}

// YNew := (z * sin(C*X)) - cos(D*Y)
void NewY(ShowState& s, double z) {
  const double cx = s.C * s.X;
  if (Faults(z, cx)) return;
  const double sine = std::sin(cx);
  const double dy = s.D * s.Y;
  if (Faults(z, cx, sine, dy)) return;
  const double cosine = std::cos(dy);
  s.YNew = (z * sine) - cosine;
  Stored(z, sine, cosine, s.YNew);
}

template <class ThirdVariable>
struct PickoverMap {
  static constexpr int32_t kPointsPerColour = 50000;

  void Draw(auto& show) const {
    ShowState& s = show.state;
    s.A = (show.rnd() * 2.52) + 2.21;  // [2.21, 4.73)
    Stored(s.A);
    s.B = (show.rnd() * 10) + 0.42;  // [0.42, 10.42)
    Stored(s.B);
    s.C = (show.rnd() * 20) - 10;  // [-10, 10)
    Stored(s.C);
    s.D = -((show.rnd() * 2.95) + 2.05);  // (-5.0, -2.05], never positive
    Stored(s.D);
    s.E = (show.rnd() * 1.7) + 0.3;  // [0.3, 2.0)
    Stored(s.E);
  }

  void Before(auto& show) const {
    ShowState& s = show.state;
    const double z = ThirdVariable::Term(s);
    NewX(s, z);
    NewY(s, ThirdVariable::TermAgain(s, z));
    ThirdVariable::AfterNewPoint(s);
  }

  // |XNew| and |YNew| stay below 1 + E < 3: within 9000 units of the centre.
  void Plot(auto& show) const { PlotNewPoint(show, Scaled(3000, 2, 2)); }
};

}  // namespace

template <class P>
void Pickover(BasicShow<P>& show) {
  RunMap(show, PickoverMap<LaggingZ>{});
}
template <class P>
void Pickover2(BasicShow<P>& show) {
  RunMap(show, PickoverMap<FreshZ>{});
}

ATTRACTORS_BUILD_PROCEDURE(Pickover);
ATTRACTORS_BUILD_PROCEDURE(Pickover2);

}  // namespace attractors
