#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "attractors/platform.h"
#include "attractors/random_generators.h"
#include "attractors/surface_units.h"
#include "frm1.h"
#include "sdl_cover_windows.h"
#include "sdl_show_stats.h"
#include "sdl_window.h"
#include "show_target.h"

namespace shell {

// The show's platform on SDL2: a CPU pixel buffer at the window's pixel size,
// presented at the display's rate; the window's events and the 10-second
// timer, all serviced from PumpEvents on the one thread.
class SdlPlatform final : public attractors::Platform, public WindowHost {
 public:
  SdlPlatform(const ShowWindows& windows, const ShowTarget& target);
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // The window whose handlers the events go to; before any event.
  void Attach(Frm1& frm) { frm_ = &frm; }

  // Timer1 starts counting: a tick every 10 s from now, never restarted.
  void StartTimer();

  // Shows the window and runs its events until the focus arrives. A bare X
  // server has no window manager to hand out the focus, so the show asks for
  // it itself and, failing that, starts anyway.
  void ShowAndAwaitFocus();

  // Clears another program's window to black at once; the show starts
  // without waiting for anything.
  void ShowInHostWindow();

  // ---- attractors::Platform ----
  void SeedRandom() override;
  float NextRandom() override { return random_.NextUnit(); }
  attractors::Rgb PaletteColor(int16_t index) override;
  void ClearSurface() override;
  void PlotPoint(float x, float y, attractors::Rgb colour) override {
    int column = 0;
    int row = 0;
    if (!units_.ToPixel(x, y, column, row)) return;
    pixels_[static_cast<size_t>(row) * units_.WidthPixels() + column] = colour;
    dirty_ = true;
  }
  float SurfaceWidth() override { return width_; }
  float SurfaceHeight() override { return height_; }
  void PumpEvents() override {
    // Called after every point: most calls only count down.
    if (--pumps_until_clock_ > 0) return;
    ServiceSchedule();
  }

  // ---- WindowHost ----
  [[noreturn]] void UnloadAndExit() override;

 private:
  using Nanos = int64_t;

  void ServiceSchedule();
  void PollEvents();
  void Dispatch(const SDL_Event& event);
  void DispatchCoverEvent(const SDL_WindowEvent& event);
  void CheckXErrors();
  void Present();
  void AdoptWindowSize();

  SDL_Window* window_;
  Uint32 window_id_;
  CoverWindows covers_;
  ShowTarget target_;
  Frm1* frm_ = nullptr;
  attractors::Xoshiro256 random_;

  attractors::SurfaceUnits units_{1, 1};
  float width_ = 0;
  float height_ = 0;
  std::vector<uint32_t> pixels_;  // 0x00RRGGBB, row by row
  bool dirty_ = true;

  int32_t pumps_until_clock_ = 1;
  int32_t pumps_in_batch_ = 1;  // the countdown's start, for the stats
  Nanos timer_deadline_ = 0;
  Nanos next_poll_ = 0;
  Nanos next_present_ = 0;
  Nanos frame_period_ = 0;

  bool show_started_ = false;
  bool focus_arrived_ = false;

  ShowStats stats_;
};

}  // namespace shell
