#include "sdl_window_pixels.h"

#include <algorithm>
#include <utility>

#include "sdl_surface_paths.h"

namespace shell {

WindowPixels::WindowPixels(SDL_Window* window, std::unique_ptr<PresentPath> path)
    : window_(window), path_(std::move(path)) {}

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
  if (!in_path_pixels_) return;  // the show's own pixels outlive the size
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
  if (path_->PixelsGoWithTheSize()) KeepPictureIfResized(canvas);
  int width = 0;
  int height = 0;
  if (!path_->WindowSize(width, height)) return true;  // nothing better to bind to
  if (width != canvas.Units().WidthPixels() || height != canvas.Units().HeightPixels())
    return false;
  return !in_path_pixels_ || path_->Holds(canvas.Pixels());
}

bool WindowPixels::Bind(attractors::WindowCanvas& canvas) {
  // The path's pixels still hold the picture: nothing has asked for the
  // window's new size yet (for the window surface, that frees the old).
  KeepPictureIfResized(canvas);
  if (!in_path_pixels_ && !own_.empty()) KeepPicture(canvas);
  int width = 0;
  int height = 0;
  PathPixels given;
  // Without a size the canvas still gets pixels of its own to plot into.
  bool sized = path_->WindowSize(width, height);
  PathBinding binding = path_->Bind(sized, width, height, given);
  if (binding == PathBinding::kGone) {
    // The window surface takes over, in the path for its pixel format now.
    path_ = WindowSurfacePathOf(window_);
    sized = path_->WindowSize(width, height);
    binding = path_->Bind(sized, width, height, given);
  }
  in_path_pixels_ = binding == PathBinding::kPathPixels;
  if (in_path_pixels_) {
    // The show's own copy is not needed any more: give its memory back.
    std::vector<uint32_t>().swap(own_);
    canvas.SetPixels(given.pixels, given.pitch, given.width, given.height);
  } else {
    if (!sized) {
      width = 1;
      height = 1;
    }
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
  // A clear is never seen half done: the window system copies none of it.
  path_->AwaitCopied();
  for (int row = 0; row < units.HeightPixels(); ++row) {
    uint32_t* first = pixels + row * canvas.Pitch();
    std::fill(first, first + units.WidthPixels(), 0u);
  }
  canvas.MarkAllChanged();
}

}  // namespace shell
