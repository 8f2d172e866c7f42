/*
 * Keeps black windows over the monitors the show does not fill, and moves, adds and drops them as
 * the monitors change. The covers live in slots: one that is destroyed leaves an empty slot, so
 * the indexes that ArgumentsForCopies, MonitorNumber and DrawnByCopy share go on meaning the same
 * covers. FollowMonitors matches windows to monitors by rectangle at first, then by the name it
 * has stored. Its result tells the caller that slots were filled or emptied. While a copy draws in
 * a cover, the painting here keeps out of it.
 */
#include "sdl_cover_windows.h"

#include <algorithm>
#include <cstdio>

#include "sdl_window.h"
#include "shell/sdl/x11/x11_window.h"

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

// Moves and sizes `window` to `bounds`, as far as it is not there already.
void PlaceAt(SDL_Window* window, const SDL_Rect& bounds) {
  // Position and size are compared apart, so a window that only changed its mode is resized
  // without being moved, and one already in place gets no request.
  const SDL_Rect now = BoundsOf(window);
  if (now.x != bounds.x || now.y != bounds.y) SDL_SetWindowPosition(window, bounds.x, bounds.y);
  if (now.w != bounds.w || now.h != bounds.h) SDL_SetWindowSize(window, bounds.w, bounds.h);
}

}  // namespace

CoverWindows::CoverWindows(const std::vector<SDL_Window*>& covers, CoverPlace place)
    : place_(place) {
  // Numbered in the order of the window system's displays until the first
  // look at its monitors.
  for (SDL_Window* window : covers) {
    covers_.push_back({.window = window,
                       .bounds = BoundsOf(window),
                       .monitor_number = static_cast<int>(covers_.size()) + 1});
  }
}

void CoverWindows::Show() {
  for (Cover& cover : covers_) {
    if (cover.window == nullptr) continue;
    // A desktop's cover never takes the focus, whatever the window manager.
    if (place_ != CoverPlace::kDesktop || !MapWithoutFocus(cover.window)) {
      SDL_ShowWindow(cover.window);
    }
    // Painted after it is mapped: X keeps nothing that is drawn into an unmapped window.
    Paint(cover);
  }
}

void CoverWindows::Paint(Cover& cover) {
  // Once a cover has a renderer it is painted through that alone; PaintBlack is tried only while
  // there is none.
  if (cover.renderer == nullptr && PaintBlack(cover.window)) return;
  if (cover.renderer == nullptr) cover.renderer = SDL_CreateRenderer(cover.window, -1, 0);
  if (cover.renderer == nullptr) return;  // that monitor stays as it is
  SDL_SetRenderDrawColor(cover.renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(cover.renderer);
  SDL_RenderPresent(cover.renderer);
}

// Empty slots must be passed over: SDL gives 0 as the id of a null window, which would match an
// event that belongs to no window.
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

// The index in `monitors`, or -1. Once the name is known the rectangle no longer counts, so a
// cover still finds its monitor after a change of mode or place.
int CoverWindows::MonitorOf(const Cover& cover, const std::vector<ScreenMonitor>& monitors) {
  for (size_t i = 0; i < monitors.size(); ++i) {
    const bool same = cover.monitor_name != 0 ? monitors[i].name == cover.monitor_name
                                              : Same(monitors[i].bounds, cover.bounds);
    if (same) return static_cast<int>(i);
  }
  return -1;
}

// With no name stored yet, an equal rectangle anywhere in the list wins over one that merely holds
// the window's corner. A show of 800x600 at 1920,0 beside a 1920x1080 monitor at 0,0 gets the
// monitor that starts at x 1920, since a rectangle's right edge is outside it. With a name stored,
// a monitor that is gone gives -1.
int CoverWindows::MonitorOfShow(SDL_Window* show,
                                const std::vector<ScreenMonitor>& monitors) const {
  const SDL_Rect shown = BoundsOf(show);
  const SDL_Point corner = {shown.x, shown.y};
  int containing = -1;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const int at = static_cast<int>(i);
    if (show_monitor_name_ != 0) {
      if (monitors[i].name == show_monitor_name_) return at;
      continue;
    }
    if (Same(monitors[i].bounds, shown)) return at;
    if (containing < 0 && SDL_PointInRect(&corner, &monitors[i].bounds)) containing = at;
  }
  // First seen at another size: the monitor it is on.
  return containing;
}

