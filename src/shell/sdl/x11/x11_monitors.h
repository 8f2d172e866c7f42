#pragma once

// The monitors of the show's X screen as RandR has them now, and the news
// that they changed. SDL 2.26 follows only monitors plugged in or out, not
// ones switched on or off (xrandr --off, a desktop's display settings).

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

namespace shell {

// A monitor of the screen: its name, which tells it from the others for as
// long as it is there whatever its mode (0 where the window system gives
// none: then only its place does), and its place on the screen.
struct ScreenMonitor {
  unsigned long name = 0;
  SDL_Rect bounds{};
};

class X11Monitors {
 public:
  // Starts watching the monitors of `window`'s screen; false when it is not
  // an X11 window or the server has no RandR 1.5.
  bool Watch(SDL_Window* window);
  // True when the X event SDL handed over says the monitors changed.
  bool Changed(const SDL_SysWMmsg* message);
  // Every active monitor, in the server's order (the primary first).
  std::vector<ScreenMonitor> List();
  // Whether Watch succeeded: List then tells the monitors as they are.
  bool Watching() const { return display_ != nullptr; }

 private:
  void* display_ = nullptr;  // Display*, kept out of this header
  unsigned long root_ = 0;
  int event_base_ = -1;
};

}  // namespace shell
