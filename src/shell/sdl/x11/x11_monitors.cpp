#include "x11_monitors.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
// clang-format on

#include "x11_xlib.h"

namespace shell {

bool X11Monitors::Watch(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(window, display, x_window)) return false;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (!XRRQueryExtension(display, &event_base_, &error_base) ||
      !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5)) {
    event_base_ = -1;
    return false;
  }
  display_ = display;
  root_ = DefaultRootWindow(display);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // SDL's own selection on the root (outputs plugged in or out) is kept: the
  // selection is the connection's, and SDL shares this one. The X server
  // keeps a connection's first selection on a window as it is when asked for
  // another (monitors given another mode would go unseen): cleared first.
  XRRSelectInput(display, root_, 0);
  XRRSelectInput(display, root_,
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  XFlush(display);
  return true;
}

bool X11Monitors::Changed(const SDL_SysWMmsg* message) {
  if (event_base_ < 0 || message == nullptr || message->subsystem != SDL_SYSWM_X11) return false;
  XEvent event = message->msg.x11.event;
  if (event.type == event_base_ + RRScreenChangeNotify) {
    XRRUpdateConfiguration(&event);
    return true;
  }
  return event.type == event_base_ + RRNotify;
}

std::vector<ScreenMonitor> X11Monitors::List() {
  std::vector<ScreenMonitor> monitors;
  if (display_ == nullptr) return monitors;
  int count = 0;
  XRRMonitorInfo* info = XRRGetMonitors(static_cast<Display*>(display_), root_, True, &count);
  if (info == nullptr) return monitors;
  for (int i = 0; i < count; ++i) {
    monitors.push_back(
        {.name = info[i].name, .bounds = {info[i].x, info[i].y, info[i].width, info[i].height}});
  }
  XRRFreeMonitors(info);
  return monitors;
}

}  // namespace shell
