/*
 * Keeps one surface per covered output in covers_ and paints them from a shared black buffer.
 * Cover adds a surface, Uncover and Withdraw destroy it by dropping its entry, and Paint must run
 * afterwards to fill a new or resized one. Each entry remembers the size last painted, so repeated
 * Paint calls cost little.
 */
#include "layer_covers.h"

#include <algorithm>

namespace shell {

bool LayerCovers::Cover(const std::string& output, std::string& error) {
  if (std::any_of(covers_.begin(), covers_.end(),
                  [&](const CoveredOutput& c) { return c.surface->Output() == output; })) {
    return true;
  }
  // On the bottom layer input has to pass through to what lies below; on the other layer the cover
  // takes clicks itself.
  const wayland_layer::SurfaceInput input = layer_ == wayland_layer::SurfaceLayer::kBottom
                                                ? wayland_layer::SurfaceInput::kNothing
                                                : wayland_layer::SurfaceInput::kPointer;
  std::unique_ptr<wayland_layer::LayerSurface> surface =
      display_.CreateSurface(output, input, error, layer_);
  if (surface == nullptr) return false;
  covers_.push_back({std::move(surface)});
  return true;
}

void LayerCovers::Uncover(const std::string& output) {
  std::erase_if(covers_, [&](const CoveredOutput& c) { return c.surface->Output() == output; });
}

bool LayerCovers::Covers(const wayland_layer::LayerSurface* surface) const {
  return surface != nullptr &&
         std::any_of(covers_.begin(), covers_.end(),
                     [&](const CoveredOutput& c) { return c.surface.get() == surface; });
}

std::vector<std::string> LayerCovers::Outputs() const {
  std::vector<std::string> outputs;
  for (const CoveredOutput& c : covers_) outputs.push_back(c.surface->Output());
  return outputs;
}

void LayerCovers::Paint() {
  for (CoveredOutput& cover : covers_) {
    wayland_layer::LayerSurface& surface = *cover.surface;
    const int width = surface.PixelWidth();
    const int height = surface.PixelHeight();
    // A new entry remembers 0 by 0, so it differs from a real size.
    if ((width == cover.painted_width && height == cover.painted_height) || !surface.CanPresent())
      continue;
    const size_t pixels = static_cast<size_t>(width) * height;
    // Rows are `width` pixels apart, so a buffer grown for a large output also serves smaller
    // ones.
    if (black_.size() < pixels) black_.assign(pixels, 0u);
    // The size is stored only on success, so a failed Present is tried again at the next Paint.
    if (surface.Present(black_.data(), width, {{0, 0, width, height}})) {
      cover.painted_width = width;
      cover.painted_height = height;
    }
  }
}

}  // namespace shell
