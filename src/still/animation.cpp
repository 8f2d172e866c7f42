#include "animation.h"

#include <algorithm>

#include "attractors/scenes.h"
#include "attractors/shown_colour_cell.h"
#include "pixel_buffer.h"

namespace still {

namespace {

using attractors::AnimationCanvas;
using attractors::kNowBits;
using attractors::kShownBits;
using attractors::PaletteIndex;

// A pixel's colour now, in both halves: what it holds once written.
constexpr uint8_t ShownAsNow(uint8_t pixel) {
  return static_cast<uint8_t>(((pixel & kNowBits) << 4) | (pixel & kNowBits));
}

constexpr bool Changed(uint8_t pixel) { return ShownAsNow(pixel) != pixel; }

bool RowChanged(const uint8_t* row, int width) {
  // No early exit: the compiler makes this loop a few vector instructions a
  // stretch of pixels, which beats a branch on each.
  bool changed = false;
  for (int x = 0; x < width; ++x) changed |= Changed(row[x]);
  return changed;
}

AnimationCanvas::Palette IndexPalette() {
  AnimationCanvas::Palette palette{};
  for (int i = 0; i < 16; ++i) palette[i] = static_cast<PaletteIndex>(i);
  return palette;
}

// The run's surface and its pump: the tick at the last frame's end, and a
// frame written whenever a frame's share has been drawn.
class AnimationHost final : public attractors::CanvasHost {
 public:
  AnimationHost(attractors::ShowState& state, const AnimationRun& run, FrameWriter& writer,
                Progress* progress)
      : state_(state),
        run_(run),
        writer_(writer),
        progress_(progress),
        frames_(static_cast<int64_t>(run.seconds) * run.fps),
        surface_(static_cast<size_t>(run.width) * run.height),
        canvas_(*this, IndexPalette()) {
    canvas_.SetPixels(reinterpret_cast<PaletteIndex*>(surface_.data()), run.width, run.width,
                      run.height);
    canvas_.SetDot(run.dot);
    frame_end_ = PointsByFrame(run_.pace, run_.fps, 0);
    NextBatch();
  }

  AnimationCanvas& Canvas() { return canvas_; }
  bool failed() const { return failed_; }

  void SeedRandom() override {}
  float NextRandom() override { return run_.draws.Next(); }
  // The colours now go black; what was shown stays, for the next frame to
  // tell what changed. From the tick on the surface is kept as it stood.
  void ClearSurface() override {
    if (taken_) return;
    uint8_t* pixels = surface_.data();
    for (size_t i = 0; i < surface_.size(); ++i) {
      // Black pixels are left unwritten: their pages may never have been.
      if ((pixels[i] & kNowBits) != 0) pixels[i] &= kShownBits;
    }
  }
  void PumpEvents() override {
    done_ += batch_;
    if (done_ == frame_end_) WriteFrame();
    if (progress_ != nullptr) progress_->At(done_);
    NextBatch();
  }

 private:
  void WriteFrame() {
    uint8_t* pixels = surface_.data();
    const AnimationFrame frame{pixels,      run_.width,
                               run_.height, FindChanges(pixels, run_.width, run_.height),
                               frame_ == 0, frame_};
    const bool written = writer_.Frame(frame);
    const ChangedRect& c = frame.changed;
    for (int y = c.top; y < c.top + c.height; ++y) {
      uint8_t* row = pixels + static_cast<size_t>(y) * run_.width;
      for (int x = c.left; x < c.left + c.width; ++x) row[x] = ShownAsNow(row[x]);
    }
    ++frame_;
    if (!written || frame_ == frames_) {
      // The show window's Timer handler: the run ends with its last frame,
      // or at once when the writer has failed.
      failed_ = !written;
      taken_ = true;
      state_.TimeUp = 1;
      frame_end_ = -1;
      return;
    }
    frame_end_ = PointsByFrame(run_.pace, run_.fps, frame_);
  }

  void NextBatch() {
    constexpr int64_t kLargest = int64_t{1} << 20;  // a progress line once a second
    const int64_t to_frame = frame_end_ - done_;
    batch_ = to_frame > 0 ? std::min(to_frame, kLargest) : kLargest;
    canvas_.SetPumpsLeft(static_cast<int32_t>(batch_));
  }

  attractors::ShowState& state_;
  AnimationRun run_;
  FrameWriter& writer_;
  Progress* progress_;
  int64_t frames_;
  PixelBuffer surface_;
  AnimationCanvas canvas_;
  int64_t frame_ = 0;
  int64_t frame_end_ = 0;
  int64_t done_ = 0;
  int64_t batch_ = 0;
  bool taken_ = false;
  bool failed_ = false;
};

}  // namespace

int64_t PointsByFrame(int64_t pace, int fps, int64_t frame) {
  const int64_t second = (frame + 1) / fps;
  const int64_t within = (frame + 1) % fps;
  return second * pace + pace * within / fps;
}

ChangedRect FindChanges(const uint8_t* pixels, int width, int height) {
  ChangedRect rect;
  int top = -1;
  int bottom = -1;
  for (int y = 0; y < height; ++y) {
    if (!RowChanged(pixels + static_cast<size_t>(y) * width, width)) continue;
    if (top < 0) top = y;
    bottom = y;
  }
  if (top < 0) return rect;
  int left = width;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * width;
    for (int x = 0; x < left; ++x) {
      if (Changed(row[x])) {
        left = x;
        break;
      }
    }
    for (int x = width - 1; x > right; --x) {
      if (Changed(row[x])) {
        right = x;
        break;
      }
    }
  }
  rect.left = left;
  rect.top = top;
  rect.width = right - left + 1;
  rect.height = bottom - top + 1;
  return rect;
}

bool DrawAnimation(AnimationRun run, FrameWriter& writer, Progress* progress) {
  attractors::ShowState state{};
  AnimationHost host(state, run, writer, progress);
  attractors::BasicShow<AnimationCanvas> show{state, host.Canvas()};
  attractors::SceneTableOn<AnimationCanvas>()[run.scene - 1].procedure(show);
  return !host.failed() && writer.Finish();
}

}  // namespace still
