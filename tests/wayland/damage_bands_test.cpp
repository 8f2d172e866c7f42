// The damage a frame tells the compositor: every changed pixel inside it, in
// no more rectangles than bands, the same bands every frame.

#include "damage_bands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wayland_layer {
namespace {

// `changed` is the input and `damage` the exact expected result, in order: the vectors are
// compared element by element, so the rectangles must be listed from the top band down.
struct Case {
  std::string name;
  int width;
  int height;
  int bands;
  std::vector<Rect> changed;
  std::vector<Rect> damage;
};

// Each expected rectangle is as tall as its band but only as wide as the changes in it. Seven tile
// rows over 4 bands round up to 2 rows a band. In the cut case, the change at 190,96 keeps 200 -
// 190 = 10 columns and 100 - 96 = 4 rows.
TEST(DamageBandsTest, OneRectangleABandFromTheLeftmostChangeToTheRightmost) {
  // 100 rows of 16-pixel tiles: 7 tile rows, in bands of 2 (32 pixels).
  const std::vector<Case> cases = {
      {"nothing changed", 200, 100, 4, {}, {}},
      {"one tile", 200, 100, 4, {{16, 16, 16, 16}}, {{16, 0, 16, 32}}},
      {"two tiles far apart in one band",
       200,
       100,
       4,
       {{0, 0, 16, 16}, {160, 16, 16, 16}},
       {{0, 0, 176, 32}}},
      {"a rectangle across bands is in each",
       200,
       100,
       4,
       {{48, 16, 16, 64}},
       {{48, 0, 16, 32}, {48, 32, 16, 32}, {48, 64, 16, 32}}},
      {"the last band is cut at the picture's edge",
       200,
       100,
       4,
       {{190, 96, 40, 40}},
       {{190, 96, 10, 4}}},
      {"outside the picture is no damage", 200, 100, 4, {{200, 0, 16, 16}, {0, -16, 16, 16}}, {}},
      {"more bands than rows of tiles: a band a row",
       40,
       20,
       50,
       {{0, 0, 1, 1}, {30, 19, 1, 1}},
       {{0, 0, 1, 16}, {30, 16, 1, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DamageBands(c.changed, c.width, c.height, c.bands, 16), c.damage);
  }
}

TEST(DamageBandsTest, ScatteredPointsAreAllInsideAtMostOneRectangleABand) {
  constexpr int kWidth = 1920;
  constexpr int kHeight = 1080;
  std::vector<Rect> points;
  // A fixed seed gives the same points on every run, so a failure can be repeated.
  uint32_t state = 12345;
  for (int i = 0; i < 2000; ++i) {
    // Unsigned arithmetic wraps by definition. The shift below drops the low bits, which repeat
    // soonest in such a generator, and the remainder keeps every point inside the picture.
    state = state * 1664525u + 1013904223u;
    const int x = static_cast<int>((state >> 8) % kWidth);
    state = state * 1664525u + 1013904223u;
    const int y = static_cast<int>((state >> 8) % kHeight);
    points.push_back({x, y, 1, 1});
  }
  const std::vector<Rect> damage = DamageBands(points, kWidth, kHeight, 10, 16);
  EXPECT_LE(damage.size(), 10u);
  for (const Rect& d : damage) {
    EXPECT_EQ(ClipTo(d, kWidth, kHeight), d) << "past the picture";
    EXPECT_EQ(d.y % 16, 0) << "a band starts on a row of tiles";
  }
  // Empty damage would pass the checks above; only this search for each point catches an area left
  // out.
  for (const Rect& p : points) {
    bool inside = false;
    for (const Rect& d : damage) {
      // Right and bottom edges are exclusive: a rectangle at x 0, 16 wide, holds columns 0 to 15.
      inside = inside || (p.x >= d.x && p.x < d.x + d.w && p.y >= d.y && p.y < d.y + d.h);
    }
    EXPECT_TRUE(inside) << p.x << "," << p.y << " is in no damage";
  }
}

}  // namespace
}  // namespace wayland_layer
