#pragma once

#include <SDL.h>

#include <memory>

#include "sdl_present_path.h"

namespace shell {

// SDL's window surface (its native framebuffer where the driver has one, or
// whatever SDL_FRAMEBUFFER_ACCELERATION asks for) in 32-bit 0x00RRGGBB: the
// canvas plots straight into it (on X11, into the image SDL puts to the
// server), and only the changed tiles are put to the window.
class WindowSurfacePath final : public RectsPath {
 public:
  explicit WindowSurfacePath(SDL_Window* window) : window_(window) {}

  const char* Name() const override { return "window surface"; }
  bool WindowSize(int& width, int& height) override;
  // Gone once the surface is of another pixel format.
  PathBinding Bind(bool sized, int width, int height, PathPixels& pixels) override;
  bool Holds(const uint32_t* pixels) override;
  bool PixelsGoWithTheSize() const override { return true; }

 private:
  void Put(const uint32_t* pixels, ptrdiff_t pitch, int width, int height,
           const std::vector<SDL_Rect>& rects) override;

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // the one the canvas plots into
};

// The window surface in another pixel format: the show's own pixels, the
// changed tiles converted into the surface and put to the window.
class ConvertedSurfacePath final : public RectsPath {
 public:
  explicit ConvertedSurfacePath(SDL_Window* window) : window_(window) {}

  const char* Name() const override { return "window surface"; }
  bool WindowSize(int& width, int& height) override;
  PathBinding Bind(bool, int, int, PathPixels&) override { return PathBinding::kShowPixels; }
  bool Holds(const uint32_t*) override { return true; }

 private:
  void Put(const uint32_t* pixels, ptrdiff_t pitch, int width, int height,
           const std::vector<SDL_Rect>& rects) override;

  SDL_Window* window_;
};

// The window surface's path for its pixel format now.
std::unique_ptr<PresentPath> WindowSurfacePathOf(SDL_Window* window);

}  // namespace shell
