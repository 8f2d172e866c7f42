// The show's window pixels across a new window size: the canvas is bound to
// the present path's pixels at the new size, or where the path cannot serve
// that size, to SDL's window surface; either way the picture drawn so far
// goes along, scaled to the new height about the middle column.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "attractors/canvas.h"
#include "shell/sdl/sdl_present_path.h"
#include "shell/sdl/sdl_window_pixels.h"
#include "support/idle_canvas_host.h"

namespace {

using shell::PathBinding;
using shell::PathPixels;

// A path with pixels of its own at the window's size that, once told to,
// cannot serve the next size.
class FakePath final : public shell::PresentPath {
 public:
  FakePath(SDL_Window* window, const bool& gives_way) : window_(window), gives_way_(gives_way) {}

  const char* Name() const override { return "fake"; }
  bool WindowSize(int& width, int& height) override {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return width > 0 && height > 0;
  }
  PathBinding Bind(bool, int width, int height, PathPixels& pixels) override {
    if (gives_way_) return PathBinding::kGone;
    pixels_.assign(static_cast<size_t>(width) * height, 0u);
    pixels = {pixels_.data(), width, width, height};
    return PathBinding::kPathPixels;
  }
  bool Holds(const uint32_t* pixels) override { return pixels == pixels_.data(); }
  bool Present(attractors::WindowCanvas& canvas, shell::ChangedRects& changed) override {
    return !changed.Take(canvas).empty();
  }

 private:
  SDL_Window* window_;
  const bool& gives_way_;
  std::vector<uint32_t> pixels_;
};

class WindowPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A window surface without any display server.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      GTEST_SKIP() << "SDL offers no dummy video driver: " << SDL_GetError();
    }
    window_ = SDL_CreateWindow("pixels", 0, 0, 64, 48, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  SDL_Window* window_ = nullptr;
  testing_support::IdleCanvasHost host_;
};

TEST_F(WindowPixelsTest, APictureGoesAlongToTheNewSizeAndPath) {
  struct Case {
    const char* name;
    bool gives_way;
    // The path's name after the new size.
    const char* path;
  };
  const Case cases[] = {
      {"the path serves the new size", false, "fake"},
      {"the path gives way to the window surface", true, "window surface"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_SetWindowSize(window_, 64, 48);
    bool gives_way = false;
    attractors::WindowCanvas canvas(host_, attractors::WindowCanvas::Palette{});
    shell::WindowPixels pixels(window_, std::make_unique<FakePath>(window_, gives_way));
    ASSERT_TRUE(pixels.Bind(canvas));
    ASSERT_EQ(canvas.Units().WidthPixels(), 64);
    // One lit pixel right of and below the middle.
    constexpr uint32_t kLit = 0xFF55FF;
    canvas.Pixels()[30 * canvas.Pitch() + 40] = kLit;

    SDL_SetWindowSize(window_, 128, 96);
    gives_way = c.gives_way;
    ASSERT_FALSE(pixels.Current(canvas)) << "the window's new size went unnoticed";
    ASSERT_TRUE(pixels.Bind(canvas));
    EXPECT_STREQ(pixels.PathName(), c.path);
    ASSERT_EQ(canvas.Units().WidthPixels(), 128);
    ASSERT_EQ(canvas.Units().HeightPixels(), 96);
    if (c.gives_way) {
      const SDL_Surface* surface = SDL_GetWindowSurface(window_);
      ASSERT_NE(surface, nullptr) << SDL_GetError();
      EXPECT_EQ(canvas.Pixels(), surface->pixels) << "not bound to the window surface";
    }
    EXPECT_TRUE(pixels.Current(canvas));
    // Twice as tall: (40, 30) of 64 x 48 is (81, 61) of 128 x 96.
    std::vector<std::string> lit;
    for (int row = 0; row < 96; ++row) {
      for (int column = 0; column < 128; ++column) {
        const uint32_t pixel = canvas.Pixels()[row * canvas.Pitch() + column] & 0xFFFFFF;
        if (pixel != 0) lit.push_back(std::to_string(column) + "," + std::to_string(row));
      }
    }
    EXPECT_EQ(lit, std::vector<std::string>{"81,61"});
    EXPECT_TRUE(pixels.Present(canvas)) << "the picture at the new size was not put";
  }
}

}  // namespace
