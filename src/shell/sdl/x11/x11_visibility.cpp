#include "x11_visibility.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
// clang-format on

#include "x11_xlib.h"

namespace shell {

namespace {

// DPMS has no event: the monitor's power is asked about this often.
constexpr int64_t kDpmsLookInterval = 1'000'000'000;

}  // namespace

void X11Visibility::Watch(SDL_Window* sdl_window, bool host, bool mapping) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(sdl_window, display, x_window)) return;
  display_ = display;
  window_ = x_window;
  mapping_ = mapping;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);

  // Added to what this connection already selects on the window (SDL's own
  // events, or what is watched on a host's window).
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window_, &attributes) != 0) {
    XSelectInput(display, window_,
                 attributes.your_event_mask | VisibilityChangeMask |
                     (host ? StructureNotifyMask : NoEventMask));
    // The show maps its own windows itself later, waiting for the news.
    unmapped_ = host && attributes.map_state != IsViewable;
  }

  int event_base = 0;
  int error_base = 0;
  const Window root = DefaultRootWindow(display);
  if (XScreenSaverQueryExtension(display, &event_base, &error_base)) {
    saver_event_ = event_base + ScreenSaverNotify;
    XScreenSaverSelectInput(display, root, ScreenSaverNotifyMask);
    if (XScreenSaverInfo* saver = XScreenSaverAllocInfo(); saver != nullptr) {
      if (XScreenSaverQueryInfo(display, root, saver) != 0)
        blanked_ = saver->state == ScreenSaverOn;
      XFree(saver);
    }
  }
  dpms_ = DPMSQueryExtension(display, &event_base, &error_base) && DPMSCapable(display);
  XFlush(display);
}

void X11Visibility::Note(const SDL_SysWMmsg* message) {
  if (display_ == nullptr || message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message->msg.x11.event;
  if (saver_event_ >= 0 && event.type == saver_event_) {
    blanked_ = reinterpret_cast<const XScreenSaverNotifyEvent&>(event).state == ScreenSaverOn;
    return;
  }
  if (event.xany.window != window_) return;
  switch (event.type) {
    case VisibilityNotify:
      obscured_ = event.xvisibility.state == VisibilityFullyObscured;
      break;
    case UnmapNotify:
      unmapped_ = mapping_;
      break;
    case MapNotify:
      unmapped_ = false;
      break;
    default:
      break;
  }
}

bool X11Visibility::Seen(int64_t now) {
  if (dpms_ && now >= next_dpms_look_) {
    next_dpms_look_ = now + kDpmsLookInterval;
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    powered_down_ = DPMSInfo(static_cast<Display*>(display_), &level, &enabled) && enabled &&
                    level != DPMSModeOn;
  }
  return !blanked_ && !powered_down_ && !obscured_ && !unmapped_;
}

}  // namespace shell
