#pragma once

#include <cstdint>

namespace attractors {

// The one record of shared state. The window owns it; every field is zero at
// creation and nothing resets the parameters: they keep the values of the last
// run that drew them.
struct ShowState {
  // Parameter slots; their meaning belongs to the procedure that draws them.
  double A = 0, B = 0, C = 0, D = 0, E = 0;
  // Parameters of the Lorenz flow.
  double Sigma = 0, Rho = 0, Beta = 0;
  // The orbit: current point, third variable (or a saved previous x), next point.
  double X = 0, Y = 0, Z = 0, XNew = 0, YNew = 0;
  // Steps done in the current colour (completed pairs of orbits in Comet).
  int32_t PointCount = 0;
  int16_t ColorIndex = 0;
  int16_t TimeUp = 0;
  int16_t QuitFlag = 0;
  // Crown's F(X), kept at single precision.
  float FX = 0;
  // Comet's loop counters: orbit within a pair (1..2), step within an orbit (1..1000).
  int16_t OrbitIndex = 0;
  int16_t StepIndex = 0;
};

}  // namespace attractors
