#pragma once

#include <SDL.h>

#include <string>

namespace shell {

// Starts SDL's video on a real display and creates the show window, hidden:
// full screen at the desktop's size, borderless, black, with the show's icon.
// Every way the show gets a window goes through here. On failure returns
// nullptr and sets `error` to the one line the user sees.
SDL_Window* CreateShowWindow(std::string& error);

// Takes the window off the screen at once, ahead of SDL's own teardown: SDL
// leaves full screen first, and on X11 that waits up to 100 ms for a window
// manager to move a window that is still mapped.
void WithdrawShowWindow(SDL_Window* window);

}  // namespace shell
