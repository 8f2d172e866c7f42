#pragma once

// What reaches the show window from outside, whatever window backend it came
// through: the window system's events, the show's signals and its timer.

namespace shell {

// The keys the show tells apart, whatever the window system calls them; a
// backend maps its own to these (n and s by the letter the layout gives the
// key, with or without Shift).
enum class ShowKey {
  kOther,  // any key the show does not name
  kEscape,
  kRight,  // the right arrow
  kSpace,
  kN,
  kS,
};

enum class ShowEventKind {
  kKeyDown,         // a key pressed in the show's window
  kPointerPressed,  // a pointer button pressed on the show's own window
  kPointerMoved,    // the pointer moved over the show's windows, to x, y
  kCloseAsked,      // the window's close, or the window system's quit
  kFocusGained,     // the show's window has the focus
  kFocusLost,       // ... and has lost it
  kCoverClicked,    // a click on another monitor's cover: outside the show
  kCoverClosed,     // a cover was closed
  kWindowGone,      // the window the show draws in no longer exists
  kStopAsked,       // SIGTERM, SIGINT or SIGHUP
  kTimerTick,       // the timer's tick, or SIGUSR1: the next scene
};

struct ShowEvent {
  ShowEventKind kind;
  ShowKey key = ShowKey::kOther;  // kKeyDown: which key
  bool shift = false;
  int x = 0;  // kPointerMoved: where the pointer is, in pixels
  int y = 0;
};

// Where a backend hands the events it reads.
class ShowEventSink {
 public:
  virtual ~ShowEventSink() = default;
  virtual void Deliver(const ShowEvent& event) = 0;
};

}  // namespace shell
