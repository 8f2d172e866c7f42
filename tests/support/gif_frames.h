#pragma once

// A GIF read back with giflib, frame by frame, and put together as a viewer
// shows it: each frame left in place, its transparent pixels showing what
// was there before.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int transparent = -1;  // the index that shows what was there, or -1
  int delay = 0;         // hundredths of a second
  std::vector<uint8_t> indices;
};

struct DecodedGif {
  std::string error;  // empty when the GIF was read
  int width = 0;
  int height = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  bool loops_for_ever = false;
  std::vector<GifFrame> frames;
};

DecodedGif DecodeGif(const std::string& bytes);

// The picture as shown once frames 0 to `last` have been, a palette index a
// pixel, row by row.
std::vector<uint8_t> Shown(const DecodedGif& gif, size_t last);

}  // namespace testing_support
