#pragma once

#include "attractors/canvas.h"

namespace testing_support {

// A canvas's host that does nothing: for pictures set up by hand, where no
// draw, clear or pump ever reaches the host.
class IdleCanvasHost final : public attractors::CanvasHost {
 public:
  void SeedRandom() override {}
  float NextRandom() override { return 0; }
  void ClearSurface() override {}
  void PumpEvents() override {}
};

}  // namespace testing_support
