#pragma once

#include <string>

#include "shell/show/show_target.h"

namespace shell {

// Starts SDL's video on a driver that can show the target: the one the user
// chose with SDL_VIDEODRIVER, or the first real display driver that starts,
// in SDL's own order; x11 for a window of another program. A driver that
// shows nothing anywhere (dummy, offscreen, evdev) is refused, and Wayland is
// not tried without a compositor's socket (libwayland would print its own
// complaint). On X11 the show's own Xlib error handlers are installed. On
// failure sets `error` to the one line the user sees.
bool StartVideo(const ShowTarget& target, std::string& error);

}  // namespace shell
