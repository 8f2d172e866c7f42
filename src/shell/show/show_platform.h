#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "attractors/canvas.h"
#include "event_dispatcher.h"
#include "fps_overlay.h"
#include "frame_scheduler.h"
#include "frm1.h"
#include "monitor_shows.h"
#include "monotonic_clock.h"
#include "picture_save.h"
#include "scene_log_writer.h"
#include "show_options.h"
#include "show_random.h"
#include "show_stats.h"
#include "show_target.h"
#include "window_backend.h"

namespace shell {

// The show's platform: the engine draws on a canvas over the window's pixels,
// whose changed tiles the window backend presents when the scheduler says (at
// the display's rate, or more slowly where presenting costs more); the
// window's events go through the dispatcher to the show window when the
// canvas's countdown of pumps runs out, all on the one thread. This class only
// puts those together with the random source, the statistics, the overlay and
// the scene log.
class ShowPlatform final : public attractors::CanvasHost, public WindowHost, private ScheduleHost {
 public:
  using ShowCanvas = attractors::WindowCanvas;

  ShowPlatform(WindowBackend& backend, const ShowTarget& target, const ShowSettings& settings);
  ShowPlatform(const ShowPlatform&) = delete;
  ShowPlatform& operator=(const ShowPlatform&) = delete;

  // What the scenes draw on.
  ShowCanvas& Canvas() { return canvas_; }
  // The frames a second the show presents at most: the display's rate, or
  // fewer where the target says so.
  int FramesPerSecond() const { return frames_per_second_; }

  // The window whose handlers the events go to; before any event.
  void Attach(ShowFrm1& frm);

  // Where a line goes as each scene starts and ends; none unless given.
  void LogScenesTo(SceneLog& log) { log_ = &log; }
  // The window backend's name in the backends' table, for the statistics.
  void NameBackend(std::string_view name) { stats_.SetBackendName(name); }

  // Timer1 starts counting: a tick every period (10 s unless set) from now,
  // never restarted.
  void StartTimer() { scheduler_.Start(); }

  // Before the show is shown: each other monitor's cover gets a show of its
  // own, a copy of `program` with the show's settings, as the show appears.
  void ShowOnOtherMonitors(std::string program) { others_.emplace(std::move(program), settings_); }

  // Shows the window and runs its events until the focus arrives. A bare X
  // server has no window manager to hand out the focus, so the show asks for
  // it itself and, failing that, starts anyway.
  void ShowAndAwaitFocus();

  // The show starts without waiting for anything: another program's window
  // is cleared to black at once; windows of its own that never take the
  // focus are shown, with the other monitors' shows.
  void ShowAtOnce();

  // ---- attractors::CanvasHost ----
  void SeedRandom() override { random_.Seed(); }
  float NextRandom() override { return random_.NextUnit(); }
  void ClearSurface() override { backend_.Clear(); }
  void PumpEvents() override;

  // ---- WindowHost ----
  [[noreturn]] void UnloadAndExit() override;
  void SceneStarting(int16_t number, std::string_view name) override;
  void SceneEnded() override;
  void NextSceneNow() override { scheduler_.NextSceneNow(); }
  void PauseOrResume() override { scheduler_.PauseOrResume(); }
  // The picture as it stands, presented so that the screen shows it, into
  // the pictures folder; its name (or why not) said on standard error.
  void SavePicture() override;

 private:
  // ---- ScheduleHost ----
  int64_t Now() override { return MonotonicNanos(); }
  void ServiceSignals() override;
  void Tick() override { dispatcher_.Deliver({.kind = ShowEventKind::kTimerTick}); }
  void PollEvents() override;
  bool TimeUp() override { return frm_->State().TimeUp == 1; }
  bool Present() override;
  void Wait(int64_t nanos) override;
  bool Seen(int64_t now) override { return backend_.Seen(now); }

  // The other monitors' copies: the ones that ended started again, and the
  // covers that came or went given or rid of theirs.
  void LookAfterOtherMonitors();

  WindowBackend& backend_;
  const bool owns_window_;
  const ShowSettings& settings_;
  ShowFrm1* frm_ = nullptr;
  SceneLog* log_ = nullptr;
  ShowRandom random_;
  ShowCanvas canvas_;
  ShowStats stats_;
  EventDispatcher<ShowFrm1> dispatcher_;
  int frames_per_second_;
  FrameScheduler scheduler_;
  std::optional<FpsOverlay> overlay_;
  std::optional<MonitorShows> others_;
  // The running scene, for a picture saved of it: its name and generator,
  // and the pumps before it.
  std::string_view scene_name_;
  std::array<uint64_t, 4> scene_generator_{};
  int64_t scene_started_at_ = 0;
};

}  // namespace shell
