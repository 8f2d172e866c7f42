#pragma once

#include <array>
#include <cstdint>

#include "platform.h"

namespace attractors {

// The standard 16-colour CGA/EGA palette. The show uses only 9 to 15.
inline constexpr std::array<Rgb, 16> kCgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Palette colour of an index; indices outside 0..15 wrap, as a 4-bit colour
// register would.
constexpr Rgb CgaColour(int16_t index) { return kCgaPalette[static_cast<uint16_t>(index) & 0x0F]; }

// The palette index of a colour, or -1 when the colour is not in the palette.
constexpr int CgaIndexOf(Rgb colour) {
  for (int i = 0; i < 16; ++i) {
    if (kCgaPalette[i] == colour) return i;
  }
  return -1;
}

}  // namespace attractors
