#pragma once

// A run drawn as the show draws it at a pace: each of a second's frames gets
// its share of the second's points, and after each share the picture is
// handed to a FrameWriter. The surface is one picture whose pixels hold the
// colour now and the colour the last frame showed (AnimationCanvas), so a
// frame costs no copy of the picture, however long the run.

#include <cstdint>
#include <string>

#include "draw_source.h"
#include "progress.h"

namespace still {

// The points drawn by the end of frame `frame` (from 0) at `pace` points a
// second over `fps` frames: frame i of a second ends having drawn
// floor(pace (i + 1) / fps) of that second's points, so every frame has its
// even share and every second exactly `pace`.
int64_t PointsByFrame(int64_t pace, int fps, int64_t frame);

// The pixels whose colour now differs from the one shown: a rectangle,
// empty (width 0) when none does.
struct ChangedRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width == 0; }
};

// A frame as a writer gets it: the surface, a byte a pixel, row by row, each
// the colour now (kNowBits) and the colour shown (kShownBits).
struct AnimationFrame {
  const uint8_t* pixels;
  int width;
  int height;
  ChangedRect changed;
  bool first;  // nothing has been shown yet: the whole picture counts as changed
  int64_t index;
};

ChangedRect FindChanges(const uint8_t* pixels, int width, int height);

class FrameWriter {
 public:
  virtual ~FrameWriter() = default;
  // False with error() set when the frame cannot be written.
  virtual bool Frame(const AnimationFrame& frame) = 0;
  // After the last frame.
  virtual bool Finish() = 0;
  const std::string& error() const { return error_; }

 protected:
  std::string error_;
};

struct AnimationRun {
  int scene;  // its number
  DrawSource draws;
  int width;
  int height;
  int dot;
  int64_t pace;
  int fps;
  int seconds;
};

// Draws the run and writes its seconds x fps frames; false when the writer
// failed (the run ends at that frame).
bool DrawAnimation(AnimationRun run, FrameWriter& writer, Progress* progress);

}  // namespace still
