#include "x11_shm_image.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>

#include "x11_xlib.h"

namespace shell {

namespace {

// Whether the server refused the segment: a remote server cannot reach this
// machine's shared memory and says so only with an error.
bool attach_refused = false;
int NoteRefusal(Display*, XErrorEvent*) {
  attach_refused = true;
  return 0;
}

constexpr size_t kHugePage = size_t{2} << 20;
// Pictures from this size on are drawn into huge pages, where the kernel
// gives them.
constexpr size_t kHugePicture = 2 * kHugePage;

}  // namespace

struct X11ShmImage::Connection {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  GC point_gc = nullptr;  // without the puts' clip
  Visual* visual = nullptr;
  int depth = 0;
  int completion_type = 0;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  std::vector<XRectangle> clip;  // a put's rectangles, as Xlib takes them
  // Points drawn, by colour.
  std::vector<uint32_t> point_colours;
  std::vector<std::vector<XPoint>> points;

  ~Connection() {
    if (gc != nullptr) XFreeGC(display, gc);
    if (point_gc != nullptr) XFreeGC(display, point_gc);
    if (display != nullptr) XCloseDisplay(display);
  }
};

std::unique_ptr<X11ShmImage> X11ShmImage::Open(SDL_Window* window, std::string& why) {
  Display* sdl_display = nullptr;
  Window x_window = 0;
  if (!X11Of(window, sdl_display, x_window)) {
    why = "not an X11 window";
    return nullptr;
  }
  auto x = std::make_unique<Connection>();
  x->display = XOpenDisplay(DisplayString(sdl_display));
  if (x->display == nullptr) {
    why = "no second connection to the display";
    return nullptr;
  }
  if (!XShmQueryExtension(x->display)) {
    why = "the display offers no MIT-SHM";
    return nullptr;
  }
  x->window = x_window;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x->display, x->window, &attributes)) {
    why = "the window's attributes cannot be read";
    return nullptr;
  }
  const Visual* visual = attributes.visual;
  // SDL puts the same pixels into a DirectColor window (Xvfb's default
  // visual) as into a TrueColor one.
  const bool colour = visual->c_class == TrueColor || visual->c_class == DirectColor;
  if (attributes.depth != 24 || !colour || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0x00FF00 || visual->blue_mask != 0x0000FF) {
    why = "the window's pixels are not 24-bit 0x00RRGGBB";
    return nullptr;
  }
  x->visual = attributes.visual;
  x->depth = attributes.depth;
  x->completion_type = XShmGetEventBase(x->display) + ShmCompletion;
  x->gc = XCreateGC(x->display, x->window, 0, nullptr);
  x->point_gc = XCreateGC(x->display, x->window, 0, nullptr);
  std::unique_ptr<X11ShmImage> image(new X11ShmImage(std::move(x)));
  if (!image->Resize(1, 1)) {
    why = "the display refuses this program's shared memory";
    return nullptr;
  }
  return image;
}

X11ShmImage::X11ShmImage(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}

X11ShmImage::~X11ShmImage() { Release(); }

void X11ShmImage::Release() {
  if (x_->image == nullptr) return;
  WaitIdle();
  XShmDetach(x_->display, &x_->segment);
  // The image's own pixels are the segment's: destroying it frees only the
  // image itself.
  XDestroyImage(x_->image);
  x_->image = nullptr;
  shmdt(x_->segment.shmaddr);
  x_->segment = {};
  pixels_ = nullptr;
  width_ = height_ = 0;
  pitch_ = 0;
}

