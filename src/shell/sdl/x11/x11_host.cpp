#include "x11_host.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

#include "common/quoted.h"
#include "x11_errors.h"
#include "x11_xlib.h"

namespace shell {

namespace {

// The early connection stays open until SDL has made its own: a bare X
// server resets when its last client leaves, and SDL's connection, made just
// after, would meet the reset.
Display* early_display = nullptr;

// The early connection, opened at the first call.
Display* EarlyDisplay() {
  if (early_display != nullptr) return early_display;
  InstallXErrorHandlers();
  early_display = XOpenDisplay(nullptr);
  return early_display;
}

// The window named by `window`'s _NET_SUPPORTING_WM_CHECK; 0 without one.
Window SupportingWmCheck(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &left, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1) {
    named = static_cast<Window>(*reinterpret_cast<const unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  return named;
}

}  // namespace

bool WindowManagerRunsEarly() {
  Display* display = EarlyDisplay();
  if (display == nullptr) return false;
  // A window manager after the ICCCM owns the screen's WM_Sn selection.
  const std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
  if (XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None) {
    return true;
  }
  // One after the EWMH names a window of its own on the root window, which
  // names itself the same way; one that has gone leaves the name behind, of a
  // window that no longer exists.
  const Window named = SupportingWmCheck(display, DefaultRootWindow(display));
  XWindowAttributes attributes;
  return named != 0 && WindowAttributesQuietly(display, named, attributes) &&
         SupportingWmCheck(display, named) == named;
}

uint32_t ClearHostWindowEarly(uint32_t window, std::string& error) {
  Display* display = EarlyDisplay();
  early_display = nullptr;  // kept below only once the window is cleared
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
