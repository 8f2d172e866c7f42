/*
 * Shows frames through SDL's window surface, in one of two ways picked by its pixel format. Where
 * the surface is laid out as the canvas plots, Bind hands out its own pixels and Put only names
 * the changed rectangles; otherwise Put converts them from the show's pixels first.
 * SDL_GetWindowSurface replaces the surface once the window's size has changed, which ends the
 * life of pixels bound earlier.
 */
#include "sdl_surface_paths.h"

namespace shell {

namespace {

// A window surface the canvas can plot into as it is: 32 bits a pixel laid
// out as 0x00RRGGBB (the alpha byte of ARGB is not shown by a window).
bool PlotsStraightInto(const SDL_Surface* surface) {
  if (surface == nullptr || surface->pixels == nullptr || SDL_MUSTLOCK(surface)) return false;
  const Uint32 format = surface->format->format;
  // Bind divides the pitch into whole pixels, 3200 bytes into 800; a remainder would shift each
  // row further.
  return (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) &&
         surface->pitch % static_cast<int>(sizeof(uint32_t)) == 0;
}

// The window surface's size, or the window's while SDL gives no surface.
bool SurfaceSize(SDL_Window* window, int& width, int& height) {
  width = 0;
  height = 0;
  if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
    width = surface->w;
    height = surface->h;
  } else {
    SDL_GetWindowSizeInPixels(window, &width, &height);
  }
  return width > 0 && height > 0;
}

}  // namespace

bool WindowSurfacePath::WindowSize(int& width, int& height) {
  return SurfaceSize(window_, width, height);
}

PathBinding WindowSurfacePath::Bind(bool sized, int, int, PathPixels& pixels) {
  // Cleared before either early return: null tells Holds and Put that the canvas is not in the
  // surface.
  surface_ = nullptr;
  if (!sized) return PathBinding::kShowPixels;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!PlotsStraightInto(surface)) return PathBinding::kGone;
  surface_ = surface;
  pixels = {static_cast<uint32_t*>(surface->pixels),
            surface->pitch / static_cast<int>(sizeof(uint32_t)), surface->w, surface->h};
  return PathBinding::kPathPixels;
}

bool WindowSurfacePath::Holds(const uint32_t* pixels) {
  if (surface_ == nullptr) return true;
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // The remembered surface is only compared, not read, since SDL may have freed it; a null
  // `surface` fails the first test.
  return surface == surface_ && surface->pixels == pixels;
}

void WindowSurfacePath::Put(const uint32_t*, ptrdiff_t, int, int,
                            const std::vector<SDL_Rect>& rects) {
  // Bound without a size: the canvas's one pixel is not the surface's.
  if (surface_ == nullptr) return;
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

bool ConvertedSurfacePath::WindowSize(int& width, int& height) {
  return SurfaceSize(window_, width, height);
}

void ConvertedSurfacePath::Put(const uint32_t* pixels, ptrdiff_t pitch, int width, int height,
                               const std::vector<SDL_Rect>& rects) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // After a resize the rectangles could reach outside the new surface, so this frame is dropped.
  if (surface == nullptr || surface->w != width || surface->h != height) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const int bytes = surface->format->BytesPerPixel;
  for (const SDL_Rect& r : rects) {
    // The source offset counts pixels, the target's bytes: with a pitch of 800 and a 16-bit
    // surface of 1600 bytes a row, a tile at (64, 32) goes from pixel 25664 to byte 51328.
    SDL_ConvertPixels(
        r.w, r.h, SDL_PIXELFORMAT_RGB888, pixels + r.y * pitch + r.x,
        static_cast<int>(pitch * static_cast<ptrdiff_t>(sizeof(uint32_t))), surface->format->format,
        static_cast<unsigned char*>(surface->pixels) + static_cast<size_t>(r.y) * surface->pitch +
            static_cast<size_t>(r.x) * bytes,
        surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

std::unique_ptr<PresentPath> WindowSurfacePathOf(SDL_Window* window) {
  // Without any surface the converting path is taken, whose Bind needs none.
  if (PlotsStraightInto(SDL_GetWindowSurface(window)))
    return std::make_unique<WindowSurfacePath>(window);
  return std::make_unique<ConvertedSurfacePath>(window);
}

}  // namespace shell
