#pragma once

#include <cstdint>
#include <optional>

#include "monotonic_clock.h"
#include "show_events.h"
#include "show_target.h"

namespace shell {

// Hands each event to the show window's handler for it, where the target
// allows: in another program's window, keys and closing belong to that
// program, and only a full-screen show ends when it loses the focus; an idle
// screen ends on any input; the try-out window has keys of its own. Frm is the show window
// (BasicFrm1), or a test's stand-in with the same handlers.
template <class Frm>
class EventDispatcher final : public ShowEventSink {
 public:
  // For an idle screen: pointer motion ends the show only this long after it
  // started (the pointer settling, a hand leaving the mouse), and only once
  // the pointer has gone further than this many pixels from where it was.
  static constexpr int64_t kMotionGrace = 1'000 * kNanosPerMilli;
  static constexpr int kStillPixels = 8;

  // `clock`: monotonic nanoseconds.
  explicit EventDispatcher(const ShowTarget& target, int64_t (*clock)() = MonotonicNanos)
      : target_(target), clock_(clock) {}

  // The window whose handlers the events go to; before any event.
  void Attach(Frm& frm) { frm_ = &frm; }

  // The scene loop runs from here on. Until then the first focus only
  // starts the show (FocusArrived), from the main loop.
  void ShowStarted() {
    show_started_ = true;
    started_at_ = clock_();
  }
  bool FocusArrived() const { return focus_arrived_; }

  void Deliver(const ShowEvent& event) override {
    switch (event.kind) {
      case ShowEventKind::kKeyDown:
        KeyDown(event);
        break;
      case ShowEventKind::kPointerPressed:
        if (target_.AnyInputEndsShow()) frm_->Deactivate();
        break;
      case ShowEventKind::kPointerMoved:
        if (target_.AnyInputEndsShow() && MovedAway(event.x, event.y)) frm_->Deactivate();
        break;
      case ShowEventKind::kCloseAsked:
        if (target_.KeysAndCloseEndShow()) frm_->Unload();
        break;
      case ShowEventKind::kFocusGained:
        // Later focuses reach the window, which ignores them while the show
        // runs.
        if (show_started_) {
          frm_->GotFocus();
        } else {
          focus_arrived_ = true;
        }
        break;
      case ShowEventKind::kFocusLost:
        if (target_.FocusLossEndsShow()) frm_->Deactivate();
        break;
      case ShowEventKind::kCoverClicked:
        // A click on another monitor is a click outside the show, as on
        // another window: the show ends as it does on losing the focus.
        // Under the windows the other monitors are the desktop's as well.
        if (!target_.BelowWindows()) frm_->Deactivate();
        break;
      case ShowEventKind::kCoverClosed:
        if (!target_.BelowWindows()) frm_->Unload();
        break;
      case ShowEventKind::kWindowGone:
      case ShowEventKind::kStopAsked:
        frm_->Terminate();
        break;
      case ShowEventKind::kTimerTick:
        frm_->Timer();
        break;
    }
  }

 private:
  void KeyDown(const ShowEvent& event) {
    switch (target_.ActionOf(event.key)) {
      case KeyAction::kNothing:
        break;
      case KeyAction::kEndShow:
        frm_->Deactivate();
        break;
      case KeyAction::kToWindow:
        frm_->KeyDown(event.key, event.shift ? 1 : 0);
        break;
      case KeyAction::kNextScene:
        frm_->NextScene();
        break;
      case KeyAction::kPause:
        frm_->PauseOrResume();
        break;
      case KeyAction::kSavePicture:
        frm_->SavePicture();
        break;
    }
  }

  // The pointer went past kStillPixels from where it rested as the grace
  // ended (or where it was first seen after it).
  bool MovedAway(int x, int y) {
    if (!show_started_ || clock_() - started_at_ < kMotionGrace || !rest_) {
      rest_ = {x, y};
      return false;
    }
    const int64_t dx = x - rest_->x;
    const int64_t dy = y - rest_->y;
    return dx * dx + dy * dy > int64_t{kStillPixels} * kStillPixels;
  }

  struct Point {
    int x;
    int y;
  };

  ShowTarget target_;
  int64_t (*clock_)();
  int64_t started_at_ = 0;
  std::optional<Point> rest_;
  Frm* frm_ = nullptr;
  bool show_started_ = false;
  bool focus_arrived_ = false;
};

}  // namespace shell
