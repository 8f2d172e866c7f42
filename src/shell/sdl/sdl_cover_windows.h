#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>
#include <vector>

namespace shell {

// The black windows that keep the other monitors dark while the show runs on
// the primary one. They draw no attention: shown before the show's own
// window, which then takes the focus, and never asking for it themselves.
// Monitors that come while the show runs get one; the covers of monitors
// that go are taken away (their places in the order stay, empty).
class CoverWindows {
 public:
  explicit CoverWindows(const std::vector<SDL_Window*>& covers);
  CoverWindows(const CoverWindows&) = delete;
  CoverWindows& operator=(const CoverWindows&) = delete;

  // Maps every cover, black.
  void Show();
  bool Covers(Uint32 window_id) const;
  // The window system lost what a cover showed: black again, unless a copy
  // of the show draws in it.
  void Repaint(Uint32 window_id);
  // The monitors are now `monitors`: a black cover for each new one that
  // `show` does not cover, and the covers of the ones gone taken away. True
  // when a cover came or went.
  bool FollowMonitors(SDL_Window* show, const std::vector<SDL_Rect>& monitors);
  // The arguments that put a copy of the show in each cover, empty for a
  // cover taken away; none at all unless every cover is an X11 window.
  std::vector<std::vector<std::string>> ArgumentsForCopies() const;
  // A copy draws in cover `index` (the copy repaints it), or no longer: then
  // it is black again at once.
  void DrawnByCopy(size_t index, bool drawn);
  // Takes them off the screen at once.
  void Withdraw();

 private:
  struct Cover {
    SDL_Window* window = nullptr;  // null once taken away
    SDL_Rect bounds{};
    bool drawn_by_copy = false;
    SDL_Renderer* renderer = nullptr;
  };

  // Black through the window's surface, or else through a renderer of its
  // own (a Wayland window shows nothing, and is not even mapped, before its
  // first frame).
  static void Paint(Cover& cover);

  std::vector<Cover> covers_;
};

}  // namespace shell
