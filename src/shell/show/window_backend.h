#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "attractors/canvas.h"
#include "show_events.h"
#include "show_target.h"

namespace shell {

// The windows of one target on one window system: it makes them (when it is
// made), covers the other monitors, puts the canvas's pixels to the show's
// window, reads the window system's events, and withdraws the windows at the
// end. Everything else the show does (when to poll, present and sleep; what
// an event does) is decided above it, the same for every backend. One thread
// calls it, and never per point.
class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  // How frames reach the window, named in the statistics.
  virtual const char* PresentPathName() const = 0;
  // Frames a second at the display's rate.
  virtual int RefreshHz() = 0;

  // The canvas the show draws on, pointed at the window's pixels, black;
  // once, before anything else.
  virtual void Attach(attractors::WindowCanvas& canvas) = 0;
  // After a resize, points the canvas at the new pixels (a black picture the
  // running scene draws on into).
  virtual void AdoptWindowSize() = 0;
  // Black, every tile changed.
  virtual void Clear() = 0;
  // Puts the changed tiles to the window; false when none had changed. The
  // window system may still be copying them when it returns.
  virtual bool Present() = 0;
  // Waits until the window system has copied every frame put so far; at
  // once where Present waits for the copy itself.
  virtual void AwaitCopied() {}

  // Maps the show's own windows, the covers first, and raises the show's.
  virtual void Show() = 0;
  // Asks the window system for the focus itself (a bare server has no window
  // manager to give it).
  virtual void AskForFocus() = 0;

  // Hands every pending event to `sink`.
  virtual void Poll(ShowEventSink& sink) = 0;
  // The window system's errors that arrived since the last look: reported,
  // or kWindowGone when they say the show's window has gone.
  virtual void CheckErrors(ShowEventSink& sink) = 0;
  // Sleeps until an event or one of the show's signals arrives or `nanos`
  // have passed, and hands the events that arrived to `sink`.
  virtual void Wait(int64_t nanos, ShowEventSink& sink) = 0;
  // Waits up to `nanos` for one event and hands it to `sink`: the show
  // waiting for its focus.
  virtual void AwaitEvent(int64_t nanos, ShowEventSink& sink) = 0;

  // False while nobody can see the show's window (the screen blanked, the
  // monitor off, the window covered or unmapped): then the show draws
  // nothing and sleeps. `now` is monotonic nanoseconds.
  virtual bool Seen(int64_t /*now*/) { return true; }

  // The arguments that have a copy of the show draw in each cover of another
  // monitor, in the covers' order (index 0 the second monitor's), empty for
  // the cover of a monitor that has gone (a monitor that comes may take its
  // place, with other arguments); none where a copy cannot draw in a cover.
  virtual std::vector<std::vector<std::string>> CoverArgumentsForCopies() { return {}; }
  // The number of cover `index`'s monitor, which its copy is told: its place
  // in the window system's list of monitors, the show's own left out (the
  // show's is 0), where the window system says; the cover's place otherwise.
  virtual int CoverMonitor(size_t index) { return static_cast<int>(index) + 1; }
  // A copy of the show draws in cover `index` now (`drawn`), or no longer:
  // only a cover no copy draws in is painted black again when it needs it.
  virtual void CoverDrawnByCopy(size_t /*index*/, bool /*drawn*/) {}
  // True once after a monitor came or went and its cover with it.
  virtual bool TakeCoversChanged() { return false; }

  // Takes the show's own windows off the screen at once and lets the window
  // system go; another program's window is left exactly as it is.
  virtual void Withdraw() = 0;
  // The status the show ends with: 1 once the connection to the window
  // system was lost (the show could not go on), otherwise 0.
  virtual int EndStatus() { return 0; }
};

// One way of making the target's windows, a row of a table of backends
// tried in order. `available` says, before anything is started, whether it
// can show the target here at all; `create` starts its window system and
// makes the windows, or says in `error` (the one line the user sees) why it
// cannot.
struct WindowBackendEntry {
  std::string_view name;  // in the statistics: "the sdl window backend"
  bool (*available)(const ShowTarget& target);
  std::unique_ptr<WindowBackend> (*create)(const ShowTarget& target, std::string& error);
};

// The first backend of `table` that is available and starts, its row's name
// in `name`; null, with the last one's `error` (or one line saying that none
// can show the target, when none was available), when none does.
std::unique_ptr<WindowBackend> CreateFirstWindowBackend(std::span<const WindowBackendEntry> table,
                                                        const ShowTarget& target,
                                                        std::string& error, std::string_view& name);

}  // namespace shell
