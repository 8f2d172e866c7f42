#pragma once

// An animation as a GIF: the show's 16 colours as the global colour table,
// looping for ever, each frame only the rectangle that changed since the one
// before, transparent over the pixels that did not. The first frame is the
// whole picture, opaque, so that a viewer's page never shows through.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "animation.h"

struct GifFileType;

namespace still {

class GifWriter final : public FrameWriter {
 public:
  GifWriter(std::FILE* out, int width, int height, int fps);
  ~GifWriter() override;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  bool Frame(const AnimationFrame& frame) override;
  bool Finish() override;

 private:
  bool Start();
  bool Fail(int gif_error);

  std::FILE* out_;
  int width_;
  int height_;
  int fps_;
  GifFileType* gif_ = nullptr;
  bool started_ = false;
  std::vector<uint8_t> line_;
};

// The index that stands for "unchanged" in a frame's rectangle: one that no
// changed pixel takes. -1 when every colour changed somewhere, and for the
// first frame: the rectangle is then written opaque, each pixel its colour now.
int TransparentIndex(const AnimationFrame& frame);

// Row `y` of the frame's rectangle as written: the colour now of every pixel
// that changed, `transparent` for those that did not (their colour now when
// it is -1).
void RowIndices(const AnimationFrame& frame, int y, int transparent, uint8_t* indices);

}  // namespace still
