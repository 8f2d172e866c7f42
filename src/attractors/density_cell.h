#pragma once

// A density render's surface: each pixel counts the points that fell on it
// and sums their colours, so a picture can show where the orbit dwells.

#include <cstdint>

#include "canvas.h"
#include "platform.h"

namespace attractors {

// 16 bytes a pixel.
struct DensityPixel {
  uint32_t hits;
  uint32_t red;  // the sums of the colours of its first kColouredHits points
  uint32_t green;
  uint32_t blue;
};
static_assert(sizeof(DensityPixel) == 16);

// From this many hits on, a pixel's mean colour stays that of its first
// points (255 * 2^24 still fits a sum); its count goes on, to 2^32 - 1.
inline constexpr uint32_t kColouredHits = uint32_t{1} << 24;

struct CountHits {
  using Colour = Rgb;
  static constexpr bool kDeferred = true;
  static void Plot(DensityPixel& pixel, Rgb colour) {
    if (pixel.hits < kColouredHits) {
      pixel.red += (colour >> 16) & 0xFF;
      pixel.green += (colour >> 8) & 0xFF;
      pixel.blue += colour & 0xFF;
    }
    pixel.hits += pixel.hits != UINT32_MAX;
  }
};

using DensityCanvas = Canvas<DensityPixel, false, CountHits>;

}  // namespace attractors
