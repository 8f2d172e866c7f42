#pragma once

// An animation as a YUV4MPEG2 stream, for a video encoder to read: every
// frame whole, 4:2:0 (each chroma sample the mean of a 2 x 2 block, the
// last row or column alone where a side is odd), studio-range BT.601, the
// formats' defaults, which encoders take without being told.

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "animation.h"

namespace still {

// A palette colour as Y, Cb and Cr.
struct Yuv {
  uint8_t y;
  uint8_t cb;
  uint8_t cr;
};
Yuv YuvOf(uint32_t rgb);

class Y4mWriter final : public FrameWriter {
 public:
  Y4mWriter(std::FILE* out, int width, int height, int fps);

  bool Frame(const AnimationFrame& frame) override;
  bool Finish() override;

 private:
  bool Put(const void* bytes, size_t size);
  // One chroma plane: `channel` picks Cb or Cr of a colour.
  bool PutChroma(const AnimationFrame& frame, uint8_t Yuv::*channel);

  std::FILE* out_;
  int width_;
  int height_;
  int fps_;
  bool started_ = false;
  std::array<Yuv, 16> palette_{};
  std::vector<uint8_t> line_;
};

}  // namespace still
