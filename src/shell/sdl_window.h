#pragma once

#include <SDL.h>

#include <string>

namespace shell {

// Starts SDL's video on a real display and creates the show window, hidden:
// full screen at the desktop's size, borderless, black, with the show's icon.
// Every way the show gets a window goes through here. On failure returns
// nullptr and sets `error` to the one line the user sees.
SDL_Window* CreateShowWindow(std::string& error);

}  // namespace shell
