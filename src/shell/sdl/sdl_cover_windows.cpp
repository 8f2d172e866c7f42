#include "sdl_cover_windows.h"

#include <cstdio>

#include "sdl_window.h"
#include "shell/x11/x11_host.h"

namespace shell {

void CoverWindows::Show() {
  for (SDL_Window* cover : covers_) {
    SDL_ShowWindow(cover);
    PaintBlack(cover);
  }
}

bool CoverWindows::Covers(Uint32 window_id) const {
  for (SDL_Window* cover : covers_) {
    if (SDL_GetWindowID(cover) == window_id) return true;
  }
  return false;
}

void CoverWindows::Repaint(Uint32 window_id) {
  for (size_t i = 0; i < covers_.size(); ++i) {
    if (SDL_GetWindowID(covers_[i]) == window_id && !drawn_by_copy_[i]) PaintBlack(covers_[i]);
  }
}

std::vector<std::vector<std::string>> CoverWindows::ArgumentsForCopies() const {
  std::vector<std::vector<std::string>> arguments;
  for (SDL_Window* cover : covers_) {
    const uint32_t id = X11WindowId(cover);
    if (id == 0) return {};
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(id));
    arguments.push_back({"--window-id", text});
  }
  return arguments;
}

void CoverWindows::DrawnByCopy(size_t index, bool drawn) {
  if (index >= covers_.size()) return;
  drawn_by_copy_[index] = drawn;
  if (!drawn) PaintBlack(covers_[index]);
}

void CoverWindows::Withdraw() {
  for (SDL_Window* cover : covers_) WithdrawShowWindow(cover);
}

}  // namespace shell
