/*
 * Marks tiles in a byte map and copies the marked ones a run at a time. Reset sizes the map and
 * marks everything, so the first CatchUp copies the whole picture; before it the map has no tiles
 * and CatchUp copies nothing. Lack adds marks between calls, and CatchUp clears them as it copies.
 */
#include "lacking_tiles.h"

#include <algorithm>
#include <cstring>

namespace wayland_layer {

namespace {

// The first lacking tile from `first` on, or `end`: a paced frame leaves
// nearly all tiles caught up, so they are skipped eight at a time.
int NextLacking(const uint8_t* row, int first, int end) {
  // Eight bytes are read only where all lie before `end`; memcpy lets the read start at any
  // alignment.
  while (first + 8 <= end) {
    uint64_t eight;
    std::memcpy(&eight, row + first, sizeof eight);
    if (eight != 0) break;
    first += 8;
  }
  while (first < end && row[first] == 0) ++first;
  return first;
}

}  // namespace

void LackingTiles::Reset(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  across_ = (width_ + kTileSide - 1) / kTileSide;
  down_ = (height_ + kTileSide - 1) / kTileSide;
  lacking_.assign(static_cast<size_t>(across_) * down_, 1);
}

void LackingTiles::Lack(const Rect& wanted) {
  const Rect r = ClipTo(wanted, width_, height_);
  if (r.Empty()) return;
  const int left = r.x / kTileSide;
  // The last pixel, not the one past it, picks the tile: x 10 and w 6 stay in tile 0, w 7 reaches
  // tile 1.
  const int right = (r.x + r.w - 1) / kTileSide;
  const int top = r.y / kTileSide;
  const int bottom = (r.y + r.h - 1) / kTileSide;
  for (int tile_row = top; tile_row <= bottom; ++tile_row) {
    uint8_t* row = lacking_.data() + static_cast<size_t>(tile_row) * across_;
    std::fill(row + left, row + right + 1, uint8_t{1});
  }
}

bool LackingTiles::LacksAny() const {
  return std::any_of(lacking_.begin(), lacking_.end(), [](uint8_t mark) { return mark != 0; });
}

void LackingTiles::CatchUp(uint32_t* copy, ptrdiff_t copy_pitch, const uint32_t* picture,
                           ptrdiff_t pitch) {
  for (int tile_row = 0; tile_row < down_; ++tile_row) {
    uint8_t* row = lacking_.data() + static_cast<size_t>(tile_row) * across_;
    const int top = tile_row * kTileSide;
    const int bottom = std::min(top + kTileSide, height_);
    for (int first = NextLacking(row, 0, across_); first < across_;
         first = NextLacking(row, first, across_)) {
      int end = first + 1;
      while (end < across_ && row[end] != 0) ++end;
      std::fill(row + first, row + end, uint8_t{0});
      const int x = first * kTileSide;
      // Partial tiles at the right edge are cut to the picture: at width 40, tiles 1 and 2 copy 24
      // pixels, 96 bytes a row.
      const size_t bytes = static_cast<size_t>(std::min(end * kTileSide, width_) - x) * 4;
      for (int y = top; y < bottom; ++y) {
        std::memcpy(copy + y * copy_pitch + x, picture + y * pitch + x, bytes);
      }
      first = end;
    }
  }
}

}  // namespace wayland_layer
