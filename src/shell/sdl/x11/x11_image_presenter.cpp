/*
 * Draws 0x00RRGGBB pictures into a true-colour X window whose colour masks may differ from that
 * layout. Create reads the window's visual once and keeps each mask as a shift and a width, which
 * Convert uses for every pixel. Present converts each changed rectangle into one reused buffer,
 * wraps it in a temporary XImage and queues it on the display connection that Create was given.
 */
#include "x11_image_presenter.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

#include "x11_xlib.h"

namespace shell {

namespace {

// A red mask of 0x3FF00000 gives shift 20 here and 10 from BitCount; an empty mask gives 0 from
// both.
int LowestBit(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

int BitCount(unsigned long mask) {
  int bits = 0;
  for (; mask != 0; mask >>= 1) bits += static_cast<int>(mask & 1);
  return bits;
}

}  // namespace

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
  // Depth alone does not tell the storage size (depth 24 may take 24 or 32 bits a pixel), so the
  // server's formats are asked; with no match it stays 0 and the window is refused below.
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

XImagePresenter::~XImagePresenter() {
  // Only the GC is owned here, and freeing it needs the connection still open.
  if (gc_ != nullptr) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
}

bool XImagePresenter::PixelSize(int& width, int& height) {
  XWindowAttributes attributes;
  // On failure width and height keep what the caller put in them.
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
    // For 10 bits, 0x80 gives 0x80 << 2 = 0x200, then left is -6 and 0x80 >> 6 = 2 fills the rest:
    // 0x202. For 5 bits one pass does, 0x80 >> 3 = 0x10.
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
      // No clipping is done: each rectangle must lie within the picture.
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
    // Xlib has taken the pixels by the time this returns, so the next rectangle may overwrite the
    // buffer.
    XPutImage(display, window_, static_cast<GC>(gc_), image, 0, 0, r.x, r.y,
              static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
    image->data = nullptr;  // the tile's, not Xlib's to free
    XDestroyImage(image);
  }
  // Sends the queued puts without waiting for the server to handle them.
  XFlush(display);
}

}  // namespace shell
