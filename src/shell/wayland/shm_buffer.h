#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lacking_tiles.h"
#include "layer_events.h"

struct wl_buffer;
struct wl_shm;

namespace wayland_layer {

// One wl_shm buffer of XRGB8888 pixels (0x00RRGGBB in a uint32_t, as the
// show draws them), shared with the compositor through a memfd. It is busy
// from its attach until the compositor releases it; meanwhile it must not be
// written. It keeps a map of the tiles it still lacks of the picture, so
// that only what changed since its own last use is copied into it.
class ShmBuffer {
 public:
  ShmBuffer() = default;
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;
  ~ShmBuffer();

  // Makes the buffer; false (and nothing made) when the memory or the
  // compositor's pool cannot be had.
  bool Create(wl_shm* shm, int width, int height);
  void Destroy();
  bool Made() const { return buffer_ != nullptr; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Busy() const { return busy_; }
  wl_buffer* Handle() const { return buffer_; }

  // Notes rectangles of the picture that changed; a fresh buffer lacks all of it.
  void Lacks(const std::vector<Rect>& changed);
  // Copies what it lacks from `picture` (rows `pitch` pixels apart, of this
  // buffer's size) and marks it busy: it is about to be attached.
  void CatchUp(const uint32_t* picture, ptrdiff_t pitch);

 private:
  static void OnRelease(void* data, wl_buffer* buffer);

  wl_buffer* buffer_ = nullptr;
  uint32_t* pixels_ = nullptr;
  size_t bytes_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool busy_ = false;
  LackingTiles lacking_;
};

}  // namespace wayland_layer
