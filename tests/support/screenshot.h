#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace window_test {

// A screen's picture as 0xRRGGBB, row by row.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  int LitCount() const;
  // True when every pixel is black or one of the show's colours (palette 9
  // to 15); otherwise `first_stray` describes the first that is not.
  bool OnlyShowColours(std::string& first_stray) const;
  // True when a pixel lit in `earlier` is black here: the picture was cleared.
  bool DarkenedSince(const Screenshot& earlier) const;
  // How many pixels are exactly `rgb`.
  int CountOf(uint32_t rgb) const;
  // The part at (x, y) of that size, which must lie inside.
  Screenshot Crop(int x, int y, int crop_width, int crop_height) const;
};

// Polls `condition` until it holds or `limit` has passed.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

}  // namespace window_test
