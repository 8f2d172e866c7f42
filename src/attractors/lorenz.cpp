// The Lorenz flow seen from three sides, and the Rössler flow.

#include "frame.h"
#include "procedures.h"

namespace attractors {

namespace {

// Which two orbit variables a flow plots, and how.
struct FlowView {
  double ShowState::*across;
  double ShowState::*down;
  PlotMapping mapping;
};

void PlotView(Show& show, const FlowView& view) {
  Plot(show, show.state.*view.across, show.state.*view.down, view.mapping);
}

// target := floor(rnd*scale) + offset: a whole number.
void DrawWhole(Show& show, double& target, double scale, double offset) {
  const double scaled = show.rnd() * scale;
  if (Faults(scaled)) return;
  target = std::floor(scaled) + offset;
  Stored(target);
}

struct LorenzFlow {
  FlowView view;

  void Draw(Show& show) const {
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

  void Plot(Show& show) const { PlotView(show, view); }
};

// The Rössler flow. It sets no start values: every run begins from the zeros
// that Load and each time-up reset leave, so its orbit unwinds from the origin.
// For a few draws (A high with C near 30) the orbit diverges to infinity and
// then NaN; it runs on, drawing nothing, until the timer ends the scene.
struct RosslerFlow {
  FlowView view;

  void Draw(Show& show) const {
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

  void Plot(Show& show) const { PlotView(show, view); }
};

// The x-z view, standing on the bottom edge.
constexpr FlowView kLorenzSide{&ShowState::X, &ShowState::Z, {300, 2, -150, 1}};
// The x-y view, centred, positive Y downwards.
constexpr FlowView kLorenzTop{&ShowState::X, &ShowState::Y, {300, 2, 150, 2}};
// The y-z view, standing on the bottom edge.
constexpr FlowView kLorenzFront{&ShowState::Y, &ShowState::Z, {300, 2, -150, 1}};
// The Rössler x-y view, centred, positive Y downwards.
constexpr FlowView kRosslerTop{&ShowState::X, &ShowState::Y, {400, 2, 200, 2}};

}  // namespace

void LORENZ2(Show& show) { RunFlow(show, LorenzFlow{kLorenzSide}); }
void LORENZ(Show& show) { RunFlow(show, LorenzFlow{kLorenzTop}); }
void LORENZ3(Show& show) { RunFlow(show, LorenzFlow{kLorenzFront}); }
void ROSSLER(Show& show) { RunFlow(show, RosslerFlow{kRosslerTop}); }

}  // namespace attractors
