/*
 * Judges whether a scene has drawn too little, by counting pixels that differ from palette colour
 * 0 against a threshold that allows for a slow pace.
 */
#include "dark_scene_watch.h"

#include <algorithm>

namespace shell {

int64_t DarkSceneWatch::LitPixelsNeeded(const attractors::WindowCanvas& canvas) const {
  const attractors::SurfaceUnits& units = canvas.Units();
  int64_t could_light = static_cast<int64_t>(units.WidthPixels()) * units.HeightPixels();
  if (pace_ > 0) {
    const int64_t dot = canvas.Dot();
    const int64_t points = pace_ * (kLookAfter / 1'000'000'000);
    // A point lights at most a dot by dot square: pace 1000 and dot 2 give 2000 points, 8000
    // pixels and a need of 40.
    could_light = std::min(could_light, points * dot * dot);
  }
  // At least one pixel: a scene that lit nothing is dark on any surface.
  return std::max<int64_t>(1, could_light * kLitPerThousand / 1000);
}

int64_t DarkSceneWatch::CountLitPixels(const attractors::WindowCanvas& canvas, int64_t enough) {
  const uint32_t* pixels = canvas.Pixels();
  if (pixels == nullptr) return 0;
  const uint32_t black = canvas.PaletteColor(0);
  const int width = canvas.Units().WidthPixels();
  const int height = canvas.Units().HeightPixels();
  int64_t lit = 0;
  // The limit is tested between rows, so the count can pass `enough` by less than one row.
  for (int row = 0; row < height && lit < enough; ++row) {
    const uint32_t* first = pixels + row * canvas.Pitch();
    lit += width - std::count(first, first + width, black);
  }
  return lit;
}

}  // namespace shell
