/*
 * Turns the canvas's per-tile change marks into pixel rectangles, clearing the marks on the way.
 * Take sweeps the tile rows downwards: NextChanged finds where each run of marks begins, and the
 * run either lengthens a rectangle from the row above or starts a new one. The returned list is a
 * member, overwritten by the next Take.
 */
#include "changed_rects.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace shell {

namespace {

// The first changed mark from `first` on, or `end`: a paced frame's marks are
// nearly all clean, so they are skipped eight at a time.
int NextChanged(const attractors::TileMark* row, int first, int end) {
  static_assert(static_cast<int>(attractors::TileMark::kClean) == 0);
  // Counts on a mark being one byte wide; with kClean as 0, one compare then tests eight.
  while (first + 8 <= end) {
    uint64_t eight;
    std::memcpy(&eight, row + first, sizeof eight);
    if (eight != 0) break;
    first += 8;
  }
  while (first < end && row[first] == attractors::TileMark::kClean) ++first;
  return first;
}

}  // namespace

const std::vector<PixelRect>& ChangedRects::Take(attractors::WindowCanvas& canvas) {
  using attractors::kTileHeight;
  using attractors::kTileWidth;
  using attractors::TileMark;
  rects_.clear();
  growing_.clear();
  std::vector<TileMark>& marks = canvas.Changes();
  const int across = canvas.TilesAcross();
  const int width = canvas.Units().WidthPixels();
  const int height = canvas.Units().HeightPixels();
  for (int tile_row = 0; tile_row < canvas.TilesDown(); ++tile_row) {
    const int y = tile_row * kTileHeight;
    const int h = std::min(y + kTileHeight, height) - y;
    TileMark* row = marks.data() + static_cast<size_t>(tile_row) * across;
    next_growing_.clear();
    // Runs and growing_ both go left to right, so this index never has to step back.
    size_t above = 0;
    for (int first = NextChanged(row, 0, across); first < across;
         first = NextChanged(row, first, across)) {
      int last = first;
      while (last + 1 < across && row[last + 1] == TileMark::kChanged) ++last;
      std::fill(row + first, row + last + 1, TileMark::kClean);
      const int x = first * kTileWidth;
      const int w = std::min((last + 1) * kTileWidth, width) - x;
      first = last + 1;
      while (above < growing_.size() && rects_[growing_[above]].x < x) ++above;
      // Both edges must match: tiles 2 to 4 below tiles 2 to 5 start a new rectangle.
      if (above < growing_.size() && rects_[growing_[above]].x == x &&
          rects_[growing_[above]].w == w) {
        rects_[growing_[above]].h += h;
        next_growing_.push_back(growing_[above++]);
      } else {
        rects_.push_back({x, y, w, h});
        next_growing_.push_back(rects_.size() - 1);
      }
    }
    // A rectangle not lengthened in this row drops out here and can't grow again.
    growing_.swap(next_growing_);
  }
  return rects_;
}

}  // namespace shell