bool X11ShmImage::Resize(int width, int height) {
  if (x_->image != nullptr && width == width_ && height == height_) return true;
  Release();
  XImage* image =
      XShmCreateImage(x_->display, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap, nullptr,
                      &x_->segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (image == nullptr) return false;
  if (image->bits_per_pixel != 32 || image->bytes_per_line % 4 != 0) {
    XDestroyImage(image);
    return false;
  }
  // In whole huge pages, and asking for them: a point lands anywhere in a
  // picture of tens of megabytes, and with small pages many a point's page
  // is missing from the processor's table of recent pages (at 3840x2160
  // ROSSLER alone draws up to a fifth more points a second in huge pages).
  // The kernel gives shared memory huge pages only where it is set to
  // (/sys/kernel/mm/transparent_hugepage/shmem_enabled "advise" and up).
  const size_t picture = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
  const bool huge = picture >= kHugePicture;
  const size_t bytes = huge ? (picture + kHugePage - 1) / kHugePage * kHugePage : picture;
  x_->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (x_->segment.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  void* memory = shmat(x_->segment.shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(x_->segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return false;
  }
  if (huge) madvise(memory, bytes, MADV_HUGEPAGE);
  x_->segment.shmaddr = image->data = static_cast<char*>(memory);
  x_->segment.readOnly = True;
  attach_refused = false;
  XErrorHandler before = XSetErrorHandler(NoteRefusal);
  const bool sent = XShmAttach(x_->display, &x_->segment) != 0;
  XSync(x_->display, False);
  XSetErrorHandler(before);
  // Once both sides hold it, the segment goes with the last of them.
  shmctl(x_->segment.shmid, IPC_RMID, nullptr);
  if (!sent || attach_refused) {
    shmdt(memory);
    XDestroyImage(image);
    x_->segment = {};
    return false;
  }
  x_->image = image;
  pixels_ = static_cast<uint32_t*>(memory);
  pitch_ = image->bytes_per_line / 4;
  width_ = width;
  height_ = height;
  return true;
}

void X11ShmImage::TakeCompletions() {
  XEvent event;
  while (XCheckTypedEvent(x_->display, x_->completion_type, &event)) copying_ = false;
}

bool X11ShmImage::Idle() {
  if (!copying_) return true;
  // Reads what the server has sent without waiting for more.
  XEventsQueued(x_->display, QueuedAfterReading);
  TakeCompletions();
  // A put the server refused (an error instead) sends no completion: after
  // a while, the show asks the server whether it is done.
  if (copying_ && std::chrono::steady_clock::now() - put_at_ > kLongestCopy) WaitIdle();
  return !copying_;
}

void X11ShmImage::WaitIdle() {
  if (!copying_) return;
  // The server copies a put while it handles the request: once it has
  // answered a later one, every copy is done (and a put whose window has gone
  // sends no completion, only an error).
  XSync(x_->display, False);
  TakeCompletions();
  copying_ = false;
}

void X11ShmImage::Put(const std::vector<PixelRect>& rects) {
  if (x_->image == nullptr || rects.empty()) return;
  // One put of the rectangles' bounds, clipped to them, costs the server one
  // request where a put each would cost one per rectangle: a paced frame
  // changes a few thousand small ones. In parts, so that no request grows
  // past what every server takes.
  for (size_t first = 0; first < rects.size(); first += kRectsPerPut) {
    const size_t end = std::min(rects.size(), first + kRectsPerPut);
    x_->clip.clear();
    int left = rects[first].x;
    int top = rects[first].y;
    int right = left;
    int bottom = top;
    for (size_t i = first; i < end; ++i) {
      const PixelRect& r = rects[i];
      x_->clip.push_back({static_cast<short>(r.x), static_cast<short>(r.y),
                          static_cast<unsigned short>(r.w), static_cast<unsigned short>(r.h)});
      left = std::min(left, r.x);
      top = std::min(top, r.y);
      right = std::max(right, r.x + r.w);
      bottom = std::max(bottom, r.y + r.h);
    }
    // ChangedRects gives them by their tops, and by their left edges at the
    // same top.
    XSetClipRectangles(x_->display, x_->gc, 0, 0, x_->clip.data(),
                       static_cast<int>(x_->clip.size()), YXSorted);
    // The server copies in order: the last put's completion says all are done.
    const bool last = end == rects.size();
    XShmPutImage(x_->display, x_->window, x_->gc, x_->image, left, top, left, top,
                 static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top),
                 last ? True : False);
  }
  XFlush(x_->display);
  copying_ = true;
  put_at_ = std::chrono::steady_clock::now();
}

bool X11ShmImage::DrawPixels(const attractors::PlottedPixel* pixels, size_t count) {
  // A point's coordinates are 16-bit signed in the protocol.
  constexpr int kLargestPointCoordinate = 32767;
  if (x_->image == nullptr || width_ > kLargestPointCoordinate + 1 ||
      height_ > kLargestPointCoordinate + 1)
    return false;
  std::vector<uint32_t>& colours = x_->point_colours;
  std::vector<std::vector<XPoint>>& points = x_->points;
  colours.clear();
  for (std::vector<XPoint>& same : points) same.clear();
  size_t group = 0;
  for (size_t i = 0; i < count; ++i) {
    const attractors::PlottedPixel at = pixels[i];
    if (at.column >= width_ || at.row >= height_) continue;
    const uint32_t colour = pixels_[at.row * pitch_ + at.column];
    if (group >= colours.size() || colours[group] != colour) {
      group =
          static_cast<size_t>(std::find(colours.begin(), colours.end(), colour) - colours.begin());
      if (group == colours.size()) {
        if (colours.size() == kMostPointColours) return false;
        colours.push_back(colour);
        if (points.size() < colours.size()) points.emplace_back();
      }
    }
    points[group].push_back({static_cast<short>(at.column), static_cast<short>(at.row)});
  }
  for (size_t c = 0; c < colours.size(); ++c) {
    XSetForeground(x_->display, x_->point_gc, colours[c]);
    XDrawPoints(x_->display, x_->window, x_->point_gc, points[c].data(),
                static_cast<int>(points[c].size()), CoordModeOrigin);
  }
  XFlush(x_->display);
  return true;
}

}  // namespace shell
