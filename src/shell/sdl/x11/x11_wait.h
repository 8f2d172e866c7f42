#pragma once

#include <SDL.h>

#include <cstdint>

namespace shell {

// Sleeps until the X server has something for the show, one of the show's
// signals arrives, or `timeout` nanoseconds have passed: on X11, far cheaper
// than SDL's own wait, which asks the server for its events at every wake.
// kNotX11, without a sleep, when `window` is not an X11 one.
enum class XInputWait { kNotX11, kNothing, kEvents };
XInputWait WaitForXInput(SDL_Window* window, int64_t timeout);

}  // namespace shell
