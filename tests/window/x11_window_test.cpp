// Which windows are X11's: the show's X11 calls reach an X11 window through
// SDL's own connection and its own window id, and leave any other window
// alone.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/sdl/x11/x11_window.h"
#include "shell/sdl/x11/x11_xlib.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// SDL started on `driver` (the variable SDL_VIDEODRIVER set for the tests
// is overridden), with one hidden window.
class SdlWindowOn {
 public:
  explicit SdlWindowOn(const char* driver) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = SDL_GetError();
      return;
    }
    window_ = SDL_CreateWindow("x11 window test", 0, 0, kWidth, kHeight,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (window_ == nullptr) error_ = SDL_GetError();
  }
  ~SdlWindowOn() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  SdlWindowOn(const SdlWindowOn&) = delete;
  SdlWindowOn& operator=(const SdlWindowOn&) = delete;

  SDL_Window* Window() const { return window_; }
  const std::string& Error() const { return error_; }

 private:
  SDL_Window* window_ = nullptr;
  std::string error_;
};

int MapState(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return -1;
  return attributes.map_state;
}

TEST(X11WindowTest, AnX11WindowIsReachedThroughSdlsOwnHandles) {
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start(error, {"320x240x24"})) << error;
  setenv("DISPLAY", server.DisplayName().c_str(), 1);
  SdlWindowOn sdl("x11");
  ASSERT_NE(sdl.Window(), nullptr) << sdl.Error();

  EXPECT_TRUE(shell::X11Video());
  Display* display = nullptr;
  Window x_window = 0;
  ASSERT_TRUE(shell::X11Of(sdl.Window(), display, x_window));
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(std::string(DisplayString(display)), server.DisplayName());
  EXPECT_NE(x_window, 0u);
  EXPECT_EQ(shell::X11WindowId(sdl.Window()), static_cast<uint32_t>(x_window));

  // The id is the window's on the server, as another client sees it.
  XWindowAttributes attributes;
  ASSERT_NE(XGetWindowAttributes(server.Connection(), x_window, &attributes), 0);
  EXPECT_EQ(attributes.width, kWidth);
  EXPECT_EQ(attributes.height, kHeight);
  int depth = 0;
  EXPECT_FALSE(shell::X11WindowLacksTrueColour(sdl.Window(), depth)) << depth << "-bit";

  // Both calls wait for the server: another client sees the change at once.
  EXPECT_EQ(MapState(server.Connection(), x_window), IsUnmapped);
  ASSERT_TRUE(shell::MapWithoutFocus(sdl.Window()));
  EXPECT_EQ(MapState(server.Connection(), x_window), IsViewable);
  shell::UnmapAtOnce(sdl.Window());
  EXPECT_EQ(MapState(server.Connection(), x_window), IsUnmapped);

  EXPECT_FALSE(shell::X11Of(nullptr, display, x_window));
  EXPECT_EQ(shell::X11WindowId(nullptr), 0u);
}

TEST(X11WindowTest, AWindowOfAnotherVideoDriverIsNotX11s) {
  SdlWindowOn sdl("dummy");
  if (sdl.Window() == nullptr) GTEST_SKIP() << "SDL here has no dummy video: " << sdl.Error();

  EXPECT_FALSE(shell::X11Video());
  Display* display = nullptr;
  Window x_window = 0;
  EXPECT_FALSE(shell::X11Of(sdl.Window(), display, x_window));
  EXPECT_EQ(display, nullptr);
  EXPECT_EQ(shell::X11WindowId(sdl.Window()), 0u);
  EXPECT_FALSE(shell::MapWithoutFocus(sdl.Window()));
  int depth = 0;
  EXPECT_FALSE(shell::X11WindowLacksTrueColour(sdl.Window(), depth));
  // No-ops, never a call on a connection that is not there.
  shell::UnmapAtOnce(sdl.Window());
  shell::AskNoFocusOnMap(sdl.Window());
  shell::AskFullScreenOnMap(sdl.Window());
}

}  // namespace
}  // namespace window_test
