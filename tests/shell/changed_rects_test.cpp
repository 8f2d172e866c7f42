// Which parts of the window a frame puts: the changed tiles as rectangles.

#include "shell/show/changed_rects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attractors/palette.h"

namespace shell {
namespace {

using attractors::TileMark;

class NoHost final : public attractors::CanvasHost {
 public:
  void SeedRandom() override {}
  float NextRandom() override { return 0; }
  void ClearSurface() override {}
  void PumpEvents() override {}
};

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

TEST(ChangedRects, RunsMakeOneRectangleAndEqualSpansBelowMakeItTaller) {
  struct Case {
    const char* name;
    int width;
    int height;
    std::vector<std::string> rows;
    std::vector<PixelRect> expected;
  };
  const Case cases[] = {
      {"nothing changed", 256, 192, {"....", "....", "...."}, {}},
      {"one tile", 256, 192, {"....", ".#..", "...."}, {{64, 64, 64, 64}}},
      {"a run", 256, 192, {".##.", "....", "...."}, {{64, 0, 128, 64}}},
      {"two runs in a row", 256, 192, {"#..#", "....", "...."}, {{0, 0, 64, 64}, {192, 0, 64, 64}}},
      {"a column", 256, 192, {".#..", ".#..", ".#.."}, {{64, 0, 64, 192}}},
      {"a block", 256, 192, {"....", ".##.", ".##."}, {{64, 64, 128, 128}}},
      {"another span below starts anew",
       256,
       192,
       {".##.", ".#..", "...."},
       {{64, 0, 128, 64}, {64, 64, 64, 64}}},
      {"a gap ends a column",
       256,
       192,
       {"#...", "....", "#..."},
       {{0, 0, 64, 64}, {0, 128, 64, 64}}},
      {"two columns side by side",
       256,
       192,
       {"#.#.", "#.#.", "...."},
       {{0, 0, 64, 128}, {128, 0, 64, 128}}},
      {"everything", 256, 192, {"####", "####", "####"}, {{0, 0, 256, 192}}},
      // 200 x 100: the last column of tiles is 8 wide, the last row 36 high.
      {"clipped at the edges", 200, 100, {"...#", "...#"}, {{192, 0, 8, 100}}},
      {"all of a surface that is not whole tiles", 200, 100, {"####", "####"}, {{0, 0, 200, 100}}},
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

TEST(ChangedRects, APlotMarksTheTileItLandsIn) {
  MarkedCanvas marked(256, 192, {"....", "....", "...."});
  const auto& units = marked.canvas.Units();
  // The pixel (130, 70): the third tile across, the second down.
  const float units_per_pixel = units.Height() / 192.0f;
  marked.canvas.PlotPoint(130.5f * units_per_pixel, 70.5f * units_per_pixel, 0xFFFFFF);
  ChangedRects changed;
  const std::vector<PixelRect> expected = {{128, 64, 64, 64}};
  EXPECT_EQ(changed.Take(marked.canvas), expected);
  EXPECT_EQ(marked.pixels[70 * 256 + 130], 0xFFFFFFu);
}

}  // namespace
}  // namespace shell
