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
  } else if (path_.x_image != nullptr) {
    path_.x_image->PixelSize(width, height);
  } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    width = surface->w;
    height = surface->h;
  } else {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  }
  return width > 0 && height > 0;
}

void WindowPixels::KeepPicture(const attractors::WindowCanvas& canvas) {
  const attractors::SurfaceUnits& units = canvas.Units();
  const uint32_t* pixels = canvas.Pixels();
  if (pixels == nullptr || !kept_.empty()) return;
  kept_width_ = units.WidthPixels();
  kept_height_ = units.HeightPixels();
  kept_.resize(static_cast<size_t>(kept_width_) * kept_height_);
  for (int row = 0; row < kept_height_; ++row) {
    const uint32_t* first = pixels + row * canvas.Pitch();
    std::copy(first, first + kept_width_,
              kept_.begin() + static_cast<ptrdiff_t>(row) * kept_width_);
  }
}

void WindowPixels::KeepPictureIfResized(const attractors::WindowCanvas& canvas) {
  if (direct_ == nullptr) return;  // the show's own pixels outlive the size
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  if (width != canvas.Units().WidthPixels() || height != canvas.Units().HeightPixels())
    KeepPicture(canvas);
}

// A point lands at u*k*rows/11520 + columns/2 across and w*k*rows/11520 +
// rows/dy down: both grow with the height, the first about the middle
// column. Each point drawn so far goes where it would land now.
void WindowPixels::DrawKeptPicture(attractors::WindowCanvas& canvas) {
  if (kept_.empty()) return;
  const attractors::SurfaceUnits& units = canvas.Units();
  const int width = units.WidthPixels();
  const int height = units.HeightPixels();
  const double new_per_old = static_cast<double>(height) / kept_height_;
  uint32_t* pixels = canvas.Pixels();
  for (int row = 0; row < kept_height_; ++row) {
    const int to_row = static_cast<int>((row + 0.5) * new_per_old);
    if (to_row >= height) break;
    const uint32_t* from = kept_.data() + static_cast<size_t>(row) * kept_width_;
    for (int column = 0; column < kept_width_; ++column) {
      if (from[column] == 0) continue;
      const double x = (column + 0.5 - kept_width_ / 2.0) * new_per_old + width / 2.0;
      if (x >= 0 && x < width) pixels[to_row * canvas.Pitch() + static_cast<int>(x)] = from[column];
    }
  }
  std::vector<uint32_t>().swap(kept_);
}

bool WindowPixels::Current(const attractors::WindowCanvas& canvas) {
  KeepPictureIfResized(canvas);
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
  // The old pixels are still there: a new window surface has not been
  // asked for since the window's size changed.
  KeepPictureIfResized(canvas);
  if (direct_ == nullptr && !own_.empty()) KeepPicture(canvas);
  int width = 0;
  int height = 0;
  // Without a size the canvas still gets pixels of its own to plot into.
  const bool sized = WindowSize(width, height);
  direct_ = nullptr;
  if (sized && path_.shm != nullptr) {
    // A new size makes a new image: the picture so far is kept first.
    const bool resized = width != path_.shm->Width() || height != path_.shm->Height();
    if (resized && canvas.Pixels() != nullptr && canvas.Pixels() == path_.shm->Pixels())
      KeepPicture(canvas);
    // No shared memory of the new size: SDL's window surface from now on.
    if (!path_.shm->Resize(width, height)) path_.shm.reset();
  }
  if (path_.shm != nullptr) {
    std::vector<uint32_t>().swap(own_);
    canvas.SetPixels(path_.shm->Pixels(), path_.shm->Pitch(), path_.shm->Width(),
                     path_.shm->Height());
    Clear(canvas);
    DrawKeptPicture(canvas);
    return sized;
  }
  if (!sized) {
    width = 1;
    height = 1;
  } else if (path_.texture == nullptr && path_.x_image == nullptr) {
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
  DrawKeptPicture(canvas);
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
    // A few pixels plotted since the last frame cost the server less as
    // points than as the tiles about them.
    size_t count = 0;
    if (const attractors::PlottedPixel* plotted = canvas.RecentPixels(count); plotted != nullptr) {
      if (count == 0) return false;
      if (path_.shm->DrawPixels(plotted, count)) {
        canvas.RecentPixelsShown();
        return true;
      }
    }
    // Points drawn since the last put may reach the screen with it; they
    // only light pixels, so nothing wrong is seen. The same pixels are put
    // again only once the server has copied them.
    if (!path_.shm->Idle()) return false;
    const std::vector<PixelRect>& changed = changed_.Take(canvas);
    canvas.RecordRecentPixels();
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
  if (path_.x_image != nullptr) {
    path_.x_image->Present(own_.data(), width, rects_);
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
