/*
 * Reaches through SDL to the X11 display and window beneath it, for work done with Xlib directly.
 * Functions handed an SDL window get both from X11Of and draw back when it is not an X11 one. X
 * errors take two steps: the handler only records them in shared statics, and ReportXErrors prints
 * and forgets them later. ClearHostWindowEarly uses a connection of its own, which stays open
 * until CloseEarlyConnection. XImagePresenter converts changed rectangles to the window's pixel
 * format and sends them as XImages.
 */
#include "x11_host.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstdio>

#include "shell/show/show_signals.h"

namespace shell {

namespace {

bool X11Of(SDL_Window* window, Display*& display, Window& x_window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo wants the caller's SDL version in the struct before it fills in the rest.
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

// Returning lets the program go on, where Xlib's default handler would end it. An error on the
// window being probed is dropped, since the prober learns of it from the failed call.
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

// The early connection stays open until SDL has made its own: a bare X
// server resets when its last client leaves, and SDL's connection, made just
// after, would meet the reset.
Display* early_display = nullptr;

uint32_t ClearHostWindowEarly(uint32_t window, std::string& error) {
  // Installed before the first request, so that asking about a missing window does not end the
  // process.
  InstallXErrorHandlers();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const std::string name = XDisplayName(nullptr);
    error = name.empty() ? "attractor-show: no X11 display (DISPLAY is not set)"
                         : "attractor-show: cannot open the display " + name;
    return 0;
  }
  const Window target = window != 0 ? window : DefaultRootWindow(display);
  // The probe waits for its reply, so a BadWindow for this id arrives while expected_missing is
  // set. It is cleared right after, or later errors on the same window would be lost.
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
  // Until a flush the fill may sit in Xlib's output buffer, and the window would keep its old
  // contents.
  XFlush(display);
  early_display = display;
  return static_cast<uint32_t>(target);
}

// The null test makes a second call, or one without an early connection, do nothing.
void CloseEarlyConnection() {
  if (early_display == nullptr) return;
  XCloseDisplay(early_display);
  early_display = nullptr;
}

void WatchHostWindow(SDL_Window* window) {
  Display* display = nullptr;
  Window host = 0;
  if (!X11Of(window, display, host)) return;
  // SDL keeps raw X events to itself unless this is enabled, and HostWindowDestroyed would have no
  // message to judge.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // XSelectInput replaces this client's whole mask for the window, so both masks go in one call;
  // other clients' selections are untouched.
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
  // The id is compared too, since a DestroyNotify on this connection can concern another window.
  return event.type == DestroyNotify && event.xdestroywindow.window == host;
}

bool HostWindowExists(SDL_Window* window) {
  Display* display = nullptr;
  Window host = 0;
  if (!X11Of(window, display, host)) return true;
  // Without this, a late error of an earlier request on the host could arrive during the probe and
  // be dropped as expected.
  XSync(display, False);  // errors of earlier requests are recorded as usual
  expected_missing = host;
  XWindowAttributes attributes;
  const Status found = XGetWindowAttributes(display, host, &attributes);
  expected_missing = 0;
  return found != 0;
}

// Xlib keeps one handler of each kind for the whole process, so these serve SDL's connection as
// well as the early one, until other code sets its own.
void InstallXErrorHandlers() {
  XSetErrorHandler(RecordXError);
  XSetIOErrorHandler(ReportLostConnection);
}

bool XErrorsArrived() { return recorded_count != 0; }

namespace {

// The kinds of X error said so far: a request that fails keeps failing at
// every frame, and one line of each kind is enough.
std::array<RecordedError, 16> said;
size_t said_count = 0;
bool said_too_many = false;

// The resource is left out of the comparison: the same request failing the same way on two windows
// is one kind and gets one line.
bool SaidBefore(const RecordedError& e) {
  for (size_t i = 0; i < said_count; ++i) {
    if (said[i].error_code == e.error_code && said[i].request_code == e.request_code &&
        said[i].minor_code == e.minor_code)
      return true;
  }
  return false;
}

}  // namespace

void ReportXErrors() {
  // With 20 errors recorded, 16 are described; the other 4 left no details and only set unsaid,
  // which leads to the closing line.
  const size_t described = recorded_count < recorded.size() ? recorded_count : recorded.size();
  bool unsaid = recorded_count > described;
  for (size_t i = 0; i < described; ++i) {
    const RecordedError& e = recorded[i];
    if (SaidBefore(e)) continue;
    // said is never emptied, so a kind is printed once in the life of the process; a 17th kind
    // gets only the general line.
    if (said_count == said.size()) {
      unsaid = true;
      continue;
    }
    said[said_count++] = e;
    char text[160] = "";
    XGetErrorText(error_display, e.error_code, text, sizeof text);
    std::fprintf(stderr,
                 "attractor-show: X error: %s (request %u.%u, resource 0x%lx); the show goes on "
                 "and says no more of this kind\n",
                 text, e.request_code, e.minor_code, static_cast<unsigned long>(e.resource));
  }
  if (unsaid && !said_too_many) {
    said_too_many = true;
    std::fprintf(stderr, "attractor-show: more X errors; the show goes on and says no more\n");
  }
  recorded_count = 0;
}

void AskNoFocusOnMap(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(window, display, x_window)) return;
  // _NET_WM_USER_TIME 0: the window was not asked for by the user's input.
  const long never = 0;
  // Format 32 makes Xlib read an array of long even where long has 64 bits, hence the type of
  // never.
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

namespace {

// 0x3FF00000 gives 20. An empty mask gives 0; the test for it keeps the loop from running forever.
int LowestBit(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// 0x3FF00000 gives 10; an empty mask gives 0, and Convert then adds nothing for that channel.
int BitCount(unsigned long mask) {
  int bits = 0;
  for (; mask != 0; mask >>= 1) bits += static_cast<int>(mask & 1);
  return bits;
}

}  // namespace

bool X11WindowLacksTrueColour(SDL_Window* window, int& depth) {
  Display* display = nullptr;
  Window x_window = 0;
  XWindowAttributes attributes;
  if (!X11Of(window, display, x_window) ||
      XGetWindowAttributes(display, x_window, &attributes) == 0 || attributes.visual == nullptr)
    return false;
  depth = attributes.depth;
  // TrueColor of depth 8 fails the first test and PseudoColor of depth 24 the second. DirectColor
  // passes here, though XImagePresenter::Create takes TrueColor alone.
  return depth < 15 ||
         (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor);
}

std::unique_ptr<XImagePresenter> XImagePresenter::Create(SDL_Window* window, std::string& error) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!X11Of(window, display, x_window)) {
    error = "not an X11 window";
    return nullptr;
  }
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, x_window, &attributes) == 0 || attributes.visual == nullptr) {
    error = "the window's visual cannot be read";
    return nullptr;
  }
  Visual* visual = attributes.visual;
  int formats = 0;
  int bits_per_pixel = 0;
  // How many bits a pixel fills in an image is the server's choice for each depth: depth 24
  // usually takes 32. If no format matches, the count stays 0 and the window is refused below.
  if (XPixmapFormatValues* list = XListPixmapFormats(display, &formats)) {
    for (int i = 0; i < formats; ++i) {
      if (list[i].depth == attributes.depth) bits_per_pixel = list[i].bits_per_pixel;
    }
    XFree(list);
  }
  if (visual->c_class != TrueColor || bits_per_pixel != 32) {
    char text[96];
    std::snprintf(text, sizeof text, "a %d-bit window that is not true-colour of 32-bit pixels",
                  attributes.depth);
    error = text;
    return nullptr;
  }
  std::unique_ptr<XImagePresenter> presenter(new XImagePresenter);
  presenter->display_ = display;
  presenter->window_ = x_window;
  presenter->visual_ = visual;
  presenter->depth_ = attributes.depth;
  presenter->red_ = {LowestBit(visual->red_mask), BitCount(visual->red_mask)};
  presenter->green_ = {LowestBit(visual->green_mask), BitCount(visual->green_mask)};
  presenter->blue_ = {LowestBit(visual->blue_mask), BitCount(visual->blue_mask)};
  presenter->gc_ = XCreateGC(display, x_window, 0, nullptr);
  return presenter;
}

