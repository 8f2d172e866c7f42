// The frame-rate overlay: its text, where it goes, and that the picture under
// it is the engine's again once the frame is presented.

#include "shell/show/fps_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "attractors/palette.h"
#include "common/bitmap_font.h"
#include "support/idle_canvas_host.h"

namespace shell {
namespace {

constexpr int64_t kSecond = 1'000'000'000;

using NoHost = testing_support::IdleCanvasHost;

// A window's canvas over pixels of its own, rows wider than the surface (as a
// window surface's pitch may be), with a picture of points in every colour.
class Surface {
 public:
  Surface(int width, int height)
      : width_(width),
        pitch_(width + 7),
        height_(height),
        pixels_(static_cast<size_t>(pitch_) * height, 0x123456u),
        canvas_(host_, attractors::kCgaPalette) {
    canvas_.SetPixels(pixels_.data(), pitch_, width, height);
    uint32_t bits = 12345;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        bits = bits * 1103515245u + 12345u;
        const bool lit = (bits >> 16) % 3 == 0;
        pixels_[static_cast<size_t>(y) * pitch_ + x] =
            lit ? attractors::kCgaPalette[9 + (bits >> 8) % 7] : 0u;
      }
    }
    MarkClean();
  }

  attractors::WindowCanvas& Canvas() { return canvas_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * pitch_ + x]; }
  void MarkClean() {
    std::fill(canvas_.Changes().begin(), canvas_.Changes().end(), attractors::TileMark::kClean);
  }
  // The tiles marked changed, as (column, row) of tiles.
  std::vector<std::pair<int, int>> ChangedTiles() {
    std::vector<std::pair<int, int>> tiles;
    for (int ty = 0; ty < canvas_.TilesDown(); ++ty) {
      for (int tx = 0; tx < canvas_.TilesAcross(); ++tx) {
        if (canvas_.Changes()[ty * canvas_.TilesAcross() + tx] == attractors::TileMark::kChanged)
          tiles.emplace_back(tx, ty);
      }
    }
    return tiles;
  }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_;
  int pitch_;
  int height_;
  std::vector<uint32_t> pixels_;
  NoHost host_;
  attractors::WindowCanvas canvas_;
};

