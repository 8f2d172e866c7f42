// The Lorenz flow seen from three sides, and the Rössler flow.

#include "built_for.h"
#include "frame.h"
#include "procedures.h"

namespace attractors {

namespace {

// Which two orbit variables a flow plots, and how. The variables are template
// arguments, so the plot reads them as the named fields they are.
template <double ShowState::*across, double ShowState::*down>
struct FlowView {
  PlotMapping mapping;

  void Plot(auto& show) const {
    attractors::Plot(show, show.state.*across, show.state.*down, mapping);
  }
};

// target := floor(rnd*scale) + offset: a whole number.
void DrawWhole(auto& show, double& target, double scale, double offset) {
  const double scaled = show.rnd() * scale;
  if (Faults(scaled)) return;
  target = std::floor(scaled) + offset;
  Stored(target);
}

template <class View>
struct LorenzFlow {
  View view;

  void Draw(auto& show) const {
    ShowState& s = show.state;
    DrawWhole(show, s.Sigma, 29, 5);  // 5 to 33
    DrawWhole(show, s.Rho, 61, 19);   // 19 to 79
    s.Beta = (show.rnd() * 4.3) + 0.7;
    Stored(s.Beta);
  }

  void Start(ShowState& s) const {
    s.X = 3.141593;
    s.Y = 3.141593;
    s.Z = 3.141593;
  }

  void Step(ShowState& s) const {
    s.X = (((s.Y - s.X) * s.Sigma) * 0.0004) + s.X;
    Stored(s.X);
    s.Y = ((((s.Rho * s.X) - s.Y) - (s.X * s.Z)) * 0.0004) + s.Y;
    Stored(s.Y);
    s.Z = (((s.X * s.Y) - (s.Beta * s.Z)) * 0.0004) + s.Z;
    Stored(s.Z);
  }

  void Plot(auto& show) const { view.Plot(show); }
};

// The Rössler flow. It sets no start values: every run begins from the zeros
// that Load and each time-up reset leave, so its orbit unwinds from the origin.
// For a few draws (A high with C near 30) the orbit diverges to infinity and
// then NaN; it runs on, drawing nothing, until the timer ends the scene.
template <class View>
struct RosslerFlow {
  View view;

  void Draw(auto& show) const {
    ShowState& s = show.state;
    s.A = (show.rnd() * 0.21) + 0.2;  // [0.2, 0.41)
    Stored(s.A);
    s.B = (show.rnd() * 0.9) + 0.1;  // [0.1, 1.0)
    Stored(s.B);
    s.C = (show.rnd() * 27) + 3;  // [3, 30)
    Stored(s.C);
  }

  void Start(ShowState&) const {}

  void Step(ShowState& s) const {
    s.X = s.X - ((s.Y + s.Z) * 0.04);
    Stored(s.X);
    s.Y = (((s.A * s.Y) + s.X) * 0.04) + s.Y;
    Stored(s.Y);
    s.Z = ((((s.X * s.Z) + s.B) - (s.C * s.Z)) * 0.04) + s.Z;
    Stored(s.Z);
  }

  void Plot(auto& show) const { view.Plot(show); }
};

using XZView = FlowView<&ShowState::X, &ShowState::Z>;
using XYView = FlowView<&ShowState::X, &ShowState::Y>;
using YZView = FlowView<&ShowState::Y, &ShowState::Z>;

// The x-z view, standing on the bottom edge.
constexpr XZView kLorenzSide{{300, 2, -150, 1}};
// The x-y view, centred, positive Y downwards.
constexpr XYView kLorenzTop{{300, 2, 150, 2}};
// The y-z view, standing on the bottom edge.
constexpr YZView kLorenzFront{{300, 2, -150, 1}};
// The Rössler x-y view, centred, positive Y downwards.
constexpr XYView kRosslerTop{{400, 2, 200, 2}};

}  // namespace

template <class P>
void LORENZ2(BasicShow<P>& show) {
  RunFlow(show, LorenzFlow<XZView>{kLorenzSide});
}
template <class P>
void LORENZ(BasicShow<P>& show) {
  RunFlow(show, LorenzFlow<XYView>{kLorenzTop});
}
template <class P>
void LORENZ3(BasicShow<P>& show) {
  RunFlow(show, LorenzFlow<YZView>{kLorenzFront});
}
template <class P>
void ROSSLER(BasicShow<P>& show) {
  RunFlow(show, RosslerFlow<XYView>{kRosslerTop});
}

ATTRACTORS_BUILD_PROCEDURE(LORENZ2);
ATTRACTORS_BUILD_PROCEDURE(LORENZ);
ATTRACTORS_BUILD_PROCEDURE(LORENZ3);
ATTRACTORS_BUILD_PROCEDURE(ROSSLER);

}  // namespace attractors
