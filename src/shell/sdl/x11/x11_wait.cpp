#include "x11_wait.h"

#include <X11/Xlib.h>

#include "shell/show/show_signals.h"
#include "x11_xlib.h"

namespace shell {

XInputWait WaitForXInput(SDL_Window* window, int64_t timeout) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(window, display, x_window)) return XInputWait::kNotX11;
  // Events read already (during a reply, say) are in the queues and would not
  // wake the sleep; the requests made so far go out before it.
  if (XPending(display) > 0) return XInputWait::kEvents;
  return WaitForInputOrSignal(ConnectionNumber(display), timeout) ? XInputWait::kEvents
                                                                  : XInputWait::kNothing;
}

}  // namespace shell
