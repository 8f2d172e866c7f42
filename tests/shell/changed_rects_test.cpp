// Which parts of the window a frame puts: the changed tiles as rectangles.

#include "shell/show/changed_rects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attractors/palette.h"
#include "support/idle_canvas_host.h"

namespace shell {
namespace {

using attractors::TileMark;

using NoHost = testing_support::IdleCanvasHost;

// A canvas of width x height pixels whose tiles are marked as `rows` draws
// them: one string a row of tiles, '#' for a changed tile.
struct MarkedCanvas {
  NoHost host;
  std::vector<uint32_t> pixels;
  attractors::WindowCanvas canvas{host, attractors::kCgaPalette};

  MarkedCanvas(int width, int height, const std::vector<std::string>& rows)
      : pixels(static_cast<size_t>(width) * height) {
    canvas.SetPixels(pixels.data(), width, width, height);
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) {
        canvas.Changes()[r * canvas.TilesAcross() + c] =
            rows[r][c] == '#' ? TileMark::kChanged : TileMark::kClean;
      }
    }
  }
};

using attractors::kTileHeight;
using attractors::kTileWidth;

// A rectangle of whole tiles, in pixels.
PixelRect Tiles(int x, int y, int w, int h) {
  return {x * kTileWidth, y * kTileHeight, w * kTileWidth, h * kTileHeight};
}

