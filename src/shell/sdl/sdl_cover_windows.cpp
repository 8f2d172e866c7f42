#include "sdl_cover_windows.h"

#include "sdl_window.h"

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
  for (SDL_Window* cover : covers_) {
    if (SDL_GetWindowID(cover) == window_id) PaintBlack(cover);
  }
}

void CoverWindows::Withdraw() {
  for (SDL_Window* cover : covers_) WithdrawShowWindow(cover);
}

}  // namespace shell
