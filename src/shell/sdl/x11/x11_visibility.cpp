#include "x11_visibility.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
// clang-format on

#include <vector>

#include "shell/show/covered_area.h"
#include "x11_xlib.h"

namespace shell {

namespace {

// DPMS has no event: the monitor's power is asked about this often.
constexpr int64_t kDpmsLookInterval = 1'000'000'000;

// Whether the windows mapped on `root` (its children: top-level windows, or
// the window manager's frames) together hide the whole screen. Only windows
// that show pixels of their own count: input-only ones do not, nor, as a
// compositing manager may show the root through them, ones with alpha.
bool RootCoveredWhole(Display* display, Window root) {
  XWindowAttributes screen;
  if (!WindowAttributesQuietly(display, root, screen)) return false;
  Window root_again = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, root, &root_again, &parent, &children, &count) == 0) return false;
  std::vector<PixelRect> over;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes child;
    // One may go between the list and the look: it hides nothing then.
    if (!WindowAttributesQuietly(display, children[i], child)) continue;
    if (child.map_state != IsViewable || child.c_class != InputOutput || child.depth == 32)
      continue;
    over.push_back({child.x, child.y, child.width + 2 * child.border_width,
                    child.height + 2 * child.border_width});
  }
  if (children != nullptr) XFree(children);
  return CoveredWhole({0, 0, screen.width, screen.height}, over);
}

// The child of the watched window an event of its substructure is about;
// 0 for any other event.
Window ChildOf(const XEvent& event) {
  switch (event.type) {
    case MapNotify:
      return event.xmap.window;
    case UnmapNotify:
      return event.xunmap.window;
    case ConfigureNotify:
      return event.xconfigure.window;
    case CreateNotify:
      return event.xcreatewindow.window;
    case DestroyNotify:
      return event.xdestroywindow.window;
    case ReparentNotify:
      return event.xreparent.window;
    case CirculateNotify:
      return event.xcirculate.window;
    case GravityNotify:
      return event.xgravity.window;
    default:
      return 0;
  }
}

}  // namespace

void X11Visibility::Watch(SDL_Window* sdl_window, bool host, bool mapping, bool covering_windows) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(sdl_window, display, x_window)) return;
  display_ = display;
  window_ = x_window;
  mapping_ = mapping;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);

  const Window root = DefaultRootWindow(display);
  covering_windows_ = covering_windows && window_ == root;
  // Added to what this connection already selects on the window (SDL's own
  // events, or what is watched on a host's window).
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window_, &attributes) != 0) {
    XSelectInput(display, window_,
                 attributes.your_event_mask | VisibilityChangeMask |
                     (host ? StructureNotifyMask : NoEventMask) |
                     (covering_windows_ ? SubstructureNotifyMask : NoEventMask));
    // The show maps its own windows itself later, waiting for the news.
    unmapped_ = host && attributes.map_state != IsViewable;
  }
  // Selected first, looked at next: a change between the two is an event.
  if (covering_windows_) covered_ = RootCoveredWhole(display, root);

  int event_base = 0;
  int error_base = 0;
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
  // The root's children tell of themselves to the root (the window an event
  // is reported to), and never unmap it; the root's own new size counts too.
  if (const Window child = covering_windows_ ? ChildOf(event) : 0; child != 0) {
    children_changed_ = true;
    if (child != window_) return;
  }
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
  // Looked at once however many changes came since: a window dragged tells
  // of every step.
  if (covering_windows_ && children_changed_) {
    children_changed_ = false;
    covered_ = RootCoveredWhole(static_cast<Display*>(display_), window_);
  }
  return !blanked_ && !powered_down_ && !obscured_ && !unmapped_ && !covered_;
}

}  // namespace shell
