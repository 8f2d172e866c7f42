#include "sdl_icon.h"

#include "attractors/canvas.h"
#include "attractors/frame.h"
#include "attractors/palette.h"
#include "attractors/procedures.h"

namespace shell {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// A canvas host that hands out fixed draws and keeps the picture as it stands
// at a chosen pump, before the time-up reset clears it. The icon is drawn on
// the show's own canvas type, so the show carries no other type's procedures.
class IconHost final : public attractors::CanvasHost {
 public:
  explicit IconHost(attractors::ShowState& state) : state_(state), canvas_(*this, Palette()) {
    picture_.fill(kOpaque);
    canvas_.SetPixels(picture_.data(), kIconSize, kIconSize, kIconSize);
    canvas_.SetPumpsLeft(kPumpsDrawn);
  }

  attractors::WindowCanvas& Canvas() { return canvas_; }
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
  void ClearSurface() override { picture_.fill(kOpaque); }
  // Reached once, at the pump the picture is kept at.
  void PumpEvents() override {
    kept_ = picture_;
    state_.TimeUp = 1;
    canvas_.SetPumpsLeft(kPumpsDrawn);
  }

 private:
  static constexpr int kPumpsDrawn = 40000;

  static attractors::WindowCanvas::Palette Palette() {
    attractors::WindowCanvas::Palette palette{};
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = kOpaque | attractors::kCgaPalette[i];
    return palette;
  }

  attractors::ShowState& state_;
  IconPixels picture_{};
  IconPixels kept_{};
  attractors::WindowCanvas canvas_;
  int draws_ = 0;
};

}  // namespace

IconPixels DrawIcon() {
  attractors::ShowState state{};
  IconHost host(state);
  attractors::BasicShow<attractors::WindowCanvas> show{state, host.Canvas()};
  attractors::LORENZ2(show);
  return host.Picture();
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
