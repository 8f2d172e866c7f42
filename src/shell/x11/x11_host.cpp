#include "x11_host.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "shell/show/show_signals.h"

namespace shell {

namespace {

bool X11Of(SDL_Window* window, Display*& display, Window& x_window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  display = info.info.x11.display;
  x_window = info.info.x11.window;
  return true;
}

}  // namespace

bool MapWithoutFocus(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(window, display, x_window)) return false;
  XMapRaised(display, x_window);
  XSync(display, False);
  return true;
}

uint32_t X11WindowId(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  return X11Of(window, display, x_window) ? static_cast<uint32_t>(x_window) : 0;
}

namespace {

// X errors as the handler saw them; it may not talk to the server, so they
// are described later, from the pump.
struct RecordedError {
  unsigned char error_code;
  unsigned char request_code;
  unsigned char minor_code;
  XID resource;
};
std::array<RecordedError, 16> recorded;
size_t recorded_count = 0;  // may exceed the array: the rest are counted only
Display* error_display = nullptr;
XID expected_missing = 0;  // a window whose absence is being probed

int RecordXError(Display* display, XErrorEvent* event) {
  if (expected_missing != 0 && event->resourceid == expected_missing) return 0;
  if (recorded_count < recorded.size()) {
    recorded[recorded_count] = {event->error_code, event->request_code, event->minor_code,
                                event->resourceid};
  }
  ++recorded_count;
  error_display = display;
  return 0;
}

// Xlib calls this when the connection breaks and ends the process when it
// returns; it must not return, and may only write and leave.
[[noreturn]] int ReportLostConnection(Display* display) {
  char line[512];
  const int length =
      std::snprintf(line, sizeof line, "attractor-show: lost the connection to the display %s\n",
                    DisplayString(display));
  if (length > 0) {
    const ssize_t written = write(STDERR_FILENO, line,
                                  static_cast<size_t>(length) < sizeof line ? length : sizeof line);
    (void)written;
  }
  _exit(1);
}

}  // namespace

uint32_t ClearHostWindowEarly(uint32_t window, std::string& error) {
  InstallXErrorHandlers();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const std::string name = XDisplayName(nullptr);
    error = name.empty() ? "attractor-show: no X11 display (DISPLAY is not set)"
                         : "attractor-show: cannot open the display " + name;
    return 0;
  }
  const Window target = window != 0 ? window : DefaultRootWindow(display);
  expected_missing = target;
  XWindowAttributes attributes;
  const Status found = XGetWindowAttributes(display, target, &attributes);
  expected_missing = 0;
  if (found == 0) {
    char text[160];
    std::snprintf(text, sizeof text, "attractor-show: there is no window 0x%lx on the display %s",
                  static_cast<unsigned long>(target), DisplayString(display));
    error = text;
    XCloseDisplay(display);
    return 0;
  }
  // Pixel 0 is black in every true-colour visual, whatever the window's own.
  GC gc = XCreateGC(display, target, 0, nullptr);
  XSetForeground(display, gc, 0);
  XFillRectangle(display, target, gc, 0, 0, attributes.width, attributes.height);
  XFreeGC(display, gc);
  XCloseDisplay(display);  // flushes the drawing
  return static_cast<uint32_t>(target);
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
  expected_missing = host;
  XWindowAttributes attributes;
  const Status found = XGetWindowAttributes(display, host, &attributes);
  expected_missing = 0;
  return found != 0;
}

void InstallXErrorHandlers() {
  XSetErrorHandler(RecordXError);
  XSetIOErrorHandler(ReportLostConnection);
}

bool XErrorsArrived() { return recorded_count != 0; }

void ReportXErrors() {
  const size_t described = recorded_count < recorded.size() ? recorded_count : recorded.size();
  for (size_t i = 0; i < described; ++i) {
    const RecordedError& e = recorded[i];
    char text[160] = "";
    XGetErrorText(error_display, e.error_code, text, sizeof text);
    std::fprintf(stderr, "attractor-show: X error: %s (request %u.%u, resource 0x%lx)\n", text,
                 e.request_code, e.minor_code, static_cast<unsigned long>(e.resource));
  }
  if (recorded_count > described) {
    std::fprintf(stderr, "attractor-show: %zu more X errors\n", recorded_count - described);
  }
  recorded_count = 0;
}

void AskNoFocusOnMap(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(window, display, x_window)) return;
  // _NET_WM_USER_TIME 0: the window was not asked for by the user's input.
  const long never = 0;
  XChangeProperty(display, x_window, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(&never), 1);
}

void AskFullScreenOnMap(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(window, display, x_window)) return;
  const Atom states[] = {XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
                         XInternAtom(display, "_NET_WM_STATE_ABOVE", False)};
  XChangeProperty(display, x_window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(states), 2);
}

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
