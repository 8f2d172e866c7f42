/*
 * Looks at an X server from outside the program under test: it copies the root window's pixels,
 * finds the top-level windows that belong to a process, and sends close requests and key presses.
 * Windows are matched to a process either by the _NET_WM_PID property that the program sets or by
 * the id ranges that the server assigns to its clients. The functions keep no state between calls
 * and work on the caller's connection.
 */
#include "x_screen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

namespace window_test {

Screenshot TakeScreenshot(Display* display) {
  return TakeScreenshot(display, DefaultScreen(display));
}

Screenshot TakeScreenshot(Display* display, int screen) {
  const Window root = RootWindow(display, screen);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  Screenshot shot;
  XImage* image =
      XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  // A failed capture comes back as a Screenshot without pixels, so callers have to check for that.
  if (image == nullptr) return shot;
  shot.width = attributes.width;
  shot.height = attributes.height;
  shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
  // When the image already holds 0xRRGGBB in 32-bit words, rows are read directly; other layouts
  // go through XGetPixel, which is slower but handles them.
  const bool plain_32 = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0x00FF00 && image->blue_mask == 0x0000FF &&
                        image->byte_order == LSBFirst;
  for (int y = 0; y < shot.height; ++y) {
    // Rows are found by bytes_per_line because a row may be padded beyond its pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
    for (int x = 0; x < shot.width; ++x) {
      const unsigned long p = plain_32 ? row[x] : XGetPixel(image, x, y);
      // The mask drops the bits above the colour, so black compares equal to 0, as PointsIn
      // expects.
      shot.pixels[static_cast<size_t>(y) * shot.width + x] = static_cast<uint32_t>(p & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return shot;
}

Window FindWindowOfProcess(Display* display, pid_t pid) {
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Window root_return = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = None;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) {
    return None;
  }
  // Just the direct children of the root are searched, and the first match ends the loop.
  for (unsigned int i = 0; i < count && found == None; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr) {
      // Xlib hands over items of format 32 as longs, even where a long has 64 bits, hence the cast
      // to unsigned long.
      if (items == 1 && format == 32 &&
          *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid)) {
        found = children[i];
      }
      XFree(data);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::vector<Window> TopLevelWindows(Display* display) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> windows;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    windows.assign(children, children + count);
    if (children != nullptr) XFree(children);
  }
  // XQueryTree lists windows in stacking order; sorting by id lets two lists be compared even when
  // windows were raised in between.
  std::sort(windows.begin(), windows.end());
  return windows;
}

std::vector<Window> TopLevelWindowsMadeBy(Display* display, pid_t pid) {
  // The resource ranges of the process's clients: every id a client makes
  // is its base with some bits of its mask.
  XResClientIdSpec every = {0, XRES_CLIENT_ID_PID_MASK};
  // Client 0 in the request above asks about all clients of the server.
  long id_count = 0;
  XResClientIdValue* ids = nullptr;
  std::vector<XID> clients_of_pid;
  if (XResQueryClientIds(display, 1, &every, &id_count, &ids) == Success) {
    for (long i = 0; i < id_count; ++i) {
      // A value begins with the id it answers for (its first member).
      const auto* id = reinterpret_cast<const XResClientIdSpec*>(&ids[i]);
      // The mask is checked before the process id is read, because a value may carry another kind
      // of id.
      if (id->mask == XRES_CLIENT_ID_PID_MASK && XResGetClientPid(&ids[i]) == pid) {
        clients_of_pid.push_back(id->client);
      }
    }
    XResClientIdsDestroy(id_count, ids);
  }
  int client_count = 0;
  XResClient* clients = nullptr;
  std::vector<XResClient> ranges;
  // This call returns nonzero on success, unlike XResQueryClientIds above, which returns Success
  // (0).
  if (XResQueryClients(display, &client_count, &clients) != 0 && clients != nullptr) {
    for (int i = 0; i < client_count; ++i) {
      for (XID client : clients_of_pid) {
        // Clearing the mask's bits leaves the base: with base 0x2C00000 and mask 0x1FFFFF, the id
        // 0x2C00003 gives 0x2C00000 and so belongs to that client.
        if ((client & ~clients[i].resource_mask) == clients[i].resource_base) {
          ranges.push_back(clients[i]);
        }
      }
    }
    XFree(clients);
  }
  // A process may have several connections and thus several ranges; the result keeps the id order
  // of TopLevelWindows.
  std::vector<Window> made;
  for (Window window : TopLevelWindows(display)) {
    for (const XResClient& range : ranges) {
      if ((window & ~range.resource_mask) == range.resource_base) made.push_back(window);
    }
  }
  return made;
}

void RequestClose(Display* display, Window window) {
  XEvent request = {};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  request.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // so no window manager is needed.
  XSendEvent(display, window, False, NoEventMask, &request);
  // The flush sends the request but does not wait for the window to close.
  XFlush(display);
}

void TapKey(Display* display, unsigned long keysym) {
  // No modifier is pressed, so the keysym of a shifted character taps its key unshifted.
  const KeyCode code = XKeysymToKeycode(display, keysym);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  // The release follows at once, so the key does not stay down and repeat.
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
}

}  // namespace window_test
