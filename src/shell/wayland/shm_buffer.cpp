/*
 * Keeps one pixel buffer in memory that this process shares with the compositor. Create builds it
 * from a memfd and a pool, Lacks gathers changed rectangles, and CatchUp copies them in and sets
 * busy_, which the compositor's release event clears through OnRelease.
 */
#include "shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace wayland_layer {

ShmBuffer::~ShmBuffer() { Destroy(); }

void ShmBuffer::OnRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

bool ShmBuffer::Create(wl_shm* shm, int width, int height) {
  Destroy();
  if (width <= 0 || height <= 0) return false;
  // Four bytes a pixel: 1920 by 1080 gives a stride of 7680 and 8294400 bytes.
  const size_t stride = static_cast<size_t>(width) * 4;
  const size_t bytes = stride * static_cast<size_t>(height);
  const int fd = memfd_create("attractor-show-buffer", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* memory = MAP_FAILED;
  // A new memfd is empty, so it gets its size first; touching mapped pages past its end would
  // raise SIGBUS.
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
  wl_buffer_add_listener(buffer_, &listener, this);
  pixels_ = static_cast<uint32_t*>(memory);
  bytes_ = bytes;
  width_ = width;
  height_ = height;
  busy_ = false;
  lacking_.Reset(width, height);
  return true;
}

// Clearing the handles makes a second call do nothing, as when the destructor follows an explicit
// Destroy.
void ShmBuffer::Destroy() {
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (pixels_ != nullptr) munmap(pixels_, bytes_);
  buffer_ = nullptr;
  pixels_ = nullptr;
  bytes_ = 0;
  width_ = height_ = 0;
}

void ShmBuffer::Lacks(const std::vector<Rect>& changed) {
  for (const Rect& r : changed) lacking_.Lack(r);
}

void ShmBuffer::CatchUp(const uint32_t* picture, ptrdiff_t pitch) {
  lacking_.CatchUp(pixels_, width_, picture, pitch);
  busy_ = true;
}

}  // namespace wayland_layer
