#pragma once

// The show's picture in memory shared with the X server (MIT-SHM), put to the
// window without waiting for the server's copy: the show draws on while the
// server copies, and waits only before the same rectangles would be put again
// or the picture cleared.

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "attractors/canvas.h"
#include "shell/show/changed_rects.h"

namespace shell {

class X11ShmImage {
 public:
  // Null, with `why` set, when `window` is not an X11 window, the server
  // offers no shared memory to this client (a remote display, or a server
  // without the extension), or the window's pixels are not 32-bit
  // 0x00RRGGBB (depth 24 TrueColor). The image has its own connection to the
  // server, so the completion events never meet SDL's event queue.
  static std::unique_ptr<X11ShmImage> Open(SDL_Window* window, std::string& why);
  ~X11ShmImage();
  X11ShmImage(const X11ShmImage&) = delete;
  X11ShmImage& operator=(const X11ShmImage&) = delete;

  // A picture of `width` x `height` pixels (its old pixels are gone), once
  // the server has finished with the old one. False when no shared memory of
  // that size can be had.
  bool Resize(int width, int height);
  uint32_t* Pixels() const { return pixels_; }
  // Pixels from one row to the next.
  ptrdiff_t Pitch() const { return pitch_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // True once the server has copied everything put so far; never waits.
  bool Idle();
  // Waits until the server has copied everything put so far.
  void WaitIdle();
  // Starts the server copying `rects` to the window and returns at once.
  void Put(const std::vector<PixelRect>& rects);
  // Has the server draw these pixels of the picture to the window as points,
  // a request for each colour, without waiting and without waiting for a put
  // (the server reads the picture when it gets to a put, so a point can only
  // reach the screen early). False, with nothing sent, when they hold more
  // colours than are worth a request each.
  bool DrawPixels(const attractors::PlottedPixel* pixels, size_t count);

 private:
  struct Connection;
  explicit X11ShmImage(std::unique_ptr<Connection> connection);
  void Release();
  void TakeCompletions();

  static constexpr size_t kRectsPerPut = 4096;
  static constexpr size_t kMostPointColours = 16;
  // Far longer than a copy takes (milliseconds even at 8K).
  static constexpr std::chrono::milliseconds kLongestCopy{250};

  std::unique_ptr<Connection> x_;
  uint32_t* pixels_ = nullptr;
  ptrdiff_t pitch_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool copying_ = false;
  std::chrono::steady_clock::time_point put_at_;
};

}  // namespace shell
