#include "sdl_platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "attractors/fault_flags.h"
#include "attractors/palette.h"
#include "common/pump_countdown.h"
#include "sdl_window.h"
#include "shell/show/monotonic_clock.h"
#include "shell/show/stop_signals.h"
#include "shell/x11/x11_host.h"

namespace shell {

namespace {

// Events are polled about every millisecond, so keys, focus and close are
// handled well within a frame; one poll costs microseconds under X11.
constexpr int64_t kPollInterval = 1 * kNanosPerMilli;
constexpr int kDefaultRefreshHz = 60;
// How long a paced show sleeps in SDL's wait between two looks at signals.
constexpr int64_t kLongestSdlWait = 2 * kNanosPerMilli;
constexpr int64_t kNoPresentBeforeTick = 3 * kNanosPerMilli;
// Presenting takes at most about this share of the show's time: a frame that
// costs c is followed by at least 9c of drawing.
constexpr int64_t kDrawingPerPresenting = 9;
// How long the show waits for the window manager to give it the focus, once
// before asking for it itself and once after.
constexpr int64_t kFocusWait = 200 * kNanosPerMilli;

// Frames a second at the display's rate, where the display says.
int DisplayRefreshHz(SDL_Window* window) {
  SDL_DisplayMode mode;
  const bool known = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0;
  return known ? mode.refresh_rate : kDefaultRefreshHz;
}

}  // namespace

SdlPlatform::SdlPlatform(const ShowWindows& windows, const ShowTarget& target, PresentPath present,
                         const ShowSettings& settings)
    : window_(windows.show),
      window_id_(SDL_GetWindowID(windows.show)),
      covers_(windows.covers),
      target_(target),
      seed_(settings.seed),
      canvas_(*this, attractors::kCgaPalette),
      pixels_(windows.show, std::move(present)),
      timer_(settings.seconds * 1000 * kNanosPerMilli),
      pacer_(settings.pace, DisplayRefreshHz(windows.show)) {
  canvas_.SetDot(settings.dot);
  if (settings.fps) overlay_.emplace();
  stats_.SetPresentPath(pixels_.PathName());
  frame_period_ = 1'000'000'000 / DisplayRefreshHz(window_);
  pixels_.Bind(canvas_);
}

void SdlPlatform::StartTimer() {
  const int64_t now = MonotonicNanos();
  timer_.Start(now);
  pacer_.Start(now);
  stats_.Start(now);
}

void SdlPlatform::SeedRandom() {
  if (seed_) {
    random_.Seed(*seed_);
    return;
  }
  const uint64_t wall =
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  random_.Seed(wall ^ (static_cast<uint64_t>(MonotonicNanos()) << 21));
}

void SdlPlatform::ClearSurface() { pixels_.Clear(canvas_); }

void SdlPlatform::ShowAndAwaitFocus() {
  // SDL and the window system may touch the floating-point flags.
  attractors::KeptFaultFlags kept;
  covers_.Show();
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  AdoptWindowSize();
  Present();
  bool asked = false;
  int64_t give_up = MonotonicNanos() + kFocusWait;
  while (!focus_arrived_) {
    const int64_t now = MonotonicNanos();
    if (now >= give_up) {
      if (asked) break;
      SDL_SetWindowInputFocus(window_);
      asked = true;
      give_up = now + kFocusWait;
    }
    if (StopSignalArrived()) frm_->Terminate();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 5) == 1) Dispatch(event);
  }
  show_started_ = true;
}

void SdlPlatform::ShowInHostWindow() {
  attractors::KeptFaultFlags kept;
  AdoptWindowSize();
  Present();
  show_started_ = true;
}

void SdlPlatform::ServiceSchedule() {
  // SDL and the window system may touch the floating-point flags.
  attractors::KeptFaultFlags kept;
  stats_.CountPumps(pumps_in_batch_);
  const int64_t drawn = pumps_in_batch_;
  // No pump is left over during the turn: every one so far is counted.
  pumps_in_batch_ = 1;
  canvas_.SetPumpsLeft(1);
  pumps_in_batch_ = pacer_.Turn(*this, drawn, common::kPumpsPerClockRead);
  canvas_.SetPumpsLeft(pumps_in_batch_);
}

bool SdlPlatform::Service(Nanos now) {
  if (StopSignalArrived()) frm_->Terminate();
  // SIGUSR1 has the timer's effect: the next scene.
  if (TakeNextSceneSignal()) frm_->Timer();
  if (int64_t late = 0; timer_.TickDue(now, late)) {
    stats_.AddTickLateness(late);
    frm_->Timer();
  }
  if (now >= next_poll_) {
    next_poll_ = now + kPollInterval;
    PollEvents();
    CheckXErrors();
    stats_.AddPoll(MonotonicNanos() - now);
  }
  return frm_->State().TimeUp == 1;
}

bool SdlPlatform::HoldsUpTick(Nanos now) const {
  return timer_.Deadline() - now <= std::max(kNoPresentBeforeTick, 2 * present_cost_);
}

void SdlPlatform::PresentOnSchedule(Nanos now) {
  // None is started just before a tick, which would hold the tick up (and
  // show a picture about to be cleared).
  if (now < next_present_ || HoldsUpTick(now)) return;
  PresentMeasured();
}

void SdlPlatform::PresentFrame(Nanos now) {
  // The pacer keeps to the display's rate, and the show sleeps between its
  // frames: presenting may take up to half the time before the drawing has
  // to wait for it.
  if (now < last_present_end_ + present_cost_ || HoldsUpTick(now)) return;
  PresentMeasured();
}

