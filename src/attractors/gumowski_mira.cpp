// Gumowski-Mira maps: the new X is b*Y + F(X), the new Y is F(new X) minus the
// old X, with b slightly below 1. Both members set their own start point and
// update X and Y in place, Z holding the old X; Mira plots after its step,
// Crown before it.

#include "built_for.h"
#include "frame.h"
#include "procedures.h"

namespace attractors {

namespace {

// The members step in place: nothing is taken over from XNew and YNew.
struct InPlaceMap {
  static constexpr int32_t kPointsPerColour = 1000;
  void After(auto&) const {}
};

// F(u) = A*u + (2 - 2*A)*u*u/(u*u + 1), b = 0.9999.
struct MiraMap : InPlaceMap {
  void Draw(auto& show) const {
    ShowState& s = show.state;
    s.A = (2 * show.rnd()) - 1;
    Stored(s.A);
    s.Y = (show.rnd() * 50) - 25;
    Stored(s.Y);
  }

  // F is written out in each update, since the two group its quadratic term
  // differently and the rounding of each grouping shapes the picture.
  void Before(auto& show) const {
    ShowState& s = show.state;
    s.Z = s.X;
    s.X = (0.9999 * s.Y) + ((s.A * s.X) + ((((2 - (2 * s.A)) * s.X) * s.X) / ((s.X * s.X) + 1)));
    StoredTestedAtThePlot(show, s.X);  // the plot that follows takes X and Y
    s.Y = ((s.A * s.X) + (((2 - (2 * s.A)) * (s.X * s.X)) / ((s.X * s.X) + 1))) - s.Z;
    StoredTestedAtThePlot(show, s.Y);
  }

  void Plot(auto& show) const {
    attractors::Plot(show, show.state.X, show.state.Y, Scaled(300, 2.25, 2));
  }
};

// FX := F(X) with F(u) = A*u for u > 0 and B*u otherwise, rounded to single
// precision by the store. A NaN X fails the test and takes the B branch. Once
// the product leaves the single-precision range FX holds an infinity, and the
// orbit runs on with it, drawing nothing.
void StoreCrownF(ShowState& s) {
  if (Greater(s.X, 0)) {
    s.FX = static_cast<float>(s.A * s.X);
  } else {
    s.FX = static_cast<float>(s.B * s.X);
  }
  Stored(s.FX);
}

// The piecewise-linear F, b = 0.99995, plotted Y across and -X down.
struct CrownMap : InPlaceMap {
  void Draw(auto& show) const {
    ShowState& s = show.state;
    s.A = show.rnd() * 0.59;
    Stored(s.A);
    s.B = (show.rnd() * 0.9) - 1;
    Stored(s.B);
    s.X = (show.rnd() * 12) - 2;
    Stored(s.X);
    s.Y = (show.rnd() * 11) - 1;
    Stored(s.Y);
  }

  // Recomputes what the last step left in FX; it changes FX only on the
  // first point of a run.
  void Before(auto& show) const { StoreCrownF(show.state); }

  void Plot(auto& show) const {
    attractors::Plot(show, show.state.Y, -show.state.X, PlotMapping{2000, 2, 2000, 1.6});
  }

  void After(auto& show) const {
    ShowState& s = show.state;
    s.Z = s.X;
    s.X = (0.99995 * s.Y) + s.FX;
    Stored(s.X);
    StoreCrownF(s);
    s.Y = s.FX - s.Z;
    Stored(s.Y);
  }
};

}  // namespace

template <class P>
void Mira(BasicShow<P>& show) {
  RunMap(show, MiraMap{});
}
template <class P>
void Crown(BasicShow<P>& show) {
  RunMap(show, CrownMap{});
}

ATTRACTORS_BUILD_PROCEDURE(Mira);
ATTRACTORS_BUILD_PROCEDURE(Crown);

}  // namespace attractors
