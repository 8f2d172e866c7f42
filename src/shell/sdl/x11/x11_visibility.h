#pragma once

// Whether anybody can see the show's window on X11: not while the X server's
// own saver has blanked the screen (MIT-SCREEN-SAVER), the monitor is not on
// (DPMS), or the window is fully covered by others or (another program's, or
// one under every window) not mapped. An extension the server lacks is a condition never seen.
// The root window is never obscured in X's sense: drawn on, it may count as
// unseen while the mapped windows over it cover the whole screen.

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>

namespace shell {

class X11Visibility {
 public:
  // Starts watching `window` (another program's when `host`), and whether it
  // is mapped when `mapping` counts; when it is the root window and
  // `covering_windows` counts, the windows mapped over it too. Nothing is
  // watched when it is not an X11 window, and the show is always seen.
  void Watch(SDL_Window* window, bool host, bool mapping, bool covering_windows);
  // Takes note of an X event SDL handed over.
  void Note(const SDL_SysWMmsg* message);
  // True unless one of the conditions holds; DPMS is asked about once a
  // second at most, `now` in monotonic nanoseconds.
  bool Seen(int64_t now);

 private:
  void* display_ = nullptr;  // Display*, kept out of this header
  unsigned long window_ = 0;
  bool mapping_ = false;
  int saver_event_ = -1;  // MIT-SCREEN-SAVER's notify event type; -1 without it
  bool dpms_ = false;
  int64_t next_dpms_look_ = 0;
  bool blanked_ = false;
  bool powered_down_ = false;
  bool obscured_ = false;
  bool unmapped_ = false;
  // The root window's children are watched; whether they covered the screen
  // at the last look, and whether one has changed since.
  bool covering_windows_ = false;
  bool covered_ = false;
  bool children_changed_ = false;
};

}  // namespace shell
