#pragma once

// What the X11 helpers share among themselves, in Xlib's own types: kept out
// of the headers the rest of the show includes, since Xlib's macros (None,
// Status, Bool) would collide with other code.

#include <SDL.h>
#include <X11/Xlib.h>

namespace shell {

// The X11 connection and window behind `window`; false when it is not an
// X11 one.
bool X11Of(SDL_Window* window, Display*& display, Window& x_window);

// The window's attributes, without recording the error that says it is not
// there; false when it is not.
bool WindowAttributesQuietly(Display* display, Window window, XWindowAttributes& attributes);

}  // namespace shell
