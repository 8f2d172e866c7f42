#pragma once

// Another program's window, through Xlib beside SDL: cleared early, watched,
// and found gone. Every function is a no-op (or false) when the window is not
// an X11 one.

#include <SDL.h>

#include <cstdint>
#include <string>

namespace shell {

// Clears another program's window (0: the root window of the screen that
// DISPLAY names) to black at once, through a connection of its own, before
// SDL is up. Returns the window's id; 0 (and `error`) when the display cannot
// be opened, has no such window, or the window is input-only.
uint32_t ClearHostWindowEarly(uint32_t window, std::string& error);
// True when a window manager runs on the screen that DISPLAY names: the
// screen's WM_Sn selection has an owner, or its root window names a live
// window manager's check window (_NET_SUPPORTING_WM_CHECK). Asked through the
// same early connection, which stays open; false when there is no display.
bool WindowManagerRunsEarly();
// Closes that connection, once SDL has its own (or has failed to make it).
void CloseEarlyConnection();

// Selects structure and exposure events on a window that belongs to another
// program, through SDL's own connection, and has SDL hand the raw X events
// to the event queue. SDL selects nothing on a foreign window, and the show
// must select nothing else: keys and the pointer belong to the host.
void WatchHostWindow(SDL_Window* window);

// True when `message` says that `window` (a watched host window) was
// destroyed.
bool HostWindowDestroyed(const SDL_SysWMmsg* message, SDL_Window* window);

// False once the X11 window behind `window` no longer exists.
bool HostWindowExists(SDL_Window* window);

}  // namespace shell
