#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "attractors/canvas.h"
#include "attractors/random_generators.h"
#include "attractors/surface_units.h"
#include "sdl_cover_windows.h"
#include "sdl_present_path.h"
#include "sdl_window.h"
#include "sdl_window_pixels.h"
#include "shell/show/fps_overlay.h"
#include "shell/show/frm1.h"
#include "shell/show/monotonic_clock.h"
#include "shell/show/pacer.h"
#include "shell/show/scene_log_writer.h"
#include "shell/show/show_options.h"
#include "shell/show/show_stats.h"
#include "shell/show/show_target.h"
#include "shell/show/show_timer.h"

namespace shell {

// The show's platform on SDL2: the engine draws on a canvas over the window's
// pixels, whose changed tiles are presented along the window's present path at
// the display's rate (or more slowly, where presenting costs more); the
// window's events and the 10-second timer are serviced when the canvas's
// countdown of pumps runs out, all on the one thread.
class SdlPlatform final : public attractors::CanvasHost, public WindowHost, private PaceHost {
 public:
  using ShowCanvas = attractors::WindowCanvas;

  SdlPlatform(const ShowWindows& windows, const ShowTarget& target, PresentPath present,
              const ShowSettings& settings);
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // What the scenes draw on.
  ShowCanvas& Canvas() { return canvas_; }

  // The window whose handlers the events go to; before any event.
  void Attach(ShowFrm1& frm) { frm_ = &frm; }

  // Where a line goes as each scene starts and ends; none unless given.
  void LogScenesTo(SceneLog& log) { log_ = &log; }

  // Timer1 starts counting: a tick every period (10 s unless set) from now,
  // never restarted.
  void StartTimer();

  // Shows the window and runs its events until the focus arrives. A bare X
  // server has no window manager to hand out the focus, so the show asks for
  // it itself and, failing that, starts anyway.
  void ShowAndAwaitFocus();

  // Clears another program's window to black at once; the show starts
  // without waiting for anything.
  void ShowInHostWindow();

  // ---- attractors::CanvasHost ----
  void SeedRandom() override;
  float NextRandom() override { return random_.NextUnit(); }
  void ClearSurface() override;
  void PumpEvents() override { ServiceSchedule(); }

  // ---- WindowHost ----
  [[noreturn]] void UnloadAndExit() override;
  void SceneStarting(int16_t number, std::string_view name) override;
  void SceneEnded() override;

 private:
  using Nanos = int64_t;

  void ServiceSchedule();
  // ---- PaceHost ----
  int64_t Now() override { return MonotonicNanos(); }
  bool Service(Nanos now) override;
  void PresentOnSchedule(Nanos now) override;
  void PresentFrame(Nanos now) override;
  void Sleep(Nanos longest) override;

  void PollEvents();
  void Dispatch(const SDL_Event& event);
  void DispatchCoverEvent(const SDL_WindowEvent& event);
  void CheckXErrors();
  // True when a frame was put to the window.
  bool Present();
  // Presents, measuring what it cost, and schedules the next frame.
  void PresentMeasured();
  // A present now would hold up the timer's tick.
  bool HoldsUpTick(Nanos now) const;
  void AdoptWindowSize();
  // Every pump so far, the running countdown's included.
  int64_t PumpsSoFar() const;

  SDL_Window* window_;
  Uint32 window_id_;
  CoverWindows covers_;
  ShowTarget target_;
  ShowFrm1* frm_ = nullptr;
  SceneLog* log_ = nullptr;
  attractors::Xoshiro256 random_;
  std::optional<uint64_t> seed_;

  ShowCanvas canvas_;
  WindowPixels pixels_;

  int32_t pumps_in_batch_ = 1;  // the countdown's start, for the stats
  ShowTimer timer_;
  Pacer pacer_;
  Nanos next_poll_ = 0;
  Nanos next_present_ = 0;
  Nanos last_present_end_ = 0;
  Nanos frame_period_ = 0;
  Nanos present_cost_ = 0;  // smoothed over the last few frames

  bool show_started_ = false;
  bool focus_arrived_ = false;

  ShowStats stats_;
  std::optional<FpsOverlay> overlay_;
};

}  // namespace shell
