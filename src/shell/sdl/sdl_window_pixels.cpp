#include "sdl_window_pixels.h"

#include <algorithm>

namespace shell {

namespace {

// A window surface the canvas can plot into as it is: 32 bits a pixel laid
// out as 0x00RRGGBB (the alpha byte of ARGB is not shown by a window).
bool PlotsStraightInto(const SDL_Surface* surface) {
  if (surface == nullptr || surface->pixels == nullptr || SDL_MUSTLOCK(surface)) return false;
  const Uint32 format = surface->format->format;
  return (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) &&
         surface->pitch % static_cast<int>(sizeof(uint32_t)) == 0;
}

}  // namespace

WindowPixels::WindowPixels(SDL_Window* window, PresentPath path)
    : window_(window), path_(std::move(path)) {}

bool WindowPixels::WindowSize(int& width, int& height) {
  width = 0;
  height = 0;
  if (path_.shm != nullptr) {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  } else if (path_.texture != nullptr) {
    if (!path_.texture->PixelSize(width, height))
      SDL_GetWindowSizeInPixels(window_, &width, &height);
  } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    width = surface->w;
    height = surface->h;
  } else {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  }
  return width > 0 && height > 0;
}

bool WindowPixels::Current(const attractors::WindowCanvas& canvas) {
  int width = 0;
  int height = 0;
  if (!WindowSize(width, height)) return true;  // nothing better to bind to
  if (width != canvas.Units().WidthPixels() || height != canvas.Units().HeightPixels())
    return false;
  if (path_.shm != nullptr) return path_.shm->Pixels() == canvas.Pixels();
  if (direct_ == nullptr) return true;
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  return surface == direct_ && surface->pixels == canvas.Pixels();
}

bool WindowPixels::Bind(attractors::WindowCanvas& canvas) {
  int width = 0;
  int height = 0;
  // Without a size the canvas still gets pixels of its own to plot into.
  const bool sized = WindowSize(width, height);
  direct_ = nullptr;
  if (sized && path_.shm != nullptr && !path_.shm->Resize(width, height)) {
    // No shared memory of the new size: SDL's window surface from now on.
    path_.shm.reset();
  }
  if (path_.shm != nullptr) {
    std::vector<uint32_t>().swap(own_);
    canvas.SetPixels(path_.shm->Pixels(), path_.shm->Pitch(), path_.shm->Width(),
                     path_.shm->Height());
    Clear(canvas);
    return sized;
  }
  if (!sized) {
    width = 1;
    height = 1;
  } else if (path_.texture == nullptr) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (PlotsStraightInto(surface)) {
      direct_ = surface;
      width = surface->w;
      height = surface->h;
    }
  }
  if (direct_ != nullptr) {
    // The show's own copy is not needed any more: give its memory back.
    std::vector<uint32_t>().swap(own_);
    canvas.SetPixels(static_cast<uint32_t*>(direct_->pixels),
                     direct_->pitch / static_cast<int>(sizeof(uint32_t)), width, height);
  } else {
    own_.assign(static_cast<size_t>(width) * height, 0u);
    canvas.SetPixels(own_.data(), width, width, height);
  }
  Clear(canvas);
  return sized;
}

void WindowPixels::Clear(attractors::WindowCanvas& canvas) {
  const attractors::SurfaceUnits& units = canvas.Units();
  uint32_t* pixels = canvas.Pixels();
  if (pixels == nullptr) return;
  // A clear is never seen half done: the server copies none of it.
  if (path_.shm != nullptr) path_.shm->WaitIdle();
  for (int row = 0; row < units.HeightPixels(); ++row) {
    uint32_t* first = pixels + row * canvas.Pitch();
    std::fill(first, first + units.WidthPixels(), 0u);
  }
  canvas.MarkAllChanged();
}

void WindowPixels::TakeChangedRects(attractors::WindowCanvas& canvas) {
  rects_.clear();
  for (const PixelRect& r : changed_.Take(canvas)) rects_.push_back({r.x, r.y, r.w, r.h});
}

bool WindowPixels::Present(attractors::WindowCanvas& canvas) {
  if (path_.shm != nullptr) {
    // Points drawn since the last put may reach the screen with it; they
    // only light pixels, so nothing wrong is seen. The same pixels are put
    // again only once the server has copied them.
    if (!path_.shm->Idle()) return false;
    const std::vector<PixelRect>& changed = changed_.Take(canvas);
    if (changed.empty()) return false;
    path_.shm->Put(changed);
    return true;
  }
  TakeChangedRects(canvas);
  if (rects_.empty()) return false;
  const int width = canvas.Units().WidthPixels();
  const int height = canvas.Units().HeightPixels();
  if (path_.texture != nullptr) {
    path_.texture->Present(own_.data(), width, height, rects_);
    return true;
  }
  if (direct_ == nullptr) {
    // A window surface of another pixel format: the changed parts converted.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->w != width || surface->h != height) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return true;
    const int bytes = surface->format->BytesPerPixel;
    for (const SDL_Rect& r : rects_) {
      SDL_ConvertPixels(
          r.w, r.h, SDL_PIXELFORMAT_RGB888, own_.data() + static_cast<size_t>(r.y) * width + r.x,
          width * static_cast<int>(sizeof(uint32_t)), surface->format->format,
          static_cast<unsigned char*>(surface->pixels) + static_cast<size_t>(r.y) * surface->pitch +
              static_cast<size_t>(r.x) * bytes,
          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  return true;
}

}  // namespace shell
