#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/bitmap_font.h"

namespace still {

// A picture in pixels, row by row, 0 (black) as background.
template <class Pixel>
struct BasicPicture {
  BasicPicture(int width, int height)
      : width(width), height(height), pixels(static_cast<size_t>(width) * height, Pixel{0}) {}
  int width;
  int height;
  std::vector<Pixel> pixels;
};

using Picture = BasicPicture<uint8_t>;      // one palette index a pixel
using RgbPicture = BasicPicture<uint32_t>;  // 0xRRGGBB a pixel

// The picture's pixels, for drawing text into.
template <class Pixel>
common::PixelRows<Pixel> RowsOf(BasicPicture<Pixel>& picture) {
  return {picture.pixels.data(), picture.width, picture.width, picture.height};
}

}  // namespace still