// Only the graphics context belongs to the presenter; the display is SDL's, so the presenter must
// be destroyed before SDL closes it.
XImagePresenter::~XImagePresenter() {
  if (gc_ != nullptr) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
}

bool XImagePresenter::PixelSize(int& width, int& height) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(static_cast<Display*>(display_), window_, &attributes) == 0)
    return false;
  width = attributes.width;
  height = attributes.height;
  return width > 0 && height > 0;
}

// Each 8-bit channel widened (or narrowed) to its mask, the top bits
// repeated below, so white stays white.
uint32_t XImagePresenter::Convert(uint32_t rgb) const {
  const auto channel = [](uint32_t value, const Channel& c) {
    uint32_t wide = 0;
    // For 10 bits, 0xFF first gives 0xFF << 2 = 0x3FC; then left is -6 and 0xFF >> 6 = 3 fills the
    // low bits, making 0x3FF. For 5 bits, left is -3 and one pass gives 0x1F.
    for (int filled = 0; filled < c.bits; filled += 8) {
      const int left = c.bits - filled - 8;
      wide |= left >= 0 ? value << left : value >> -left;
    }
    return wide << c.shift;
  };
  return channel((rgb >> 16) & 0xFF, red_) | channel((rgb >> 8) & 0xFF, green_) |
         channel(rgb & 0xFF, blue_);
}

void XImagePresenter::Present(const uint32_t* pixels, int width,
                              const std::vector<SDL_Rect>& changed) {
  Display* display = static_cast<Display*>(display_);
  for (const SDL_Rect& r : changed) {
    tile_.resize(static_cast<size_t>(r.w) * r.h);
    for (int row = 0; row < r.h; ++row) {
      // Picture rows lie width pixels apart, tile rows r.w, which is why the image below has r.w *
      // 4 bytes a line. Nothing clips here: each rectangle must lie within the picture.
      const uint32_t* from = pixels + static_cast<size_t>(r.y + row) * width + r.x;
      uint32_t* to = tile_.data() + static_cast<size_t>(row) * r.w;
      for (int column = 0; column < r.w; ++column) to[column] = Convert(from[column]);
    }
    XImage* image =
        XCreateImage(display, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap,
                     0, reinterpret_cast<char*>(tile_.data()), static_cast<unsigned>(r.w),
                     static_cast<unsigned>(r.h), 32, r.w * 4);
    if (image == nullptr) continue;
    // The tile is in this machine's byte order; Xlib swaps it for the server.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    // Xlib has taken the pixels by the time this returns, so the next rectangle may overwrite
    // tile_.
    XPutImage(display, window_, static_cast<GC>(gc_), image, 0, 0, r.x, r.y,
              static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
    image->data = nullptr;  // the tile's, not Xlib's to free
    XDestroyImage(image);
  }
  XFlush(display);
}

}  // namespace shell
