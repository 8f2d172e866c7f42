#pragma once

// What a headless run keeps of the surface: a picture or a text trace.

#include <cstdio>

#include "attractors/surface_units.h"
#include "picture.h"

namespace still {

class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual void Clear() = 0;
  // A PlotPoint call: the position as handed over, and the palette index.
  virtual void Plot(float h, float v, int colour_index) = 0;
  // The run's time is up: the time-up reset is about to clear the surface.
  virtual void TimeIsUp() {}
};

// Sets pixels until the time is up, then keeps the picture as it stood: the
// time-up reset's clear must not wipe it.
class PictureRecorder : public Recorder {
 public:
  PictureRecorder(Picture& picture, const attractors::SurfaceUnits& units)
      : picture_(picture), units_(units) {}
  void Clear() override;
  void Plot(float h, float v, int colour_index) override;
  void TimeIsUp() override { taken_ = true; }

 private:
  Picture& picture_;
  attractors::SurfaceUnits units_;
  bool taken_ = false;
};

// Prints "clear" and "h v c" lines, as %.9g, so inf and nan print as C does.
class TraceRecorder : public Recorder {
 public:
  explicit TraceRecorder(std::FILE* out) : out_(out) {}
  void Surface(float width, float height);
  void Clear() override;
  void Plot(float h, float v, int colour_index) override;

 private:
  std::FILE* out_;
};

}  // namespace still
