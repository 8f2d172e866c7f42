/*
 * Holds the covers in a list whose positions serve as their numbers: ArgumentsForCopies gives its
 * entries in that order and DrawnByCopy takes the same index, so a cover taken away leaves a null
 * window behind instead of being erased. A cover belongs to a monitor by rectangle alone, through
 * the bounds stored when its entry was made. FollowMonitors compares those with the current
 * monitors, and whatever has to turn a cover black goes through Paint.
 */
#include "sdl_cover_windows.h"

#include <cstdio>

#include "sdl_window.h"
#include "shell/x11/x11_window.h"

namespace shell {

namespace {

bool Same(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

SDL_Rect BoundsOf(SDL_Window* window) {
  SDL_Rect bounds{};
  SDL_GetWindowPosition(window, &bounds.x, &bounds.y);
  SDL_GetWindowSize(window, &bounds.w, &bounds.h);
  return bounds;
}

}  // namespace

CoverWindows::CoverWindows(const std::vector<SDL_Window*>& covers) {
  for (SDL_Window* window : covers)
    covers_.push_back({.window = window, .bounds = BoundsOf(window)});
}

void CoverWindows::Show() {
  for (Cover& cover : covers_) {
    if (cover.window == nullptr) continue;
    SDL_ShowWindow(cover.window);
    Paint(cover);
  }
}

void CoverWindows::Paint(Cover& cover) {
  // Once a cover has a renderer, later paints go straight to it: SDL does not allow a window's
  // surface and a renderer to be used together.
  if (cover.renderer == nullptr && PaintBlack(cover.window)) return;
  if (cover.renderer == nullptr) cover.renderer = SDL_CreateRenderer(cover.window, -1, 0);
  if (cover.renderer == nullptr) return;  // that monitor stays as it is
  SDL_SetRenderDrawColor(cover.renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(cover.renderer);
  SDL_RenderPresent(cover.renderer);
}

bool CoverWindows::Covers(Uint32 window_id) const {
  for (const Cover& cover : covers_) {
    if (cover.window != nullptr && SDL_GetWindowID(cover.window) == window_id) return true;
  }
  return false;
}

void CoverWindows::Repaint(Uint32 window_id) {
  for (Cover& cover : covers_) {
    if (cover.window != nullptr && SDL_GetWindowID(cover.window) == window_id &&
        !cover.drawn_by_copy) {
      Paint(cover);
    }
  }
}

bool CoverWindows::FollowMonitors(SDL_Window* show, const std::vector<SDL_Rect>& monitors) {
  const SDL_Rect shown = BoundsOf(show);
  std::vector<SDL_Rect> displays;
  for (const SDL_Rect& bounds : monitors) {
    if (!Same(bounds, shown)) displays.push_back(bounds);
  }
  bool changed = false;
  // A monitor that changes size counts as one gone and one new: if a cover was made for 1920x1080
  // at 1920,0 and the monitor there is now 1280x720, no rectangle matches, so this loop empties
  // the entry and the next appends another.
  for (Cover& cover : covers_) {
    if (cover.window == nullptr) continue;
    bool there = false;
    for (const SDL_Rect& bounds : displays) there = there || Same(bounds, cover.bounds);
    if (there) continue;
    // Its monitor has gone: the server would show it on what is left.
    WithdrawShowWindow(cover.window);
    SDL_HideWindow(cover.window);
    cover.window = nullptr;
    changed = true;
  }
  for (const SDL_Rect& bounds : displays) {
    bool covered = false;
    // Covers appended earlier in this pass are searched too, so two mirrored monitors with the
    // same rectangle share one cover.
    for (const Cover& cover : covers_) {
      covered = covered || (cover.window != nullptr && Same(bounds, cover.bounds));
    }
    if (covered) continue;
    SDL_Window* window = CreateCover(bounds);
    if (window == nullptr) continue;  // that monitor stays as it is
    covers_.push_back({.window = window, .bounds = bounds});
    if (!MapWithoutFocus(window)) SDL_ShowWindow(window);
    // Mapped without the focus, as the first covers were: the show's window
    // keeps it.
    Paint(covers_.back());
    changed = true;
  }
  return changed;
}

std::vector<std::vector<std::string>> CoverWindows::ArgumentsForCopies() const {
  std::vector<std::vector<std::string>> arguments;
  for (const Cover& cover : covers_) {
    if (cover.window == nullptr) {
      arguments.emplace_back();
      continue;
    }
    const uint32_t id = X11WindowId(cover.window);
    if (id == 0) return {};
    // The longest 32-bit id, 0xffffffff, takes ten characters and a null.
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(id));
    arguments.push_back({"--window-id", text});
  }
  return arguments;
}

void CoverWindows::DrawnByCopy(size_t index, bool drawn) {
  // An index past the end, or one whose cover has since been taken away, is ignored.
  if (index >= covers_.size() || covers_[index].window == nullptr) return;
  covers_[index].drawn_by_copy = drawn;
  if (!drawn) Paint(covers_[index]);
}

void CoverWindows::Withdraw() {
  for (const Cover& cover : covers_) {
    if (cover.window != nullptr) WithdrawShowWindow(cover.window);
  }
}

}  // namespace shell
