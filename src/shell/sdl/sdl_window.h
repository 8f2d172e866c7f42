#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "shell/show/show_target.h"

namespace shell {

// Where the full-screen windows lie: above every other window, or under them
// all as the desktop.
enum class CoverPlace { kAbove, kDesktop };
inline CoverPlace CoverPlaceOf(const ShowTarget& target) {
  return target.BelowWindows() ? CoverPlace::kDesktop : CoverPlace::kAbove;
}

// The windows the show draws in and keeps black.
struct ShowWindows {
  SDL_Window* show = nullptr;
  // Full screen: a black window of ours on every monitor but the primary one.
  std::vector<SDL_Window*> covers;
  CoverPlace place = CoverPlace::kAbove;
};

// Starts SDL's video on a real display and makes the target's windows, hidden
// when they are the show's own: full screen at the primary monitor's size,
// borderless, with covers for the other monitors; or a normal 800x600
// window; each titled and with the show's icon. A window of another program
// is taken as it is and only watched. Every way the show gets a window goes
// through here. On failure returns false and sets `error` to the one line the
// user sees.
bool CreateShowWindows(const ShowTarget& target, ShowWindows& windows, std::string& error);

// A hidden black cover for the monitor at `bounds`, which takes no focus;
// null when it cannot be made.
SDL_Window* CreateCover(const SDL_Rect& bounds, CoverPlace place);

// Fills a window with black through its surface and shows that at once;
// false when the window has no surface (SDL's Wayland driver without a
// framebuffer renderer).
bool PaintBlack(SDL_Window* window);

// Takes the window off the screen at once, ahead of SDL's own teardown: SDL
// leaves full screen first, and on X11 that waits up to 100 ms for a window
// manager to move a window that is still mapped.
void WithdrawShowWindow(SDL_Window* window);

}  // namespace shell
