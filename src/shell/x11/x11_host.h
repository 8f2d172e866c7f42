#pragma once

// What the show does through Xlib itself, beside SDL: watching a window that
// another program made, its own error handlers, and hints SDL has no call for.
// Every function is a no-op (or false) when the window is not an X11 one.

#include <SDL.h>

#include <cstdint>
#include <string>

namespace shell {

// Clears another program's window (0: the root window of the screen that
// DISPLAY names) to black at once, through a short connection of its own,
// before SDL is up. Returns the window's id; 0 (and `error`) when the
// display cannot be opened or has no such window.
uint32_t ClearHostWindowEarly(uint32_t window, std::string& error);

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

// Installs the show's own Xlib error handlers, in place of Xlib's and SDL's
// (which print and exit 1). An X error is only recorded; a broken connection
// is one line of ours on stderr and status 1, at once.
void InstallXErrorHandlers();

// True when X errors were recorded since the last call; prints nothing.
bool XErrorsArrived();
// Prints one line on stderr for each X error recorded and forgets them.
void ReportXErrors();

// Sleeps until the X server has something for the show, one of the show's
// signals arrives, or `timeout` nanoseconds have passed: on X11, far cheaper
// than SDL's own wait, which asks the server for its events at every wake.
// kNotX11, without a sleep, when `window` is not an X11 one.
enum class XInputWait { kNotX11, kNothing, kEvents };
XInputWait WaitForXInput(SDL_Window* window, int64_t timeout);

// Maps `window` without giving it the focus (SDL's own showing of a window
// on a bare X server moves the focus to it); false when it is not an X11
// window.
bool MapWithoutFocus(SDL_Window* window);

// The X11 id of `window`; 0 when it is not an X11 window.
uint32_t X11WindowId(SDL_Window* window);

// Asks the window manager not to give `window` the focus when it is mapped.
void AskNoFocusOnMap(SDL_Window* window);

// Asks the window manager to show `window` full screen, above everything
// else, when it maps it (_NET_WM_STATE, set before the window is mapped).
void AskFullScreenOnMap(SDL_Window* window);

}  // namespace shell
