#pragma once

// The platforms of a headless run: draws from a DrawSource, a surface of a
// given pixel size in the show's logical units, and an event pump whose only
// event is the timer's tick, delivered during a chosen pump. A trace watches
// every call through the Platform interface; a picture is drawn on a canvas
// straight into its pixels.

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "attractors/canvas.h"
#include "attractors/density_cell.h"
#include "attractors/palette.h"
#include "attractors/platform.h"
#include "attractors/show_state.h"
#include "attractors/surface_units.h"
#include "dot_spread.h"
#include "draw_source.h"
#include "pixel_buffer.h"
#include "png_writer.h"
#include "progress.h"
#include "recorder.h"

namespace still {

class HeadlessPlatform : public attractors::Platform {
 public:
  HeadlessPlatform(attractors::ShowState& state, const attractors::SurfaceUnits& units,
                   DrawSource draws, int64_t tick_at_pump, Recorder& recorder)
      : state_(state),
        units_(units),
        draws_(std::move(draws)),
        tick_at_pump_(tick_at_pump),
        recorder_(recorder) {}

  // Seeded when made: the same command gives the same run.
  void SeedRandom() override {}
  float NextRandom() override { return draws_.Next(); }
  attractors::Rgb PaletteColor(int16_t index) override { return attractors::CgaColour(index); }
  void ClearSurface() override { recorder_.Clear(); }
  void PlotPoint(float x, float y, attractors::Rgb colour) override {
    recorder_.Plot(x, y, attractors::CgaIndexOf(colour));
  }
  float SurfaceWidth() override { return units_.Width(); }
  float SurfaceHeight() override { return units_.Height(); }
  void PumpEvents() override {
    if (++pumps_ != tick_at_pump_) return;
    Timer();
  }

 private:
  // The show window's Timer handler.
  void Timer() { state_.TimeUp = 1; }

  attractors::ShowState& state_;
  attractors::SurfaceUnits units_;
  DrawSource draws_;
  int64_t tick_at_pump_;
  Recorder& recorder_;
  int64_t pumps_ = 0;
};

using IndexCanvas = attractors::PictureCanvas;

// The canvas's palette: a pixel holds the colour's index itself.
constexpr IndexCanvas::Palette IndexPalette() {
  IndexCanvas::Palette palette{};
  for (int i = 0; i < 16; ++i) palette[i] = static_cast<attractors::PaletteIndex>(i);
  return palette;
}

// A surface drawn on with a canvas of type C straight into its pixels, and
// a pump whose only event is the tick. From the tick on, the surface is kept
// as it stood: the time-up reset's clear must not wipe it. With a progress
// report, the host takes a turn often enough to give it once a second.
template <class C, class Pixel>
class SurfaceHost : public attractors::CanvasHost {
 public:
  SurfaceHost(attractors::ShowState& state, int width, int height,
              const typename C::Palette& palette, DrawSource draws, int64_t tick_at_pump,
              Progress* progress)
      : state_(state),
        width_(width),
        height_(height),
        surface_(static_cast<size_t>(width) * height * sizeof(Pixel)),
        draws_(std::move(draws)),
        tick_at_pump_(tick_at_pump),
        progress_(progress),
        canvas_(*this, palette) {
    // The buffer is the pixels' memory: the engine plots into it as such.
    canvas_.SetPixels(reinterpret_cast<Pixel*>(surface_.data()), width, width, height);
    NextBatch();
  }

  C& Canvas() { return canvas_; }
  const Pixel* Pixels() const { return reinterpret_cast<const Pixel*>(surface_.data()); }

  // Points as dots of `dot` x `dot` pixels, as Canvas::SetDot draws them.
  // Counts alone are counted at each point's own pixel and spread over the
  // dots' blocks once the run has ended (dot_spread.h): the same counts, for
  // one store a point in place of a block's.
  void SetDot(int dot) {
    if constexpr (kSpreadsDots) {
      spread_dot_ = dot;
      canvas_.SetDot(1);
    } else {
      canvas_.SetDot(dot);
    }
  }
  // The run has ended: every plot held back is done, and the dots spread.
  void RunEnded() {
    canvas_.Flush();
    if constexpr (kSpreadsDots) {
      SpreadDots(reinterpret_cast<Pixel*>(surface_.data()), width_, height_, spread_dot_);
      spread_dot_ = 1;
    }
  }
  int Width() const { return width_; }
  int Height() const { return height_; }

  void SeedRandom() override {}
  float NextRandom() override { return draws_.Next(); }
  void ClearSurface() override {
    if (!taken_) surface_.Clear();
  }
  void PumpEvents() override {
    pumps_done_ += batch_;
    if (pumps_done_ == tick_at_pump_) {
      taken_ = true;
      state_.TimeUp = 1;  // the show window's Timer handler
    }
    if (progress_ != nullptr) progress_->At(pumps_done_);
    NextBatch();
  }

 private:
  // The countdown reaches this host at the tick's pump, and otherwise only
  // when it has counted down from its largest start.
  void NextBatch() {
    // A million points take a few milliseconds.
    const int64_t largest = progress_ != nullptr ? int64_t{1} << 20 : int64_t{1} << 30;
    const int64_t to_tick = tick_at_pump_ - pumps_done_;
    batch_ = to_tick > 0 ? std::min(to_tick, largest) : largest;
    canvas_.SetPumpsLeft(static_cast<int32_t>(batch_));
  }

  attractors::ShowState& state_;
  int width_;
  int height_;
  PixelBuffer surface_;
  DrawSource draws_;
  int64_t tick_at_pump_;
  Progress* progress_;
  C canvas_;
  int64_t pumps_done_ = 0;
  int64_t batch_ = 0;
  bool taken_ = false;
  static constexpr bool kSpreadsDots = std::is_same_v<Pixel, attractors::HitCount>;
  int spread_dot_ = 1;
};

// A picture of palette indices.
class PictureHost final : public SurfaceHost<IndexCanvas, attractors::PaletteIndex> {
 public:
  PictureHost(attractors::ShowState& state, int width, int height, DrawSource draws,
              int64_t tick_at_pump, Progress* progress = nullptr)
      : SurfaceHost(state, width, height, IndexPalette(), std::move(draws), tick_at_pump,
                    progress) {}

  // The surface as the picture it holds, rows of palette indices (a byte
  // each): written from where it was drawn.
  IndexRows Rows() const {
    return {reinterpret_cast<const uint8_t*>(Pixels()), Width(), Width(), Height()};
  }
};

// Hit counts and colour sums, for a density render in the points' colours.
class DensityHost final : public SurfaceHost<attractors::DensityCanvas, attractors::DensityPixel> {
 public:
  DensityHost(attractors::ShowState& state, int width, int height, DrawSource draws,
              int64_t tick_at_pump, Progress* progress = nullptr)
      : SurfaceHost(state, width, height, attractors::kCgaPalette, std::move(draws), tick_at_pump,
                    progress) {}
};

// Hit counts alone, for a density render through a colour map.
class CountsHost final : public SurfaceHost<attractors::CountsCanvas, attractors::HitCount> {
 public:
  CountsHost(attractors::ShowState& state, int width, int height, DrawSource draws,
             int64_t tick_at_pump, Progress* progress = nullptr)
      : SurfaceHost(state, width, height, {}, std::move(draws), tick_at_pump, progress) {}
};

}  // namespace still
