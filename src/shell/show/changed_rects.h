#pragma once

#include <vector>

#include "attractors/canvas.h"

namespace shell {

// A rectangle of pixels: left, top, width, height.
struct PixelRect {
  int x;
  int y;
  int w;
  int h;
  bool operator==(const PixelRect&) const = default;
};

// The tiles a window's canvas has marked changed, as few rectangles as a
// simple sweep finds: a run of neighbouring tiles in a row of tiles makes one,
// a run with the same span as one reaching down to its row makes that one
// taller. Rectangles are clipped to the surface; the marks are cleared.
class ChangedRects {
 public:
  const std::vector<PixelRect>& Take(attractors::WindowCanvas& canvas);

 private:
  std::vector<PixelRect> rects_;
  // Which of rects_ reach down to the row of tiles being looked at.
  std::vector<size_t> growing_;
  std::vector<size_t> next_growing_;
};

}  // namespace shell
