#pragma once

#include <cstdint>

namespace attractors {

// A colour as 0xRRGGBB.
using Rgb = uint32_t;

// The services the engine draws with. All calls come from the window's one
// thread. Positions are in logical units: origin at the top-left corner of the
// surface, x to the right, y downwards.
class Platform {
 public:
  virtual ~Platform() = default;

  // Seeds the random source from the clock; called once, at Load.
  virtual void SeedRandom() = 0;
  // Uniform in [0, 1), single precision, never 1.
  virtual float NextRandom() = 0;
  // Colour of a 16-colour palette index.
  virtual Rgb PaletteColor(int16_t index) = 0;
  // Fills the whole surface with black.
  virtual void ClearSurface() = 0;
  // Sets the one pixel at (x, y); a position off the surface or not finite
  // draws nothing and is no error.
  virtual void PlotPoint(float x, float y, Rgb colour) = 0;
  // Current interior size in logical units.
  virtual float SurfaceWidth() = 0;
  virtual float SurfaceHeight() = 0;
  // Runs every pending event to its end, each handler nested inside this call.
  // Leaves the floating-point exception flags as it found them.
  virtual void PumpEvents() = 0;
};

}  // namespace attractors
