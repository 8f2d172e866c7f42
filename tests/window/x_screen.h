#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace window_test {

// The root window's picture as 0xRRGGBB, row by row.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  int LitCount() const;
  // True when every pixel is black or one of the show's colours (palette 9
  // to 15); otherwise `first_stray` describes the first that is not.
  bool OnlyShowColours(std::string& first_stray) const;
  // True when a pixel lit in `earlier` is black here: the picture was cleared.
  bool DarkenedSince(const Screenshot& earlier) const;
  // How many pixels are exactly `rgb`.
  int CountOf(uint32_t rgb) const;
  // The part at (x, y) of that size, which must lie inside.
  Screenshot Crop(int x, int y, int crop_width, int crop_height) const;
};

// The default screen's picture, or that of X screen `screen`.
Screenshot TakeScreenshot(Display* display);
Screenshot TakeScreenshot(Display* display, int screen);

// The top-level window whose _NET_WM_PID is `pid`, or None.
Window FindWindowOfProcess(Display* display, pid_t pid);

// The root window's children, sorted.
std::vector<Window> TopLevelWindows(Display* display);

// The top-level windows that the X clients of process `pid` made, as the
// server knows them (a host may set _NET_WM_PID on its own window to the pid
// of the program it runs in it; this asks the server who made each window).
std::vector<Window> TopLevelWindowsMadeBy(Display* display, pid_t pid);

// Polls `condition` until it holds or `limit` has passed.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// Asks `window` to close, as a window manager's close button does
// (WM_DELETE_WINDOW).
void RequestClose(Display* display, Window window);

// Presses and releases the key of `keysym` through XTest.
void TapKey(Display* display, unsigned long keysym);

}  // namespace window_test
