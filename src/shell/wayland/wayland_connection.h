#pragma once

// The Wayland connection's facts in the show's words, for every client of
// the show's (the layer shell's own and SDL's Wayland window): whether there
// is a compositor to connect to, and why a connection failed. libwayland
// alone; nothing of either backend.

#include <wayland-client.h>

#include <string>

namespace wayland_layer {

// Whether libwayland has a compositor to connect to: WAYLAND_SOCKET, or the
// socket WAYLAND_DISPLAY (wayland-0 unless set) names in XDG_RUNTIME_DIR.
// Otherwise false with `why_not` ("XDG_RUNTIME_DIR is not set", "no socket
// PATH"): connecting would fail, and libwayland would say so in its own
// words first.
bool CompositorSocketThere(std::string& why_not);

// Why the connection `display` failed, in this client's words ("the
// connection to the compositor was lost: ...", "the compositor refused a
// request: ..."); empty while it has not.
std::string ConnectionFault(wl_display* display);

}  // namespace wayland_layer
