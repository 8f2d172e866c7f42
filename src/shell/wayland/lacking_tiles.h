#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layer_events.h"

namespace wayland_layer {

// Which tiles of a picture one copy of it (a buffer of the swap chain) lacks:
// those changed since the copy last caught up. Each copy keeps its own map,
// so a tile changed while a copy was held by the compositor is still owed to
// it however many frames later it comes back, and nothing else is copied.
class LackingTiles {
 public:
  // The tiles' side in pixels: the show's changes come as whole tiles of
  // this size, so a change marks no more than it names.
  static constexpr int kTileSide = 16;

  // A copy of a `width` x `height` picture that lacks all of it.
  void Reset(int width, int height);
  // The copy lacks `r` too (clipped to the picture; the tiles it touches).
  void Lack(const Rect& r);
  bool LacksAny() const;
  // Copies the tiles the copy lacks from `picture` (rows `pitch` pixels
  // apart) into `copy` (rows `copy_pitch` apart), both of the picture's
  // size; the copy then lacks nothing.
  void CatchUp(uint32_t* copy, ptrdiff_t copy_pitch, const uint32_t* picture, ptrdiff_t pitch);

 private:
  int width_ = 0;
  int height_ = 0;
  int across_ = 0;
  int down_ = 0;
  // One byte a tile, row by row, nonzero where lacking.
  std::vector<uint8_t> lacking_;
};

}  // namespace wayland_layer
