// A window resized between two points: the next point is mapped with the new
// surface size, although a run keeps what it works out from the size from
// point to point.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "attractors/canvas.h"
#include "attractors/palette.h"
#include "attractors/random_generators.h"
#include "attractors/scenes.h"
#include "attractors/surface_units.h"

namespace attractors {
namespace {

constexpr int kOldWidth = 320;
constexpr int kOldHeight = 240;
// Another shape: the surface is always as many units tall, so a resize
// changes its width in units.
constexpr int kNewWidth = 500;
constexpr int kNewHeight = 200;

// Every pump reaches this host. At pump `resize_at` it gives the canvas a
// new, black surface of another size; at the next pump it keeps the picture
// and the record as they stand, and the timer ticks.
class ResizingHost final : public CanvasHost {
 public:
  ResizingHost(ShowState& state, uint64_t seed, int64_t resize_at)
      : state_(state), bits_(seed), resize_at_(resize_at) {
    canvas_.SetPixels(old_pixels_.data(), kOldWidth, kOldWidth, kOldHeight);
    canvas_.SetPumpsLeft(1);
  }

  WindowCanvas& Canvas() { return canvas_; }
  const std::vector<uint32_t>& PictureAfter() const { return picture_after_; }
  const ShowState& RecordAfter() const { return record_after_; }

  void SeedRandom() override {}
  float NextRandom() override { return bits_.NextUnit(); }
  void ClearSurface() override {}
  void PumpEvents() override {
    ++pumps_;
    if (pumps_ == resize_at_)
      canvas_.SetPixels(new_pixels_.data(), kNewWidth, kNewWidth, kNewHeight);
    if (pumps_ == resize_at_ + 1) {
      picture_after_ = new_pixels_;
      record_after_ = state_;
      state_.TimeUp = 1;
    }
    canvas_.SetPumpsLeft(1);
  }

 private:
  ShowState& state_;
  SplitMix64 bits_;
  int64_t resize_at_;
  std::vector<uint32_t> old_pixels_ = std::vector<uint32_t>(kOldWidth * kOldHeight, 0u);
  std::vector<uint32_t> new_pixels_ = std::vector<uint32_t>(kNewWidth * kNewHeight, 0u);
  WindowCanvas canvas_{*this, kCgaPalette};
  int64_t pumps_ = 0;
  std::vector<uint32_t> picture_after_;
  ShowState record_after_{};
};

// A scene, the values it plots (as the record holds them at the pump after
// the plot) and its mapping h = u*kh + SurfaceWidth/dx, v = w*kv + SurfaceHeight/dy.
struct PlottedCase {
  const char* scene;
  double (*u)(const ShowState&);
  double (*w)(const ShowState&);
  double kh, dx, kv, dy;
};

double X(const ShowState& s) { return s.X; }
double Y(const ShowState& s) { return s.Y; }
double Z(const ShowState& s) { return s.Z; }
double MinusX(const ShowState& s) { return -s.X; }
double XNew(const ShowState& s) { return s.XNew; }
double YNew(const ShowState& s) { return s.YNew; }

// Divisors that are not powers of two (the quotient is kept), and some that are.
const PlottedCase kCases[] = {
    {"Mira", X, Y, 300, 2.25, 300, 2},   {"Crown", Y, MinusX, 2000, 2, 2000, 1.6},
    {"Comet", X, Y, 3000, 2.2, 3000, 2}, {"E8", XNew, YNew, 500, 2.1, 500, 2},
    {"LORENZ2", X, Z, 300, 2, -150, 1},  {"Martin", XNew, YNew, 100, 2, 100, 2},
    {"TP8", XNew, YNew, 5, 2, 5, 2},     {"Hop3", XNew, YNew, 200, 2, 200, 2},
};

TEST(PlotAfterResize, TheNextPointLandsWhereTheNewSizePutsIt) {
  const SurfaceUnits new_units(kNewWidth, kNewHeight);
  const auto new_width = static_cast<double>(new_units.Width());
  const auto new_height = static_cast<double>(new_units.Height());
  ASSERT_NE(new_units.Width(), SurfaceUnits(kOldWidth, kOldHeight).Width());
  for (const PlottedCase& c : kCases) {
    SCOPED_TRACE(c.scene);
    const auto& scene = SceneTableOn<WindowCanvas>()[FindScene(c.scene)->number - 1];
    // The first point after the resize that lands on the new surface.
    bool landed = false;
    for (int64_t resize_at = 300; resize_at < 400 && !landed; ++resize_at) {
      ShowState state{};
      ResizingHost host(state, 11, resize_at);
      BasicShow<WindowCanvas> show{state, host.Canvas()};
      scene.procedure(show);

      const ShowState& s = host.RecordAfter();
      const auto v = static_cast<float>((c.w(s) * c.kv) + (new_height / c.dy));
      const auto h = static_cast<float>((c.u(s) * c.kh) + (new_width / c.dx));
      int column = 0;
      int row = 0;
      if (!new_units.ToPixel(h, v, column, row)) continue;
      landed = true;
      std::vector<uint32_t> expected(kNewWidth * kNewHeight, 0u);
      expected[static_cast<size_t>(row) * kNewWidth + column] = CgaColour(s.ColorIndex);
      EXPECT_TRUE(host.PictureAfter() == expected)
          << "resized at pump " << resize_at << ": expected only pixel (" << column << ", " << row
          << ") lit";
    }
    EXPECT_TRUE(landed) << "no point landed on the new surface";
  }
}

}  // namespace
}  // namespace attractors
