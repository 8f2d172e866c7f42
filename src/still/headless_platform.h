#pragma once

// The platform of a headless run: draws from a DrawSource, a surface of a
// given pixel size in the show's logical units, and an event pump whose only
// event is the timer's tick, delivered during a chosen pump.

#include <cstdint>

#include "attractors/palette.h"
#include "attractors/platform.h"
#include "attractors/show_state.h"
#include "attractors/surface_units.h"
#include "draw_source.h"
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
  attractors::Rgb PaletteColor(int16_t index) override { return attractors::CgaColor(index); }
  void ClearSurface() override { recorder_.Clear(); }
  void PlotPoint(float x, float y, attractors::Rgb colour) override {
    recorder_.Plot(x, y, attractors::CgaIndexOf(colour));
  }
  float SurfaceWidth() override { return units_.Width(); }
  float SurfaceHeight() override { return units_.Height(); }
  void PumpEvents() override {
    if (++pumps_ != tick_at_pump_) return;
    recorder_.TimeIsUp();
    Timer();
  }

  int64_t Pumps() const { return pumps_; }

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

}  // namespace still
