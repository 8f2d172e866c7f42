#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/bitmap_font.h"

namespace still {

// A surface in pixels: one palette index a pixel, 0 (black) as background.
struct Picture {
  Picture(int width, int height)
      : width(width), height(height), pixels(static_cast<size_t>(width) * height, 0) {}
  int width;
  int height;
  std::vector<uint8_t> pixels;  // row by row
};

// The picture's pixels, for drawing text into.
inline common::PixelRows<uint8_t> RowsOf(Picture& picture) {
  return {picture.pixels.data(), picture.width, picture.width, picture.height};
}

}  // namespace still
