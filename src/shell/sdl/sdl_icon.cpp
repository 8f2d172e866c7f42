#include "sdl_icon.h"

#include "attractors/frame.h"
#include "attractors/palette.h"
#include "attractors/procedures.h"
#include "attractors/surface_units.h"

namespace shell {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// A platform that hands out fixed draws and keeps the picture as it stands at
// a chosen pump, before the time-up reset clears it.
class IconPlatform final : public attractors::Platform {
 public:
  explicit IconPlatform(attractors::ShowState& state) : state_(state) { picture_.fill(kOpaque); }

  const IconPixels& Picture() const { return kept_; }

  void SeedRandom() override {}
  float NextRandom() override {
    // Sigma 10, Rho 28, Beta about 8/3: the classic butterfly; then colours.
    static constexpr float kParameters[] = {0.18f, 0.16f, 0.4574f};
    static constexpr float kColours[] = {0.45f, 0.05f, 0.9f, 0.3f};
    const float draw = draws_ < 3 ? kParameters[draws_] : kColours[(draws_ - 3) % 4];
    // The first colour is the orbit's way in from its start values; the
    // icon shows only the attractor itself.
    if (draws_ == 4) picture_.fill(kOpaque);
    ++draws_;
    return draw;
  }
  attractors::Rgb PaletteColor(int16_t index) override { return attractors::CgaColor(index); }
  void ClearSurface() override { picture_.fill(kOpaque); }
  void PlotPoint(float x, float y, attractors::Rgb colour) override {
    int column = 0;
    int row = 0;
    if (units_.ToPixel(x, y, column, row)) picture_[row * kIconSize + column] = kOpaque | colour;
  }
  float SurfaceWidth() override { return units_.Width(); }
  float SurfaceHeight() override { return units_.Height(); }
  void PumpEvents() override {
    if (++pumps_ != kPumpsDrawn) return;
    kept_ = picture_;
    state_.TimeUp = 1;
  }

 private:
  static constexpr int kPumpsDrawn = 40000;

  attractors::ShowState& state_;
  attractors::SurfaceUnits units_{kIconSize, kIconSize};
  IconPixels picture_{};
  IconPixels kept_{};
  int draws_ = 0;
  int pumps_ = 0;
};

}  // namespace

IconPixels DrawIcon() {
  attractors::ShowState state{};
  IconPlatform platform(state);
  attractors::Show show{state, platform};
  attractors::LORENZ2(show);
  return platform.Picture();
}

void SetShowIcon(SDL_Window* window) {
  static IconPixels pixels = DrawIcon();
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kIconSize, kIconSize, 32,
                                                         kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace shell
