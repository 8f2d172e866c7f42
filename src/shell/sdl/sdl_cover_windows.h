#pragma once

#include <SDL.h>

#include <vector>

namespace shell {

// The black windows that keep the other monitors dark while the show runs on
// the primary one. They draw no attention: shown before the show's own
// window, which then takes the focus, and never asking for it themselves.
class CoverWindows {
 public:
  explicit CoverWindows(std::vector<SDL_Window*> covers) : covers_(std::move(covers)) {}

  // Maps every cover, black.
  void Show();
  bool Covers(Uint32 window_id) const;
  // The window system lost what a cover showed: black again.
  void Repaint(Uint32 window_id);
  // Takes them off the screen at once.
  void Withdraw();

 private:
  std::vector<SDL_Window*> covers_;
};

}  // namespace shell
