#pragma once

// Hints and facts about the show's own X11 windows that SDL has no call for.
// Every function is a no-op (or false) when the window is not an X11 one.

#include <SDL.h>

#include <cstdint>

namespace shell {

// True when SDL's video runs on X11 (after it has started): the one test of
// it, which X11Of below builds on for a window.
bool X11Video();

// Maps `window` without giving it the focus (SDL's own showing of a window
// on a bare X server moves the focus to it); false when it is not an X11
// window.
bool MapWithoutFocus(SDL_Window* window);

// The X11 id of `window`; 0 when it is not an X11 window.
uint32_t X11WindowId(SDL_Window* window);

// Unmaps `window` and waits until the server has done so.
void UnmapAtOnce(SDL_Window* window);

// Asks the window manager not to give `window` the focus when it is mapped.
void AskNoFocusOnMap(SDL_Window* window);

// Asks the window manager to show `window` full screen, above everything
// else, when it maps it (_NET_WM_STATE, set before the window is mapped).
void AskFullScreenOnMap(SDL_Window* window);

// Asks the window manager to keep `window` as a desktop under every other
// window, on every virtual desktop, out of the taskbar and the pager, and
// never to give it the focus (set before the window is mapped).
void AskDesktopOnMap(SDL_Window* window);

// True, with the window's depth, when `window` is an X11 one without true
// colour of 15 bits or more: a colour map's colours, or 8-bit true colour.
bool X11WindowLacksTrueColour(SDL_Window* window, int& depth);

}  // namespace shell
