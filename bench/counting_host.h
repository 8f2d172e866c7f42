#pragma once

// A canvas whose host does nothing but count the pump down, in the show's own
// countdowns, to the end of the points a benchmark asks for: the tick then
// ends the scene. Its draws come from the generator it holds.

#include <cstdint>

#include "attractors/canvas.h"
#include "attractors/frame.h"
#include "attractors/random_generators.h"
#include "common/pump_countdown.h"

namespace bench_support {

template <class Canvas>
class CountingHost final : public attractors::CanvasHost {
 public:
  CountingHost(attractors::ShowState& state, const typename Canvas::Palette& palette)
      : state_(state), canvas_(*this, palette) {}
  Canvas& Surface() { return canvas_; }
  attractors::Xoshiro256& Random() { return random_; }
  // The tick comes at the first host's turn with `points` or more drawn.
  void DrawPoints(int64_t points) {
    left_ = points;
    canvas_.SetPumpsLeft(common::kPumpsPerClockRead);
  }

  void SeedRandom() override {}
  float NextRandom() override { return random_.NextUnit(); }
  void ClearSurface() override {}
  void PumpEvents() override {
    left_ -= common::kPumpsPerClockRead;
    if (left_ <= 0) state_.TimeUp = 1;
    canvas_.SetPumpsLeft(common::kPumpsPerClockRead);
  }

 private:
  attractors::ShowState& state_;
  Canvas canvas_;
  attractors::Xoshiro256 random_;
  int64_t left_ = 0;
};

}  // namespace bench_support
