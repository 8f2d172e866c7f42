#pragma once

// A density render's surface: each pixel counts the points that fell on it,
// so a picture can show where the orbit dwells. A colour map needs only the
// counts; the points' own colours need their sums beside them.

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

// A count alone, 4 bytes a pixel, to 2^32 - 1 as DensityPixel's. Its own
// type, as PaletteIndex: a store through it cannot alias the engine's state.
enum class HitCount : uint32_t {};
static_assert(sizeof(HitCount) == 4);

inline uint32_t HitsOf(HitCount count) { return static_cast<uint32_t>(count); }
inline uint32_t HitsOf(const DensityPixel& pixel) { return pixel.hits; }

// The colour of a point that only counts: nothing, so that the plots held
// back keep no colour either.
struct NoColour {};

struct CountHitsOnly {
  using Colour = NoColour;
  static constexpr bool kDeferred = true;
  static void Plot(HitCount& pixel, NoColour) {
    const uint32_t hits = static_cast<uint32_t>(pixel);
    pixel = static_cast<HitCount>(hits + (hits != UINT32_MAX));
  }
};

using CountsCanvas = Canvas<HitCount, false, CountHitsOnly>;

}  // namespace attractors