// The renderer goes before the window it draws in, and the slot is emptied, not erased, which
// would shift the indexes after it.
void CoverWindows::Destroy(Cover& cover) {
  WithdrawShowWindow(cover.window);
  if (cover.renderer != nullptr) SDL_DestroyRenderer(cover.renderer);
  SDL_DestroyWindow(cover.window);
  cover = Cover{};
}

bool CoverWindows::FollowMonitors(SDL_Window* show, const std::vector<ScreenMonitor>& monitors) {
  const int mine = MonitorOfShow(show, monitors);
  std::vector<bool> covered(monitors.size(), false);
  // Numbered in the list's order, the show's own monitor left out.
  std::vector<int> numbers(monitors.size(), 0);
  // With three monitors and the show on the second, the numbers are 1, 0, 2.
  for (size_t i = 0, number = 0; i < monitors.size(); ++i) {
    if (static_cast<int>(i) != mine) numbers[i] = static_cast<int>(++number);
  }
  // The show claims its monitor before the covers do, so none of them can keep it.
  if (mine >= 0) {
    covered[static_cast<size_t>(mine)] = true;
    show_monitor_name_ = monitors[static_cast<size_t>(mine)].name;
    PlaceAt(show, monitors[static_cast<size_t>(mine)].bounds);
  }
  bool changed = false;
  for (Cover& cover : covers_) {
    if (cover.window == nullptr) continue;
    const int at = MonitorOf(cover, monitors);
    // A monitor already claimed by the show or an earlier cover counts as gone too, so two covers
    // never stay on one.
    if (at < 0 || covered[static_cast<size_t>(at)]) {
      // Its monitor has gone: the server would show it on what is left.
      Destroy(cover);
      changed = true;
      continue;
    }
    const ScreenMonitor& monitor = monitors[static_cast<size_t>(at)];
    covered[static_cast<size_t>(at)] = true;
    cover.monitor_name = monitor.name;
    cover.monitor_number = numbers[static_cast<size_t>(at)];
    if (Same(cover.bounds, monitor.bounds)) continue;
    // Another mode: the copy in it follows its window's size by itself.
    PlaceAt(cover.window, monitor.bounds);
    cover.bounds = monitor.bounds;
    if (!cover.drawn_by_copy) Paint(cover);
  }
  for (size_t i = 0; i < monitors.size(); ++i) {
    if (covered[i]) continue;
    SDL_Window* window = CreateCover(monitors[i].bounds, place_);
    if (window == nullptr) continue;  // that monitor stays as it is
    // An empty slot is used again before the list grows.
    auto slot = std::find_if(covers_.begin(), covers_.end(),
                             [](const Cover& cover) { return cover.window == nullptr; });
    if (slot == covers_.end()) slot = covers_.insert(covers_.end(), Cover{});
    *slot = {.window = window,
             .bounds = monitors[i].bounds,
             .monitor_name = monitors[i].name,
             .monitor_number = numbers[i]};
    if (!MapWithoutFocus(window)) SDL_ShowWindow(window);
    // Mapped without the focus, as the first covers were: the show's window
    // keeps it.
    Paint(*slot);
    changed = true;
  }
  return changed;
}

int CoverWindows::MonitorNumber(size_t index) const {
  return index < covers_.size() ? covers_[index].monitor_number : 0;
}

// An empty slot gives an empty entry, to keep the entries in step with the slots. A single cover
// without an X11 id empties the whole list.
std::vector<std::vector<std::string>> CoverWindows::ArgumentsForCopies(
    const std::string& option) const {
  std::vector<std::vector<std::string>> arguments;
  for (const Cover& cover : covers_) {
    if (cover.window == nullptr) {
      arguments.emplace_back();
      continue;
    }
    const uint32_t id = X11WindowId(cover.window);
    if (id == 0) return {};
    // Room enough: "0x", at most eight hex digits for 32 bits, and the ending null make 11.
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(id));
    arguments.push_back({"--window-id", text});
    if (!option.empty()) arguments.back().push_back(option);
  }
  return arguments;
}

void CoverWindows::DrawnByCopy(size_t index, bool drawn) {
  if (index >= covers_.size() || covers_[index].window == nullptr) return;
  covers_[index].drawn_by_copy = drawn;
  // The copy's last picture would otherwise stay, as Repaint had left this cover alone until now.
  if (!drawn) Paint(covers_[index]);
}

void CoverWindows::Withdraw() {
  for (const Cover& cover : covers_) {
    if (cover.window != nullptr) WithdrawShowWindow(cover.window);
  }
}

}  // namespace shell
