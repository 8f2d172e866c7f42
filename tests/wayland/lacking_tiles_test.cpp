// The swap chain's buffers catching up with the picture: each gets exactly
// what changed since it was last shown, however long the compositor held it.

#include "lacking_tiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wayland_layer {
namespace {

// What lies past a buffer's rows, which a catch-up must never write.
constexpr uint32_t kMargin = 0xdeadbeef;
constexpr int kMarginPixels = 5;

// One frame: what is drawn into the picture (each a colour of its own), and
// which of the two buffers then catches up to be shown (the other is held by
// the compositor meanwhile).
struct Frame {
  std::vector<Rect> drawn;
  int shown;
};

struct Story {
  std::string name;
  int width;
  int height;
  std::vector<Frame> frames;
};

// A picture and the two buffers of its swap chain, with rows wider than the
// picture (the picture's too), as a real buffer's pitch may be.
class SwapChain {
 public:
  SwapChain(int width, int height) : width_(width), height_(height) {
    picture_.assign(static_cast<size_t>(Pitch()) * height, 0x00102030);
    for (size_t i = 0; i < picture_.size(); ++i) picture_[i] += static_cast<uint32_t>(i);
    for (int b = 0; b < 2; ++b) {
      copies_[b].assign(static_cast<size_t>(Pitch()) * height, kMargin);
      tiles_[b].Reset(width, height);
    }
  }

  void Draw(const Rect& wanted, uint32_t colour) {
    const Rect r = ClipTo(wanted, width_, height_);
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) picture_[static_cast<size_t>(y) * Pitch() + x] = colour;
    }
    for (LackingTiles& tiles : tiles_) tiles.Lack(wanted);
  }

  void Show(int b) { tiles_[b].CatchUp(copies_[b].data(), Pitch(), picture_.data(), Pitch()); }

  bool Lacks(int b) const { return tiles_[b].LacksAny(); }

  // Where buffer `b` differs from the picture, or its margin was written; ""
  // when nowhere.
  std::string Differences(int b) const {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < Pitch(); ++x) {
        const size_t i = static_cast<size_t>(y) * Pitch() + x;
        const uint32_t wanted = x < width_ ? picture_[i] : kMargin;
        if (copies_[b][i] != wanted) {
          return "buffer " + std::to_string(b) + " at " + std::to_string(x) + "," +
                 std::to_string(y) + (x < width_ ? "" : " (past its row)");
        }
      }
    }
    return "";
  }

 private:
  int Pitch() const { return width_ + kMarginPixels; }

  int width_;
  int height_;
  std::vector<uint32_t> picture_;
  std::array<std::vector<uint32_t>, 2> copies_;
  std::array<LackingTiles, 2> tiles_;
};

Rect Point(int x, int y) { return {x, y, 1, 1}; }

// Points scattered over the whole picture, more than any short list of
// rectangles holds.
std::vector<Rect> Scattered(int count, int width, int height, int seed) {
  std::vector<Rect> points;
  uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
  for (int i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    const int x = static_cast<int>((state >> 8) % static_cast<uint32_t>(width));
    state = state * 1664525u + 1013904223u;
    const int y = static_cast<int>((state >> 8) % static_cast<uint32_t>(height));
    points.push_back(Point(x, y));
  }
  return points;
}

const std::vector<Story>& Stories() {
  static const std::vector<Story> stories = {
      {"the first frame takes the whole picture", 40, 30, {{{}, 0}, {{}, 1}}},
      {"buffers taking turns each get the other's points",
       64,
       48,
       {{{Point(3, 3)}, 0}, {{Point(60, 40)}, 1}, {{Point(17, 17)}, 0}, {{Point(3, 4)}, 1}}},
      {"a buffer held for many frames gets every point drawn meanwhile",
       64,
       48,
       {{{}, 0},
        {{}, 1},
        {{Point(1, 1)}, 0},
        {{Point(33, 20)}, 0},
        {{Point(63, 47)}, 0},
        {{Point(1, 1), Point(2, 1)}, 0},
        {{}, 1}}},
      {"the last tiles of a picture not a whole number of tiles",
       37,
       21,
       {{{}, 0},
        {{}, 1},
        {{Point(36, 20), Point(0, 20), Point(36, 0)}, 0},
        {{Rect{32, 16, 5, 5}}, 1},
        {{}, 0}}},
      {"rectangles reaching past the edges",
       37,
       21,
       {{{}, 0},
        {{}, 1},
        {{Rect{-5, -5, 10, 10}, Rect{30, 15, 100, 100}}, 0},
        {{Rect{-100, 10, 500, 2}}, 1},
        {{}, 0}}},
      {"more scattered points than a list of rectangles would keep",
       200,
       150,
       {{{}, 0},
        {{}, 1},
        {Scattered(300, 200, 150, 1), 0},
        {Scattered(300, 200, 150, 2), 1},
        {Scattered(300, 200, 150, 3), 0},
        {Scattered(5, 200, 150, 4), 0},
        {{}, 1}}},
      {"one pixel of a tile changed twice before its buffer comes back",
       48,
       32,
       {{{}, 0}, {{}, 1}, {{Point(20, 20)}, 0}, {{Point(20, 20), Point(21, 20)}, 0}, {{}, 1}}},
  };
  return stories;
}

TEST(LackingTilesTest, EachBufferShowsThePictureExactly) {
  for (const Story& story : Stories()) {
    SCOPED_TRACE(story.name);
    SwapChain chain(story.width, story.height);
    uint32_t colour = 0x00ff0000;
    for (size_t f = 0; f < story.frames.size(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      for (const Rect& r : story.frames[f].drawn) chain.Draw(r, colour++);
      const int shown = story.frames[f].shown;
      chain.Show(shown);
      EXPECT_FALSE(chain.Lacks(shown));
      EXPECT_EQ(chain.Differences(shown), "");
    }
  }
}

TEST(LackingTilesTest, LacksOnlyWhatWasMarkedInside) {
  LackingTiles tiles;
  tiles.Reset(40, 30);
  EXPECT_TRUE(tiles.LacksAny()) << "a fresh buffer lacks the picture";
  std::vector<uint32_t> picture(40 * 30, 7), copy(40 * 30, 0);
  tiles.CatchUp(copy.data(), 40, picture.data(), 40);
  EXPECT_FALSE(tiles.LacksAny());
  for (const Rect& outside : {Rect{40, 0, 5, 5}, Rect{0, 30, 5, 5}, Rect{-5, -5, 5, 5},
                              Rect{3, 3, 0, 4}, Rect{3, 3, 4, -1}}) {
    tiles.Lack(outside);
    EXPECT_FALSE(tiles.LacksAny())
        << outside.x << "," << outside.y << " " << outside.w << "x" << outside.h;
  }
  tiles.Lack({39, 29, 1, 1});
  EXPECT_TRUE(tiles.LacksAny());
  tiles.Reset(0, 0);
  EXPECT_FALSE(tiles.LacksAny()) << "an empty picture lacks nothing";
}

}  // namespace
}  // namespace wayland_layer
