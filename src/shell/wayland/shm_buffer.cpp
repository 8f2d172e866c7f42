/*
 * Keeps a block of pixels shared with the compositor and brings it up to date by copying only what
 * changed since this buffer's last use. Create maps the memory, Lacks gathers rectangles frame by
 * frame, and CatchUp copies them, empties the list and sets busy_, which the release event clears.
 * CatchUp does not test busy_ itself, so the caller must check Busy first.
 */
#include "shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>

namespace wayland_layer {

namespace {

// Past this many rectangles a buffer takes the whole picture: one copy of
// everything is cheaper than sorting out overlaps.
constexpr size_t kMostLackingRects = 64;

}  // namespace

ShmBuffer::~ShmBuffer() { Destroy(); }

void ShmBuffer::OnRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

bool ShmBuffer::Create(wl_shm* shm, int width, int height) {
  Destroy();
  if (width <= 0 || height <= 0) return false;
  const size_t stride = static_cast<size_t>(width) * 4;
  const size_t bytes = stride * static_cast<size_t>(height);
  const int fd = memfd_create("attractor-show-buffer", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* memory = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
    memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (memory == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
  buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int32_t>(stride),
                                      WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory; neither the pool nor the fd is needed.
  wl_shm_pool_destroy(pool);
  close(fd);
  static const wl_buffer_listener listener = {.release = &ShmBuffer::OnRelease};
  // The listener holds `this`, so the object must stay at its address while the buffer lives.
  wl_buffer_add_listener(buffer_, &listener, this);
  pixels_ = static_cast<uint32_t*>(memory);
  bytes_ = bytes;
  width_ = width;
  height_ = height;
  busy_ = false;
  lacks_all_ = true;
  lacking_.clear();
  return true;
}

void ShmBuffer::Destroy() {
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (pixels_ != nullptr) munmap(pixels_, bytes_);
  buffer_ = nullptr;
  pixels_ = nullptr;
  bytes_ = 0;
  width_ = height_ = 0;
}

void ShmBuffer::Lacks(const std::vector<Rect>& changed) {
  if (lacks_all_) return;
  // With 60 rectangles held, 4 more still fit, but 5 more make 65 and turn the list into one full
  // copy.
  if (lacking_.size() + changed.size() > kMostLackingRects) {
    lacks_all_ = true;
    lacking_.clear();
    return;
  }
  lacking_.insert(lacking_.end(), changed.begin(), changed.end());
}

void ShmBuffer::CatchUp(const uint32_t* picture, ptrdiff_t pitch) {
  const auto copy = [&](const Rect& wanted) {
    // Clipped here, so a caller's rectangle past the edge cannot write outside.
    const Rect r = ClipTo(wanted, width_, height_);
    if (r.Empty()) return;
    const size_t row_bytes = static_cast<size_t>(r.w) * 4;
    for (int y = r.y; y < r.y + r.h; ++y) {
      // Offsets count pixels, row_bytes counts bytes. With width_ 100 and pitch 128, a rectangle
      // at x 10, y 2 starts at pixel 210 here and 266 in the picture.
      std::memcpy(pixels_ + static_cast<size_t>(y) * width_ + r.x, picture + y * pitch + r.x,
                  row_bytes);
    }
  };
  if (lacks_all_) {
    copy({0, 0, width_, height_});
  } else {
    for (const Rect& r : lacking_) copy(r);
  }
  lacks_all_ = false;
  lacking_.clear();
  // Only a release clears this, so the caller must go on to attach and commit the buffer.
  busy_ = true;
}

}  // namespace wayland_layer
