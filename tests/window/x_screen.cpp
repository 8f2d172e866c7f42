/*
 * Reads and drives an X display through Xlib: it copies the root window's pixels, looks up a
 * top-level window by process id and fakes a key press. Each function works on the caller's
 * connection and keeps no state between calls. What Xlib allocates along the way is freed before
 * the function returns.
 */
#include "x_screen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace window_test {

Screenshot TakeScreenshot(Display* display) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  Screenshot shot;
  XImage* image =
      XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  // A failed grab gives the default Screenshot, 0 by 0 with no pixels.
  if (image == nullptr) return shot;
  shot.width = attributes.width;
  shot.height = attributes.height;
  shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
  // In this layout a little-endian host can read each pixel as one word; XGetPixel handles the
  // other layouts, but more slowly.
  const bool plain_32 = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0x00FF00 && image->blue_mask == 0x0000FF &&
                        image->byte_order == LSBFirst;
  for (int y = 0; y < shot.height; ++y) {
    // Rows are bytes_per_line apart, which may include padding beyond the width.
    const auto* row = reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
    for (int x = 0; x < shot.width; ++x) {
      const unsigned long p = plain_32 ? row[x] : XGetPixel(image, x, y);
      // Drops the byte above red: 0xFF102030 becomes 0x102030.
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
  for (unsigned int i = 0; i < count && found == None; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A window without the property still yields Success, with no items, so the type of result is
    // checked below.
    if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr) {
      // Xlib returns format-32 items as unsigned longs, even where a long has 64 bits.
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

void TapKey(Display* display, unsigned long keysym) {
  const KeyCode code = XKeysymToKeycode(display, keysym);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  // Sends the queued events now, without waiting for the server to handle them.
  XFlush(display);
}

}  // namespace window_test
