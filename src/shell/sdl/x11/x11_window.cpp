/*
 * Goes past SDL to Xlib to map, unmap and hint a window. X11Of is the gate: each function here
 * that takes an SDL window calls it first and sends nothing when it fails. The Ask functions only
 * write properties, without flushing or waiting, so they belong before the mapping; the map and
 * unmap functions end in XSync.
 */
#include "x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

#include "x11_xlib.h"

namespace shell {

// The driver name is null while SDL's video is not running, hence the null test before strcmp.
bool X11Video() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

bool X11Of(SDL_Window* window, Display*& display, Window& x_window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks this version to know the struct's layout and fails without it.
  SDL_VERSION(&info.version);
  if (window == nullptr || !X11Video() || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  // Written only on success: after a false, the caller's variables keep their starting values.
  display = info.info.x11.display;
  x_window = info.info.x11.window;
  return true;
}

bool MapWithoutFocus(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(window, display, x_window)) return false;
  XMapRaised(display, x_window);
  // XMapRaised only queues a request; this sends it and waits until the server has processed it.
  // False keeps the queued events for SDL.
  XSync(display, False);
  return true;
}

void UnmapAtOnce(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(window, display, x_window)) return;
  XUnmapWindow(display, x_window);
  XSync(display, False);
}

uint32_t X11WindowId(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  return X11Of(window, display, x_window) ? static_cast<uint32_t>(x_window) : 0;
}

void AskNoFocusOnMap(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(window, display, x_window)) return;
  // _NET_WM_USER_TIME 0: the window was not asked for by the user's input.
  const long never = 0;
  // Format 32 makes Xlib read an array of C longs, even where a long has 64 bits, so the value
  // must be a long.
  XChangeProperty(display, x_window, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(&never), 1);
}

void AskFullScreenOnMap(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(window, display, x_window)) return;
  const Atom states[] = {XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
                         XInternAtom(display, "_NET_WM_STATE_ABOVE", False)};
  // Replaces the whole list, so of this and AskDesktopOnMap, the later call wins.
  XChangeProperty(display, x_window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(states), 2);
}

void AskDesktopOnMap(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(window, display, x_window)) return;
  const auto atom = [&](const char* name) { return XInternAtom(display, name, False); };
  const Atom type = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
  XChangeProperty(display, x_window, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  const Atom states[] = {atom("_NET_WM_STATE_BELOW"), atom("_NET_WM_STATE_STICKY"),
                         atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
  XChangeProperty(display, x_window, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states), 4);
  const long every_desktop = 0xFFFFFFFF;
  XChangeProperty(display, x_window, atom("_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&every_desktop), 1);
  // No input: the window manager never hands it the focus. SDL offers to
  // take the focus itself when asked (WM_TAKE_FOCUS), and would: its other
  // protocols stay.
  XWMHints* hints = XGetWMHints(display, x_window);
  // Stands in when the window has no hints yet; otherwise the existing ones are changed in place,
  // keeping their other fields.
  XWMHints none{};
  XWMHints& changed = hints != nullptr ? *hints : none;
  changed.flags |= InputHint;
  changed.input = False;
  XSetWMHints(display, x_window, &changed);
  // Freed only now, since `changed` may refer to it.
  if (hints != nullptr) XFree(hints);
  Atom* protocols = nullptr;
  int count = 0;
  if (XGetWMProtocols(display, x_window, &protocols, &count) != 0) {
    const Atom take_focus = atom("WM_TAKE_FOCUS");
    int kept = 0;
    for (int i = 0; i < count; ++i) {
      // Compacts in place, as `kept` never passes `i`: with take_focus second of three, the third
      // moves to index 1 and `kept` ends at 2.
      if (protocols[i] != take_focus) protocols[kept++] = protocols[i];
    }
    XSetWMProtocols(display, x_window, protocols, kept);
    XFree(protocols);
  }
}

bool X11WindowLacksTrueColour(SDL_Window* window, int& depth) {
  Display* display = nullptr;
  Window x_window = 0;
  XWindowAttributes attributes;
  if (!X11Of(window, display, x_window) ||
      XGetWindowAttributes(display, x_window, &attributes) == 0 || attributes.visual == nullptr)
    return false;
  depth = attributes.depth;
  // Depth 8 TrueColor gives true, depth 16 TrueColor false, depth 24 PseudoColor true.
  return depth < 15 ||
         (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor);
}

}  // namespace shell
