// Whether windows hide the screen whole: worked cases, and many small random
// ones checked pixel by pixel.

#include "shell/show/covered_area.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace shell {
namespace {

// Checks CoveredWhole in two ways. A table of screen-sized cases pins down the edges, where one
// pixel's gap decides the answer. Then thousands of small random layouts are compared with a plain
// pixel-by-pixel count, which shares no code with the function under test.
constexpr PixelRect kScreen = {0, 0, 1920, 1080};

TEST(CoveredWhole, WorkedCases) {
  const struct {
    const char* what;
    std::vector<PixelRect> over;
    bool covered;
  } cases[] = {
      {"nothing over it", {}, false},
      {"a window the screen's size", {{0, 0, 1920, 1080}}, true},
      {"one larger, off every edge", {{-10, -20, 2000, 1200}}, true},
      {"one a pixel short on the right", {{0, 0, 1919, 1080}}, false},
      {"one a pixel short at the bottom", {{0, 0, 1920, 1079}}, false},
      {"one moved a pixel left", {{-1, 0, 1920, 1080}}, false},
      {"the left half", {{0, 0, 960, 1080}}, false},
      {"the two halves", {{0, 0, 960, 1080}, {960, 0, 960, 1080}}, true},
      {"two halves overlapping", {{0, 0, 1000, 1080}, {900, 0, 1020, 1080}}, true},
      {"two halves with a column between", {{0, 0, 960, 1080}, {961, 0, 959, 1080}}, false},
      {"four quarters",
       {{0, 0, 960, 540}, {960, 0, 960, 540}, {0, 540, 960, 540}, {960, 540, 960, 540}},
       true},
      {"a frame with a hole in the middle",
       {{0, 0, 1920, 100}, {0, 980, 1920, 100}, {0, 0, 100, 1080}, {1820, 0, 100, 1080}},
       false},
      {"the frame and its hole",
       {{0, 0, 1920, 100},
        {0, 980, 1920, 100},
        {0, 0, 100, 1080},
        {1820, 0, 100, 1080},
        {100, 100, 1720, 880}},
       true},
      {"windows with no pixels", {{0, 0, 0, 1080}, {0, 0, 1920, 0}, {0, 0, -5, -5}}, false},
      {"a second monitor's window, off this screen", {{1920, 0, 1920, 1080}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An edge is x + w, exclusive: the window at -1 with width 1920 ends at 1919, so the screen's
    // last column, 1919, still shows.
    EXPECT_EQ(CoveredWhole(kScreen, c.over), c.covered);
  }
  EXPECT_TRUE(CoveredWhole({0, 0, 0, 0}, {})) << "an area with no pixels";
}

// Rectangles on a small area, some off its edges, against its pixels.
TEST(CoveredWhole, AgreesWithThePixelsOnRandomWindows) {
  constexpr PixelRect kArea = {2, 1, 12, 9};
  std::mt19937 random(7);
  // The area spans columns 2 to 13 and rows 1 to 9, so a window can start before it, inside it or
  // past it.
  std::uniform_int_distribution<int> place(-2, 14);
  // At most 11 wide against the area's 12, so no single window can cover it; size 0 gives windows
  // with no pixels.
  std::uniform_int_distribution<int> size(0, 11);
  std::uniform_int_distribution<int> count(0, 24);
  int covered_seen = 0;
  for (int round = 0; round < 20000; ++round) {
    std::vector<PixelRect> over(static_cast<size_t>(count(random)));
    for (PixelRect& r : over) r = {place(random), place(random), size(random), size(random)};
    bool every_pixel = true;
    for (int y = kArea.y; y < kArea.y + kArea.h && every_pixel; ++y) {
      for (int x = kArea.x; x < kArea.x + kArea.w && every_pixel; ++x) {
        bool hidden = false;
        for (const PixelRect& r : over) {
          hidden = hidden || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
        }
        // The first pixel left showing ends both loops through their conditions.
        every_pixel = hidden;
      }
    }
    covered_seen += every_pixel ? 1 : 0;
    ASSERT_EQ(CoveredWhole(kArea, over), every_pixel) << "round " << round;
  }
  // Guards against a run of almost only uncovered layouts, which a function returning false every
  // time would nearly pass.
  EXPECT_GT(covered_seen, 100) << "too few covered cases to tell";
}

}  // namespace
}  // namespace shell
