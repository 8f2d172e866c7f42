#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>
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
  // The window system lost what a cover showed: black again, unless a copy
  // of the show draws in it.
  void Repaint(Uint32 window_id);
  // The arguments that put a copy of the show in each cover; none unless
  // every cover is an X11 window.
  std::vector<std::vector<std::string>> ArgumentsForCopies() const;
  // A copy draws in cover `index` (the copy repaints it), or no longer: then
  // it is black again at once.
  void DrawnByCopy(size_t index, bool drawn);
  // Takes them off the screen at once.
  void Withdraw();

 private:
  std::vector<SDL_Window*> covers_;
  std::vector<bool> drawn_by_copy_ = std::vector<bool>(covers_.size(), false);
};

}  // namespace shell
