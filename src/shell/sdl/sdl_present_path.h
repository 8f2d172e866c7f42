#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "attractors/canvas.h"
#include "shell/show/changed_rects.h"

namespace shell {

// Pixels a present path gives the canvas to plot into: 0x00RRGGBB, row by
// row.
struct PathPixels {
  uint32_t* pixels = nullptr;
  ptrdiff_t pitch = 0;  // pixels from one row to the next
  int width = 0;
  int height = 0;
};

// What a path made of a new size of the window.
enum class PathBinding {
  // The canvas plots straight into the path's own pixels (the window
  // surface's, the shared image's): nothing is copied before a frame.
  kPathPixels,
  // The canvas plots into the show's own pixels, which the path copies on as
  // they change.
  kShowPixels,
  // The path cannot show the window at this size: SDL's window surface takes
  // over.
  kGone,
};

// One way the show's frames reach the window. WindowPixels
// (sdl_window_pixels.h) holds the show's own pixels and keeps the picture
// across a new size; a path says how large the window is, whose pixels the
// canvas plots into, and puts the changed tiles.
class PresentPath {
 public:
  virtual ~PresentPath() = default;

  // The path as the statistics line names it; it lives as long as the
  // program.
  virtual const char* Name() const = 0;
  // The window's size in pixels as this path shows it. False when the window
  // has none to give.
  virtual bool WindowSize(int& width, int& height) = 0;
  // Made ready for the window's size `width` x `height` (where `sized`;
  // otherwise there is no size to make ready for), and where the path plots
  // straight into pixels of its own, those in `pixels`.
  virtual PathBinding Bind(bool sized, int width, int height, PathPixels& pixels) = 0;
  // True while `pixels`, given by the last Bind, are still the path's.
  virtual bool Holds(const uint32_t* pixels) = 0;
  // True where the pixels Bind gave are freed by the first look at the
  // window's size once it has changed (SDL's window surface): the picture is
  // then kept before anything looks.
  virtual bool PixelsGoWithTheSize() const { return false; }
  // Puts the changed tiles to the window and marks them clean. False when no
  // tile had changed, so nothing was put.
  virtual bool Present(attractors::WindowCanvas& canvas, ChangedRects& changed) = 0;
  // Waits until the window system has copied every frame put so far (a path
  // that puts without waiting; the others have waited already).
  virtual void AwaitCopied() {}
};

// A path that puts the changed tiles as SDL's rectangles.
class RectsPath : public PresentPath {
 public:
  bool Present(attractors::WindowCanvas& canvas, ChangedRects& changed) final;

 protected:
  // Puts the rectangles `rects` (never none) of the canvas's `pixels`,
  // `pitch` pixels from one row to the next, of `width` x `height`.
  virtual void Put(const uint32_t* pixels, ptrdiff_t pitch, int width, int height,
                   const std::vector<SDL_Rect>& rects) = 0;

 private:
  std::vector<SDL_Rect> rects_;
};

// SDL's last error on one line, or `fallback` when it has none.
std::string SdlErrorOr(const char* fallback);

// Finds a way to show pictures in `window`, by trying: on X11, the show's own
// shared-memory image (unless SDL_FRAMEBUFFER_ACCELERATION asks for a
// renderer); the window surface, then (where `renderer_allowed`) a
// renderer's streaming texture, unless the user chose the window surface's path with
// SDL_FRAMEBUFFER_ACCELERATION; for another program's window, an X image of
// its own format. Either way ends with one black frame shown (the X image's
// comes with the show's first).
// Null, with the one line the user sees in `error`, when nothing works: the
// show must not run without a picture.
std::unique_ptr<PresentPath> ChoosePresentPath(SDL_Window* window, bool renderer_allowed,
                                               std::string& error);

}  // namespace shell
