#include "changed_rects.h"

#include <algorithm>

namespace shell {

const std::vector<PixelRect>& ChangedRects::Take(attractors::WindowCanvas& canvas) {
  using attractors::kTileSize;
  using attractors::TileMark;
  rects_.clear();
  growing_.clear();
  std::vector<TileMark>& marks = canvas.Changes();
  const int across = canvas.TilesAcross();
  const int width = canvas.Units().WidthPixels();
  const int height = canvas.Units().HeightPixels();
  for (int tile_row = 0; tile_row < canvas.TilesDown(); ++tile_row) {
    const int y = tile_row * kTileSize;
    const int h = std::min(y + kTileSize, height) - y;
    TileMark* row = marks.data() + static_cast<size_t>(tile_row) * across;
    next_growing_.clear();
    size_t above = 0;
    for (int first = 0; first < across;) {
      if (row[first] == TileMark::kClean) {
        ++first;
        continue;
      }
      int last = first;
      while (last + 1 < across && row[last + 1] == TileMark::kChanged) ++last;
      std::fill(row + first, row + last + 1, TileMark::kClean);
      const int x = first * kTileSize;
      const int w = std::min((last + 1) * kTileSize, width) - x;
      first = last + 1;
      while (above < growing_.size() && rects_[growing_[above]].x < x) ++above;
      if (above < growing_.size() && rects_[growing_[above]].x == x &&
          rects_[growing_[above]].w == w) {
        rects_[growing_[above]].h += h;
        next_growing_.push_back(growing_[above++]);
      } else {
        rects_.push_back({x, y, w, h});
        next_growing_.push_back(rects_.size() - 1);
      }
    }
    growing_.swap(next_growing_);
  }
  return rects_;
}

}  // namespace shell
