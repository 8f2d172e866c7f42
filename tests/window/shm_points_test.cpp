// A paced frame's few pixels reach an X11 window as points, a request a
// colour: what the window shows is exactly the shared image's pixels.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "attractors/canvas.h"
#include "shell/sdl/x11/x11_shm_image.h"
#include "support/screenshot.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;

constexpr int kWidth = 200;
constexpr int kHeight = 150;

class ShmPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.Start(error, {"320x240x24"})) << error;
    setenv("DISPLAY", server_.DisplayName().c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ =
        SDL_CreateWindow("points", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info));
    x_window_ = info.info.x11.window;
    std::string why;
    image_ = shell::X11ShmImage::Open(window_, why);
    ASSERT_NE(image_, nullptr) << why;
    ASSERT_TRUE(image_->Resize(kWidth, kHeight));
    // Black, all of it, on the screen before the points come.
    Fill(0);
    image_->Put({{0, 0, kWidth, kHeight}});
    image_->WaitIdle();
  }
  void TearDown() override {
    image_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  void Fill(uint32_t colour) {
    for (int row = 0; row < kHeight; ++row) {
      for (int column = 0; column < kWidth; ++column) Set(column, row, colour);
    }
  }
  void Set(int column, int row, uint32_t colour) {
    image_->Pixels()[row * image_->Pitch() + column] = colour;
  }
  // The window as the server holds it, against the image.
  bool WindowMatchesImage(std::string& first_difference) {
    XImage* shot =
        XGetImage(server_.Connection(), x_window_, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (shot == nullptr) {
      first_difference = "no image of the window";
      return false;
    }
    bool same = true;
    for (int row = 0; same && row < kHeight; ++row) {
      for (int column = 0; same && column < kWidth; ++column) {
        const uint32_t on_screen = static_cast<uint32_t>(XGetPixel(shot, column, row)) & 0xFFFFFF;
        const uint32_t in_image = image_->Pixels()[row * image_->Pitch() + column];
        if (on_screen != in_image) {
          same = false;
          first_difference = std::to_string(column) + "," + std::to_string(row) + ": " +
                             std::to_string(on_screen) + " on the screen, " +
                             std::to_string(in_image) + " in the image";
        }
      }
    }
    XDestroyImage(shot);
    return same;
  }

  XvfbServer server_;
  SDL_Window* window_ = nullptr;
  Window x_window_ = 0;
  std::unique_ptr<shell::X11ShmImage> image_;
};

TEST_F(ShmPointsTest, PointsOfEveryColourShowExactlyTheImagesPixels) {
  // Sixteen colours over the window, corners included, and a pixel listed
  // twice (it shows the image's colour, whatever came first).
  std::vector<attractors::PlottedPixel> plotted;
  for (int i = 0; i < 400; ++i) {
    const int column = (i * 37) % kWidth;
    const int row = (i * 53) % kHeight;
    Set(column, row,
        i % 16 == 15 ? 0xFAFBFCu : 0x102030u + static_cast<uint32_t>(i % 16) * 0x0A0B0Cu);
    plotted.push_back({static_cast<uint16_t>(column), static_cast<uint16_t>(row)});
  }
  for (auto [column, row] :
       {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}}) {
    Set(column, row, 0xFAFBFCu);
    plotted.push_back({static_cast<uint16_t>(column), static_cast<uint16_t>(row)});
  }
  plotted.push_back(plotted.front());
  ASSERT_TRUE(image_->DrawPixels(plotted.data(), plotted.size()));
  std::string difference;
  EXPECT_TRUE(WaitUntil([&] { return WindowMatchesImage(difference); }, milliseconds(2000)))
      << difference;
}

TEST_F(ShmPointsTest, MoreColoursThanAreWorthARequestEachAreRefused) {
  std::vector<attractors::PlottedPixel> plotted;
  for (int i = 0; i < 17; ++i) {
    Set(i, 0, 0x010101u * static_cast<uint32_t>(i + 1));
    plotted.push_back({static_cast<uint16_t>(i), 0});
  }
  EXPECT_FALSE(image_->DrawPixels(plotted.data(), plotted.size()));
  // The frame goes as the tiles about them instead: the window still matches.
  image_->Put({{0, 0, 17, 1}});
  image_->WaitIdle();
  std::string difference;
  EXPECT_TRUE(WindowMatchesImage(difference)) << difference;
}

}  // namespace
}  // namespace window_test
