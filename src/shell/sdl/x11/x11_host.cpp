#include "x11_host.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

#include "common/quoted.h"
#include "x11_errors.h"
#include "x11_xlib.h"

namespace shell {

namespace {

// The early connection stays open until SDL has made its own: a bare X
// server resets when its last client leaves, and SDL's connection, made just
// after, would meet the reset.
Display* early_display = nullptr;

}  // namespace

uint32_t ClearHostWindowEarly(uint32_t window, std::string& error) {
  InstallXErrorHandlers();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const std::string name = XDisplayName(nullptr);
    error = name.empty() ? "attractor-show: no X11 display (DISPLAY is not set)"
                         : "attractor-show: cannot open the display " + common::Quoted(name);
    return 0;
  }
  const Window target = window != 0 ? window : DefaultRootWindow(display);
  XWindowAttributes attributes;
  const bool found = WindowAttributesQuietly(display, target, attributes);
  if (!found) {
    char text[160];
    std::snprintf(text, sizeof text, "attractor-show: there is no window 0x%lx on the display %s",
                  static_cast<unsigned long>(target), DisplayString(display));
    error = text;
    XCloseDisplay(display);
    return 0;
  }
  if (attributes.c_class == InputOnly) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "attractor-show: the window 0x%lx is an input-only window: nothing can be drawn "
                  "in it",
                  static_cast<unsigned long>(target));
    error = text;
    XCloseDisplay(display);
    return 0;
  }
  // Pixel 0 is black in every true-colour visual, whatever the window's own.
  GC gc = XCreateGC(display, target, 0, nullptr);
  XSetForeground(display, gc, 0);
  XFillRectangle(display, target, gc, 0, 0, attributes.width, attributes.height);
  XFreeGC(display, gc);
  XFlush(display);
  early_display = display;
  return static_cast<uint32_t>(target);
}

void CloseEarlyConnection() {
  if (early_display == nullptr) return;
  XCloseDisplay(early_display);
  early_display = nullptr;
}

void WatchHostWindow(SDL_Window* window) {
  Display* display = nullptr;
  Window host = 0;
  if (!X11Of(window, display, host)) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  XSelectInput(display, host, StructureNotifyMask | ExposureMask);
  XFlush(display);
}

bool HostWindowDestroyed(const SDL_SysWMmsg* message, SDL_Window* window) {
  Display* display = nullptr;
  Window host = 0;
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11 || !X11Of(window, display, host)) {
    return false;
  }
  const XEvent& event = message->msg.x11.event;
  return event.type == DestroyNotify && event.xdestroywindow.window == host;
}

bool HostWindowExists(SDL_Window* window) {
  Display* display = nullptr;
  Window host = 0;
  if (!X11Of(window, display, host)) return true;
  XSync(display, False);  // errors of earlier requests are recorded as usual
  XWindowAttributes attributes;
  return WindowAttributesQuietly(display, host, attributes);
}

}  // namespace shell