TEST(ChangedRects, RunsMakeOneRectangleAndEqualSpansBelowMakeItTaller) {
  struct Case {
    const char* name;
    int width;
    int height;
    std::vector<std::string> rows;
    std::vector<PixelRect> expected;
  };
  // Four tiles across, three down; and a surface of 3.5 x 1.5 tiles.
  const int w = 4 * kTileWidth;
  const int h = 3 * kTileHeight;
  const int ragged_w = 3 * kTileWidth + kTileWidth / 2;
  const int ragged_h = kTileHeight + kTileHeight / 2;
  const Case cases[] = {
      {"nothing changed", w, h, {"....", "....", "...."}, {}},
      {"one tile", w, h, {"....", ".#..", "...."}, {Tiles(1, 1, 1, 1)}},
      {"a run", w, h, {".##.", "....", "...."}, {Tiles(1, 0, 2, 1)}},
      {"two runs in a row", w, h, {"#..#", "....", "...."}, {Tiles(0, 0, 1, 1), Tiles(3, 0, 1, 1)}},
      {"a column", w, h, {".#..", ".#..", ".#.."}, {Tiles(1, 0, 1, 3)}},
      {"a block", w, h, {"....", ".##.", ".##."}, {Tiles(1, 1, 2, 2)}},
      {"another span below starts anew",
       w,
       h,
       {".##.", ".#..", "...."},
       {Tiles(1, 0, 2, 1), Tiles(1, 1, 1, 1)}},
      {"a gap ends a column",
       w,
       h,
       {"#...", "....", "#..."},
       {Tiles(0, 0, 1, 1), Tiles(0, 2, 1, 1)}},
      {"two columns side by side",
       w,
       h,
       {"#.#.", "#.#.", "...."},
       {Tiles(0, 0, 1, 2), Tiles(2, 0, 1, 2)}},
      {"everything", w, h, {"####", "####", "####"}, {Tiles(0, 0, 4, 3)}},
      // The last column of tiles is half a tile wide, the last row half high.
      {"clipped at the edges",
       ragged_w,
       ragged_h,
       {"...#", "...#"},
       {{3 * kTileWidth, 0, kTileWidth / 2, ragged_h}}},
      {"all of a surface that is not whole tiles",
       ragged_w,
       ragged_h,
       {"####", "####"},
       {{0, 0, ragged_w, ragged_h}}},
      // Runs of clean marks longer than the eight skipped at a time.
      {"far apart in a wide row",
       20 * kTileWidth,
       kTileHeight,
       {"#..........#.......#"},
       {Tiles(0, 0, 1, 1), Tiles(11, 0, 1, 1), Tiles(19, 0, 1, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkedCanvas marked(c.width, c.height, c.rows);
    ChangedRects changed;
    EXPECT_EQ(changed.Take(marked.canvas), c.expected);
    for (TileMark m : marked.canvas.Changes()) EXPECT_EQ(m, TileMark::kClean);
    EXPECT_TRUE(changed.Take(marked.canvas).empty()) << "the marks were not cleared";
  }
}

// Points as a frame draws them: the rectangles cover every changed pixel,
// each rectangle is no more than the tiles of the points it covers (so the
// server copies what changed and little more), they do not overlap, and they
// come by their tops, then their left edges, as the X server's sorted clip
// lists take them.
TEST(ChangedRects, PointsAreCoveredByTheirTilesAlone) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> points;  // pixels (column, row)
    std::vector<PixelRect> expected;
  };
  const int w = 8 * kTileWidth;
  const int h = 8 * kTileHeight;
  const Case cases[] = {
      {"one point", {{kTileWidth + 3, 2 * kTileHeight + 1}}, {Tiles(1, 2, 1, 1)}},
      {"two points in one tile", {{0, 0}, {kTileWidth - 1, kTileHeight - 1}}, {Tiles(0, 0, 1, 1)}},
      {"neighbours across a tile edge",
       {{kTileWidth - 1, 0}, {kTileWidth, 0}},
       {Tiles(0, 0, 2, 1)}},
      {"scattered",
       {{5 * kTileWidth, 7 * kTileHeight}, {0, 3 * kTileHeight}, {7 * kTileWidth, 0}},
       {Tiles(7, 0, 1, 1), Tiles(0, 3, 1, 1), Tiles(5, 7, 1, 1)}},
      {"a diagonal", {{0, 0}, {kTileWidth, kTileHeight}}, {Tiles(0, 0, 1, 1), Tiles(1, 1, 1, 1)}},
      {"the last pixel", {{w - 1, h - 1}}, {Tiles(7, 7, 1, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkedCanvas marked(w, h, std::vector<std::string>(8, "........"));
    const float units_per_pixel = marked.canvas.Units().Height() / static_cast<float>(h);
    for (const auto& [column, row] : c.points) {
      marked.canvas.PlotPoint((static_cast<float>(column) + 0.5f) * units_per_pixel,
                              (static_cast<float>(row) + 0.5f) * units_per_pixel, 0xFFFFFF);
    }
    ChangedRects changed;
    const std::vector<PixelRect> rects = changed.Take(marked.canvas);
    EXPECT_EQ(rects, c.expected);
    for (const auto& [column, row] : c.points) {
      int covering = 0;
      for (const PixelRect& r : rects) {
        covering += column >= r.x && column < r.x + r.w && row >= r.y && row < r.y + r.h;
      }
      EXPECT_EQ(covering, 1) << "point " << column << "," << row;
    }
    for (size_t i = 1; i < rects.size(); ++i) {
      EXPECT_TRUE(rects[i - 1].y < rects[i].y ||
                  (rects[i - 1].y == rects[i].y && rects[i - 1].x < rects[i].x))
          << "rectangle " << i << " out of order";
    }
  }
}

TEST(ChangedRects, APlotMarksTheTileItLandsIn) {
  MarkedCanvas marked(4 * kTileWidth, 3 * kTileHeight, {"....", "....", "...."});
  const auto& units = marked.canvas.Units();
  // A pixel in the third tile across, the second down.
  const int column = 2 * kTileWidth + 2;
  const int row = kTileHeight + kTileHeight / 2;
  const float units_per_pixel = units.Height() / static_cast<float>(3 * kTileHeight);
  marked.canvas.PlotPoint((static_cast<float>(column) + 0.5f) * units_per_pixel,
                          (static_cast<float>(row) + 0.5f) * units_per_pixel, 0xFFFFFF);
  ChangedRects changed;
  const std::vector<PixelRect> expected = {Tiles(2, 1, 1, 1)};
  EXPECT_EQ(changed.Take(marked.canvas), expected);
  EXPECT_EQ(marked.pixels[static_cast<size_t>(row) * 4 * kTileWidth + column], 0xFFFFFFu);
}

}  // namespace
}  // namespace shell
