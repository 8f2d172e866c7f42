#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>
#include <vector>

#include "sdl_window.h"
#include "shell/sdl/x11/x11_monitors.h"

namespace shell {

// The black windows that keep the other monitors dark while the show runs on
// the primary one. They draw no attention: shown before the show's own
// window, which then takes the focus, and never asking for it themselves.
// Monitors that come while the show runs get one; the covers of monitors
// that go are destroyed (their places in the order stay, empty, until a
// monitor that comes takes one); a monitor given another mode takes its
// cover, or the show's own window, to its new size.
class CoverWindows {
 public:
  // Covers that come later lie at `place`, as `covers` do.
  CoverWindows(const std::vector<SDL_Window*>& covers, CoverPlace place);
  CoverWindows(const CoverWindows&) = delete;
  CoverWindows& operator=(const CoverWindows&) = delete;

  // Maps every cover, black.
  void Show();
  bool Covers(Uint32 window_id) const;
  // The window system lost what a cover showed: black again, unless a copy
  // of the show draws in it.
  void Repaint(Uint32 window_id);
  // The monitors are now `monitors`, in the window system's order: `show`
  // and each cover at its monitor's place and size, a black cover for each
  // new one that `show` is not on, and the covers of the ones gone
  // destroyed. True when a cover came or went.
  bool FollowMonitors(SDL_Window* show, const std::vector<ScreenMonitor>& monitors);
  // The number of cover `index`'s monitor: its place in the window system's
  // list at the last look, the show's own monitor left out and counted as 0.
  int MonitorNumber(size_t index) const;
  // The arguments that put a copy of the show in each cover (`--window-id
  // ID`, then `option` unless it is empty), empty for a cover taken away;
  // none at all unless every cover is an X11 window.
  std::vector<std::vector<std::string>> ArgumentsForCopies(const std::string& option) const;
  // A copy draws in cover `index` (the copy repaints it), or no longer: then
  // it is black again at once.
  void DrawnByCopy(size_t index, bool drawn);
  // Takes them off the screen at once.
  void Withdraw();

 private:
  struct Cover {
    SDL_Window* window = nullptr;  // null once its monitor has gone
    SDL_Rect bounds{};
    unsigned long monitor_name = 0;  // 0 until known, or where monitors have none
    int monitor_number = 0;
    bool drawn_by_copy = false;
    SDL_Renderer* renderer = nullptr;
  };

  // The cover's monitor in `monitors`, or -1 when it has gone.
  static int MonitorOf(const Cover& cover, const std::vector<ScreenMonitor>& monitors);
  // The monitor `show` is on, or -1 when none is.
  int MonitorOfShow(SDL_Window* show, const std::vector<ScreenMonitor>& monitors) const;
  static void Destroy(Cover& cover);

  // Black through the window's surface, or else through a renderer of its
  // own (a Wayland window shows nothing, and is not even mapped, before its
  // first frame).
  static void Paint(Cover& cover);

  std::vector<Cover> covers_;
  CoverPlace place_;
  unsigned long show_monitor_name_ = 0;
};

}  // namespace shell
