#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace still {

// A surface in pixels: one palette index a pixel, 0 (black) as background.
struct Picture {
  Picture(int width, int height)
      : width(width), height(height), pixels(static_cast<size_t>(width) * height, 0) {}
  int width;
  int height;
  std::vector<uint8_t> pixels;  // row by row
};

}  // namespace still