void SdlPlatform::PresentMeasured() {
  const Nanos before = MonotonicNanos();
  const bool presented = Present();
  const Nanos after = MonotonicNanos();
  if (presented) {
    stats_.AddPresent(after - before);
    present_cost_ += ((after - before) - present_cost_) / 4;
  }
  last_present_end_ = after;
  // At the display's rate, or more slowly where a frame costs more than a
  // tenth of that; a frame that comes late is not made up for.
  next_present_ = std::max(before + frame_period_, after + kDrawingPerPresenting * present_cost_);
}

void SdlPlatform::Sleep(Nanos longest) {
  // Never past the timer's tick.
  const Nanos until_tick = std::max<Nanos>(timer_.Deadline() - MonotonicNanos(), 0);
  Nanos nanos = std::min(longest, until_tick);
  // X input and the show's signals end the sleep on X11 at once.
  switch (WaitForXInput(window_, nanos)) {
    case XInputWait::kEvents:
      PollEvents();
      break;
    case XInputWait::kNothing:
      break;
    case XInputWait::kNotX11: {
      // SDL's wait is not woken by a signal: a few milliseconds at a time.
      // Whole milliseconds, rounded up, so the sleep ends at or after the
      // frame's time, never in a spin before it. The wait has asked the
      // window system for its events: the rest come from SDL's queue.
      nanos = std::min(nanos, kLongestSdlWait);
      const int millis = static_cast<int>((nanos + kNanosPerMilli - 1) / kNanosPerMilli);
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, millis) == 1) Dispatch(event);
      while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        Dispatch(event);
      }
      break;
    }
  }
  next_poll_ = MonotonicNanos() + kPollInterval;
}

void SdlPlatform::PollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) Dispatch(event);
}

void SdlPlatform::Dispatch(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      if (target_.KeysAndCloseEndShow()) {
        frm_->KeyDown(event.key.keysym.sym, (event.key.keysym.mod & KMOD_SHIFT) != 0 ? 1 : 0);
      }
      break;
    case SDL_QUIT:
      if (target_.KeysAndCloseEndShow()) frm_->Unload();
      break;
    case SDL_MOUSEBUTTONDOWN:
      // A click on another monitor is a click outside the show, as on
      // another window: the show ends as it does on losing the focus.
      if (covers_.Covers(event.button.windowID)) frm_->Deactivate();
      break;
    case SDL_SYSWMEVENT:
      if (HostWindowDestroyed(event.syswm.msg, window_)) frm_->Terminate();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != window_id_) {
        DispatchCoverEvent(event.window);
        break;
      }
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // The first focus starts the show from the main loop; later ones
          // reach the window, which ignores them while the show runs.
          if (show_started_) {
            frm_->GotFocus();
          } else {
            focus_arrived_ = true;
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (target_.FocusLossEndsShow()) frm_->Deactivate();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          if (target_.KeysAndCloseEndShow()) frm_->Unload();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          AdoptWindowSize();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          canvas_.MarkAllChanged();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void SdlPlatform::DispatchCoverEvent(const SDL_WindowEvent& event) {
  if (!covers_.Covers(event.windowID)) return;
  if (event.event == SDL_WINDOWEVENT_EXPOSED) covers_.Repaint(event.windowID);
  if (event.event == SDL_WINDOWEVENT_CLOSE) frm_->Unload();
}

// X errors are only recorded as they arrive. Drawing into another program's
// window that has just been destroyed fails before the news of its end
// arrives: then the show ends as it does on that news, saying nothing.
void SdlPlatform::CheckXErrors() {
  if (!XErrorsArrived()) return;
  if (!target_.OwnsWindow() && !HostWindowExists(window_)) frm_->Terminate();
  ReportXErrors();
}

void SdlPlatform::AdoptWindowSize() {
  // A new size starts a black picture; the running scene draws on into it.
  if (!pixels_.Current(canvas_)) pixels_.Bind(canvas_);
}

bool SdlPlatform::Present() {
  AdoptWindowSize();
  if (!overlay_) return pixels_.Present(canvas_);
  // Only the frame holds the overlay, never the picture.
  overlay_->Frame(MonotonicNanos(), PumpsSoFar());
  overlay_->Draw(canvas_);
  const bool presented = pixels_.Present(canvas_);
  overlay_->Restore(canvas_);
  return presented;
}

int64_t SdlPlatform::PumpsSoFar() const {
  return stats_.Pumps() + (pumps_in_batch_ - canvas_.PumpsLeft());
}

void SdlPlatform::SceneStarting(int16_t number, std::string_view name) {
  stats_.SceneStarting(name, MonotonicNanos(), PumpsSoFar());
  if (overlay_) overlay_->SceneStarting(name);
  // screne has drawn the scene's number: the generator's next draw is the
  // procedure's first.
  if (log_ != nullptr) {
    const attractors::SurfaceUnits& units = canvas_.Units();
    log_->SceneStarting(number, name, random_.GetState(), units.WidthPixels(), units.HeightPixels(),
                        canvas_.Dot(), PumpsSoFar());
  }
}

void SdlPlatform::SceneEnded() {
  stats_.SceneEnded(MonotonicNanos(), PumpsSoFar());
  if (log_ != nullptr) {
    const attractors::SurfaceUnits& units = canvas_.Units();
    log_->SceneEnded(units.WidthPixels(), units.HeightPixels(), canvas_.Dot(), PumpsSoFar());
  }
}

void SdlPlatform::UnloadAndExit() {
  SceneEnded();
  stats_.CountPumps(pumps_in_batch_ - canvas_.PumpsLeft());
  stats_.PrintIfAsked(MonotonicNanos());
  // Another program's window is left exactly as it is: SDL's teardown would
  // touch it (its cursor, its framebuffer), and the server frees all that
  // was ours when the process ends.
  if (target_.OwnsWindow()) {
    covers_.Withdraw();
    WithdrawShowWindow(window_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace shell
