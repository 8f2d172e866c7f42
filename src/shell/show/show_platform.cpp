#include "show_platform.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "attractors/fault_flags.h"
#include "attractors/palette.h"
#include "common/quoted.h"
#include "show_signals.h"

namespace shell {

namespace {

// How long the show waits for the window manager to give it the focus, once
// before asking for it itself and once after.
constexpr int64_t kFocusWait = 200 * kNanosPerMilli;
// How long one look for the focus waits for an event.
constexpr int64_t kFocusEventWait = 5 * kNanosPerMilli;

}  // namespace

ShowPlatform::ShowPlatform(WindowBackend& backend, const ShowTarget& target,
                           const ShowSettings& settings)
    : backend_(backend),
      owns_window_(target.OwnsWindow()),
      settings_(settings),
      random_(settings.seed),
      canvas_(*this, attractors::kCgaPalette),
      dispatcher_(target),
      frames_per_second_(target.FramesPerSecond(backend.RefreshHz())),
      scheduler_(*this, canvas_, stats_, settings.seconds * 1000 * kNanosPerMilli, settings.pace,
                 frames_per_second_) {
  canvas_.SetDot(settings.dot);
  if (settings.fps || settings.name) overlay_.emplace(settings.fps);
  if (settings.skip_dark) scheduler_.SkipDarkScenes();
  backend_.Attach(canvas_);
}

void ShowPlatform::Attach(ShowFrm1& frm) {
  frm_ = &frm;
  dispatcher_.Attach(frm);
}

void ShowPlatform::ShowAndAwaitFocus() {
  // SDL and the window system may touch the floating-point flags.
  attractors::KeptFaultFlags kept;
  backend_.Show();
  // The other monitors' shows start with this one, never waited for.
  if (others_) others_->Follow(backend_);
  backend_.AdoptWindowSize();
  Present();
  bool asked = false;
  int64_t give_up = MonotonicNanos() + kFocusWait;
  while (!dispatcher_.FocusArrived()) {
    const int64_t now = MonotonicNanos();
    if (now >= give_up) {
      if (asked) break;
      backend_.AskForFocus();
      asked = true;
      give_up = now + kFocusWait;
    }
    if (StopSignalArrived()) dispatcher_.Deliver({.kind = ShowEventKind::kStopAsked});
    backend_.AwaitEvent(kFocusEventWait, dispatcher_);
  }
  dispatcher_.ShowStarted();
}

void ShowPlatform::ShowAtOnce() {
  attractors::KeptFaultFlags kept;
  if (owns_window_) {
    backend_.Show();
    if (others_) others_->Follow(backend_);
  }
  backend_.AdoptWindowSize();
  Present();
  dispatcher_.ShowStarted();
}

void ShowPlatform::PumpEvents() {
  // SDL and the window system may touch the floating-point flags.
  attractors::KeptFaultFlags kept;
  scheduler_.Turn();
}

void ShowPlatform::ServiceSignals() {
  if (StopSignalArrived()) dispatcher_.Deliver({.kind = ShowEventKind::kStopAsked});
  // SIGUSR1 has the timer's effect: the next scene.
  if (TakeNextSceneSignal()) dispatcher_.Deliver({.kind = ShowEventKind::kTimerTick});
}

void ShowPlatform::PollEvents() {
  backend_.Poll(dispatcher_);
  backend_.CheckErrors(dispatcher_);
  LookAfterOtherMonitors();
}

void ShowPlatform::Wait(int64_t nanos) {
  backend_.Wait(nanos, dispatcher_);
  // Asleep (nobody sees the show) it may not poll for long: the monitors
  // that came or went while it slept, and the copies that ended, are seen to
  // at every wake.
  LookAfterOtherMonitors();
}

void ShowPlatform::LookAfterOtherMonitors() {
  if (!others_) return;
  others_->TakeEnded(backend_, MonotonicNanos());
  if (backend_.TakeCoversChanged()) others_->Follow(backend_);
}

bool ShowPlatform::Present() {
  backend_.AdoptWindowSize();
  if (!overlay_) return backend_.Present();
  // Only the frame holds the overlay, never the picture.
  overlay_->Frame(MonotonicNanos(), scheduler_.PumpsSoFar());
  overlay_->Draw(canvas_);
  const bool presented = backend_.Present();
  // The pixels under the text go back only once the window system has the
  // frame: a copy still going on would take the picture without the text.
  if (presented) backend_.AwaitCopied();
  overlay_->Restore(canvas_);
  return presented;
}

void ShowPlatform::SceneStarting(int16_t number, std::string_view name) {
  stats_.SceneStarting(name, MonotonicNanos(), scheduler_.PumpsSoFar());
  scene_name_ = name;
  scene_generator_ = random_.State();
  scene_started_at_ = scheduler_.PumpsSoFar();
  scheduler_.SceneStarting();
  if (overlay_) overlay_->SceneStarting(name);
  // screne has drawn the scene's number: the generator's next draw is the
  // procedure's first.
  if (log_ != nullptr) {
    const attractors::SurfaceUnits& units = canvas_.Units();
    log_->SceneStarting(number, name, random_.State(), units.WidthPixels(), units.HeightPixels(),
                        canvas_.Dot(), scheduler_.PumpsSoFar());
  }
}

void ShowPlatform::SceneEnded() {
  stats_.SceneEnded(MonotonicNanos(), scheduler_.PumpsSoFar());
  if (log_ != nullptr) {
    const attractors::SurfaceUnits& units = canvas_.Units();
    log_->SceneEnded(units.WidthPixels(), units.HeightPixels(), canvas_.Dot(),
                     scheduler_.PumpsSoFar(), scheduler_.SceneSkippedDark());
  }
}

void ShowPlatform::SavePicture() {
  // Before the first scene there is nothing drawn to save.
  if (scene_name_.empty()) return;
  attractors::KeptFaultFlags kept;
  // What is saved is what the window shows from now on.
  Present();
  const attractors::SurfaceUnits& units = canvas_.Units();
  const DrawnScene scene = {.name = scene_name_,
                            .width = units.WidthPixels(),
                            .height = units.HeightPixels(),
                            .dot = canvas_.Dot(),
                            .points = scheduler_.PumpsSoFar() - scene_started_at_,
                            .generator = scene_generator_};
  std::string path;
  std::string error;
  if (shell::SavePicture(PicturesFolder(std::getenv), scene, std::time(nullptr), canvas_.Pixels(),
                         canvas_.Pitch(), path, error)) {
    // The path as it is when it is plain text, for whoever reads it back.
    std::fprintf(stderr, "attractor-show: saved the picture as %s\n",
                 common::Printable(path).c_str());
  } else {
    std::fprintf(stderr, "attractor-show: %s\n", error.c_str());
  }
}

void ShowPlatform::UnloadAndExit() {
  SceneEnded();
  scheduler_.CountLastPumps();
  // The path frames go through now: the one chosen at the start may have
  // given way to another since (shared memory to the window surface).
  stats_.SetPresentPath(backend_.PresentPathName());
  stats_.PrintIfAsked(MonotonicNanos());
  // The other monitors' shows end before their covers go.
  if (others_) others_->EndAll();
  const int status = backend_.EndStatus();
  backend_.Withdraw();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace shell
