#pragma once

// The monitors of the show's X screen as RandR has them now, and the news
// that they changed. SDL 2.26 follows only monitors plugged in or out, not
// ones switched on or off (xrandr --off, a desktop's display settings).

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

namespace shell {

class X11Monitors {
 public:
  // Starts watching the monitors of `window`'s screen; false when it is not
  // an X11 window or the server has no RandR 1.5.
  bool Watch(SDL_Window* window);
  // True when the X event SDL handed over says the monitors changed.
  bool Changed(const SDL_SysWMmsg* message);
  // Every active monitor, as a rectangle of the screen.
  std::vector<SDL_Rect> List();
  // Whether Watch succeeded: List then tells the monitors as they are.
  bool Watching() const { return display_ != nullptr; }

 private:
  void* display_ = nullptr;  // Display*, kept out of this header
  unsigned long root_ = 0;
  int event_base_ = -1;
};

}  // namespace shell
