#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layer_shell_display.h"

namespace shell {

// The outputs other than the show's own, each under a black layer surface
// that never takes the keyboard: a click on one is a click outside the show.
// Under the windows (a wallpaper's) the covers take no clicks either.
// Outputs come and go while the show runs; each new one is covered at once.
class LayerCovers {
 public:
  LayerCovers(wayland_layer::LayerShellDisplay& display, wayland_layer::SurfaceLayer layer)
      : display_(display), layer_(layer) {}

  // Covers the output named `output` (nothing when it is covered already);
  // false with `error` when the compositor would not.
  bool Cover(const std::string& output, std::string& error);
  // The output went away: its cover with it.
  void Uncover(const std::string& output);
  bool Covers(const wayland_layer::LayerSurface* surface) const;
  // The outputs covered, in the order they were.
  std::vector<std::string> Outputs() const;
  // Puts black on each cover that does not show it yet (new, or resized).
  void Paint();
  // Takes every cover off the screen.
  void Withdraw() { covers_.clear(); }

 private:
  struct CoveredOutput {
    std::unique_ptr<wayland_layer::LayerSurface> surface;
    int painted_width = 0;
    int painted_height = 0;
  };

  wayland_layer::LayerShellDisplay& display_;
  wayland_layer::SurfaceLayer layer_;
  std::vector<CoveredOutput> covers_;
  std::vector<uint32_t> black_;
};

}  // namespace shell
