#pragma once

// An animation's surface: each pixel holds two palette indices, what it is now
// (the low four bits) and what the last frame written showed (the high four),
// so that a frame can be written as only the pixels that changed since the
// last, with no second copy of the picture.

#include <cstdint>

#include "canvas.h"

namespace attractors {

inline constexpr uint8_t kNowBits = 0x0F;
inline constexpr uint8_t kShownBits = 0xF0;

struct KeepShownColour {
  using Colour = PaletteIndex;
  static constexpr bool kDeferred = false;
  static void Plot(PaletteIndex& pixel, PaletteIndex colour) {
    pixel = static_cast<PaletteIndex>((static_cast<uint8_t>(pixel) & kShownBits) |
                                      static_cast<uint8_t>(colour));
  }
};

using AnimationCanvas = Canvas<PaletteIndex, false, KeepShownColour>;

}  // namespace attractors