TEST(FpsOverlay, NamesTheSceneAndWorksOutTheNumbersOnceASecond) {
  FpsOverlay overlay;
  EXPECT_EQ(overlay.Text(), "");
  overlay.SceneStarting("Hop3");
  EXPECT_EQ(overlay.Text(), "Hop3");
  overlay.Frame(5 * kSecond, 1'000);
  for (int frame = 1; frame < 60; ++frame) {
    overlay.Frame(5 * kSecond + frame * kSecond / 60, 1'000 + 1'000 * frame);
    EXPECT_EQ(overlay.Text(), "Hop3") << "frame " << frame << ": no second has passed";
  }
  overlay.Frame(6 * kSecond, 101'000);
  EXPECT_EQ(overlay.Text(), "Hop3  60 fps  100 000 points/s");
  // A new scene's name at once; the numbers stay until the next second.
  overlay.SceneStarting("LORENZ2");
  EXPECT_EQ(overlay.Text(), "LORENZ2  60 fps  100 000 points/s");
  // A slow frame: 2 frames in 1.5 s, 30 M points.
  overlay.Frame(6 * kSecond + 9 * kSecond / 10, 101'000);
  EXPECT_EQ(overlay.Text(), "LORENZ2  60 fps  100 000 points/s");
  overlay.Frame(7 * kSecond + kSecond / 2, 30'101'000);
  EXPECT_EQ(overlay.Text(), "LORENZ2  1 fps  20 000 000 points/s");
}

// --name: the name alone, however many seconds go by.
TEST(FpsOverlay, TheNameAloneWithoutTheNumbers) {
  FpsOverlay overlay(false);
  overlay.SceneStarting("Hop3");
  for (int frame = 0; frame <= 120; ++frame) overlay.Frame(frame * kSecond / 60, 1'000 * frame);
  EXPECT_EQ(overlay.Text(), "Hop3");
  overlay.SceneStarting("LORENZ2");
  EXPECT_EQ(overlay.Text(), "LORENZ2");
}

TEST(FpsOverlay, SitsInTheTopLeftCornerAndGrowsWithTheScreen) {
  FpsOverlay overlay;
  overlay.SceneStarting("Comet");
  struct Case {
    int width;
    int height;
    int scale;
  };
  // The font's 9 rows at least a 60th of the height, and at least 18 pixels.
  for (const Case& c :
       {Case{320, 200, 2}, Case{1024, 768, 2}, Case{1920, 1080, 2}, Case{1920, 1200, 3},
        Case{2560, 1440, 3}, Case{3840, 2160, 4}, Case{7680, 4320, 8}}) {
    const FpsOverlay::Box box = overlay.Place(c.width, c.height);
    EXPECT_EQ(box.scale, c.scale) << c.height;
    EXPECT_EQ(box.x, 2 * c.scale);
    EXPECT_EQ(box.y, 2 * c.scale);
    EXPECT_EQ(box.width, common::TextWidth("Comet", c.scale) + 4 * c.scale);
    EXPECT_EQ(box.height, common::kGlyphHeight * c.scale + 4 * c.scale);
  }
  // Clipped to a surface smaller than itself.
  const FpsOverlay::Box tiny = overlay.Place(20, 8);
  EXPECT_EQ(tiny.width, 20 - 4);
  EXPECT_EQ(tiny.height, 8 - 4);
}

TEST(FpsOverlay, GroupsDigitsInThrees) {
  struct Case {
    int64_t number;
    const char* grouped;
  };
  for (const Case& c :
       {Case{0, "0"}, Case{999, "999"}, Case{1000, "1 000"}, Case{36378883, "36 378 883"},
        Case{100000, "100 000"}, Case{INT64_MAX, "9 223 372 036 854 775 807"}}) {
    EXPECT_EQ(GroupedDigits(c.number), c.grouped);
  }
}

// The text as the eye sees it: the rows and columns that hold its white
// pixels, on a real screen's surface, and nothing but black around them in
// the box.
TEST(FpsOverlay, ReadableAt1080pAnd4K) {
  struct Case {
    int width;
    int height;
    int least_rows;  // 9 font rows at a dot of 2, and a 60th of the height
  };
  for (const Case& c : {Case{1920, 1080, 18}, Case{3840, 2160, 36}}) {
    Surface surface(c.width, c.height);
    FpsOverlay overlay;
    overlay.SceneStarting("Hop3");
    overlay.Frame(0, 0);
    overlay.Frame(kSecond, 36'378'883);
    ASSERT_EQ(overlay.Text(), "Hop3  1 fps  36 378 883 points/s");
    overlay.Draw(surface.Canvas());
    const FpsOverlay::Box box = overlay.Place(c.width, c.height);
    int top = c.height, bottom = -1, left = c.width, right = -1;
    for (int y = box.y; y < box.y + box.height; ++y) {
      for (int x = box.x; x < box.x + box.width; ++x) {
        const uint32_t pixel = surface.At(x, y);
        if (pixel == FpsOverlay::kTextColour) {
          top = std::min(top, y), bottom = std::max(bottom, y);
          left = std::min(left, x), right = std::max(right, x);
        } else {
          ASSERT_EQ(pixel, 0u) << "the box is black around the text, at " << x << "," << y;
        }
      }
    }
    const int rows = bottom - top + 1;
    EXPECT_GE(rows, c.least_rows) << c.height;
    EXPECT_GE(rows * 60, c.height) << c.height;
    EXPECT_LT(rows * 20, c.height) << c.height << ": small beside the picture";
    EXPECT_LE(top, c.height / 50) << "in the top-left corner";
    EXPECT_LE(left, c.width / 50) << "in the top-left corner";
    EXPECT_LT(right, c.width / 2) << "the whole line fits the screen's left half";
  }
}

TEST(FpsOverlay, DrawnForAFrameAndTakenAwayTheEnginesPictureIsUnchanged) {
  Surface surface(500, 200);
  FpsOverlay overlay;
  overlay.SceneStarting("Hop3");
  overlay.Frame(0, 0);
  overlay.Frame(kSecond, 100'000);
  ASSERT_EQ(overlay.Text(), "Hop3  1 fps  100 000 points/s");  // every glyph the text needs
  const std::vector<uint32_t> picture = surface.Pixels();
  const FpsOverlay::Box box = overlay.Place(surface.Width(), surface.Height());

  overlay.Draw(surface.Canvas());
  // The box holds the text in white on black, exactly as the font draws it.
  std::vector<uint32_t> expected(static_cast<size_t>(box.width) * box.height, 0u);
  common::DrawText(common::PixelRows<uint32_t>{expected.data(), box.width, box.width, box.height},
                   2 * box.scale, 2 * box.scale, overlay.Text(), box.scale,
                   FpsOverlay::kTextColour);
  int white = 0;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      const bool inside =
          x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
      if (inside) {
        ASSERT_EQ(surface.At(x, y), expected[(y - box.y) * box.width + (x - box.x)])
            << x << "," << y;
        white += surface.At(x, y) == FpsOverlay::kTextColour;
      } else {
        ASSERT_EQ(surface.At(x, y), picture[static_cast<size_t>(y) * (500 + 7) + x])
            << x << "," << y;
      }
    }
  }
  EXPECT_GT(white, 100);
  // Its tiles are put to the window with the frame.
  // Its tiles are every tile the box touches, and only those.
  std::vector<std::pair<int, int>> tiles;
  for (int ty = box.y / attractors::kTileHeight; ty * attractors::kTileHeight < box.y + box.height;
       ++ty) {
    for (int tx = box.x / attractors::kTileWidth; tx * attractors::kTileWidth < box.x + box.width;
         ++tx) {
      tiles.emplace_back(tx, ty);
    }
  }
  ASSERT_FALSE(tiles.empty());
  EXPECT_EQ(surface.ChangedTiles(), tiles);

  surface.MarkClean();  // the frame is presented
  overlay.Restore(surface.Canvas());
  EXPECT_EQ(surface.Pixels(), picture) << "the engine's picture is back, pixel for pixel";
  EXPECT_EQ(surface.ChangedTiles(), tiles) << "the next frame shows the picture there";
}

TEST(FpsOverlay, OnSurfacesSmallerThanItselfOnlyItsOwnPixelsAreTouched) {
  for (const auto& [width, height] : {std::pair{160, 120}, {20, 10}, {3, 2}, {1, 1}}) {
    Surface surface(width, height);
    FpsOverlay overlay;
    overlay.SceneStarting("Pickover2");
    overlay.Frame(0, 0);
    overlay.Frame(kSecond, 25'000'000);
    const std::vector<uint32_t> picture = surface.Pixels();
    overlay.Draw(surface.Canvas());
    overlay.Restore(surface.Canvas());
    EXPECT_EQ(surface.Pixels(), picture) << width << "x" << height;
  }
}

}  // namespace
}  // namespace shell
