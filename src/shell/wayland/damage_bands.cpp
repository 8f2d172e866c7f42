/*
 * Folds the changed rectangles into a leftmost and rightmost edge for each horizontal band, then
 * emits one rectangle for each band that was touched.
 */
#include "damage_bands.h"

#include <algorithm>
#include <climits>

namespace wayland_layer {

std::vector<Rect> DamageBands(const std::vector<Rect>& changed, int width, int height, int bands,
                              int tile) {
  std::vector<Rect> damage;
  if (width <= 0 || height <= 0) return damage;
  tile = std::max(tile, 1);
  const int tile_rows = (height + tile - 1) / tile;
  // Rounding up to whole tile rows can leave the last band short: height 1080, tile 16 and 8 bands
  // give 68 tile rows, bands of 144 and a last one of 72.
  const int band_height = (tile_rows + std::max(bands, 1) - 1) / std::max(bands, 1) * tile;
  const int count = (height + band_height - 1) / band_height;
  std::vector<int> left(static_cast<size_t>(count), INT_MAX);
  std::vector<int> right(static_cast<size_t>(count), INT_MIN);
  for (const Rect& wanted : changed) {
    const Rect r = ClipTo(wanted, width, height);
    if (r.Empty()) continue;
    for (int band = r.y / band_height; band <= (r.y + r.h - 1) / band_height; ++band) {
      left[band] = std::min(left[band], r.x);
      right[band] = std::max(right[band], r.x + r.w);
    }
  }
  for (int band = 0; band < count; ++band) {
    // An untouched band still holds INT_MAX and INT_MIN.
    if (left[band] > right[band]) continue;
    const int top = band * band_height;
    damage.push_back(
        {left[band], top, right[band] - left[band], std::min(top + band_height, height) - top});
  }
  return damage;
}

}  // namespace wayland_layer
