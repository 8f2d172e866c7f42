#pragma once

#include "show_events.h"
#include "show_target.h"

namespace shell {

// Hands each event to the show window's handler for it, where the target
// allows: in another program's window, keys and closing belong to that
// program, and only a full-screen show ends when it loses the focus. Frm is
// the show window (BasicFrm1), or a test's stand-in with the same handlers.
template <class Frm>
class EventDispatcher final : public ShowEventSink {
 public:
  explicit EventDispatcher(const ShowTarget& target) : target_(target) {}

  // The window whose handlers the events go to; before any event.
  void Attach(Frm& frm) { frm_ = &frm; }

  // The scene loop runs from here on. Until then the first focus only
  // starts the show (FocusArrived), from the main loop.
  void ShowStarted() { show_started_ = true; }
  bool FocusArrived() const { return focus_arrived_; }

  void Deliver(const ShowEvent& event) override {
    switch (event.kind) {
      case ShowEventKind::kKeyDown:
        if (target_.KeysAndCloseEndShow()) frm_->KeyDown(event.key, event.shift ? 1 : 0);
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
        frm_->Deactivate();
        break;
      case ShowEventKind::kCoverClosed:
        frm_->Unload();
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
  ShowTarget target_;
  Frm* frm_ = nullptr;
  bool show_started_ = false;
  bool focus_arrived_ = false;
};

}  // namespace shell
