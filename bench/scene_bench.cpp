// Points per second of every scene's procedure on a headless platform that
// costs about what the show's own does per point: a pixel buffer of a
// 1024x768 screen and a pump that only counts down to the tick.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "attractors/palette.h"
#include "attractors/random_generators.h"
#include "attractors/scenes.h"
#include "attractors/surface_units.h"

namespace {

constexpr int64_t kPointsPerScene = 1 << 20;

class CountingPlatform final : public attractors::Platform {
 public:
  explicit CountingPlatform(attractors::ShowState& state) : state_(state) { random_.Seed(2024); }

  // The tick arrives during pump number `pumps` from now.
  void TickAfter(int64_t pumps) { pumps_left_ = pumps; }

  void SeedRandom() override {}
  float NextRandom() override { return random_.NextUnit(); }
  attractors::Rgb PaletteColor(int16_t index) override { return attractors::CgaColor(index); }
  void ClearSurface() override { std::fill(pixels_.begin(), pixels_.end(), 0u); }
  void PlotPoint(float x, float y, attractors::Rgb colour) override {
    int column = 0;
    int row = 0;
    if (units_.ToPixel(x, y, column, row)) pixels_[row * units_.WidthPixels() + column] = colour;
  }
  float SurfaceWidth() override { return units_.Width(); }
  float SurfaceHeight() override { return units_.Height(); }
  void PumpEvents() override {
    if (--pumps_left_ == 0) state_.TimeUp = 1;
  }

 private:
  attractors::ShowState& state_;
  attractors::SurfaceUnits units_{1024, 768};
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(1024 * 768, 0u);
  attractors::Xoshiro256 random_;
  int64_t pumps_left_ = 0;
};

// One scene run to its tick after kPointsPerScene points, each iteration from
// a fresh record, as a run after Load would start.
void RunScene(benchmark::State& bench, attractors::Procedure procedure) {
  attractors::ShowState state{};
  CountingPlatform platform(state);
  for (auto _ : bench) {
    state = attractors::ShowState{};
    platform.TickAfter(kPointsPerScene);
    attractors::Show show{state, platform};
    procedure(show);
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * kPointsPerScene);
}

const bool registered = [] {
  for (const attractors::Scene& scene : attractors::SceneTable()) {
    const std::string name = std::to_string(scene.number) + "/" + std::string(scene.name);
    benchmark::RegisterBenchmark(name.c_str(), RunScene, scene.procedure)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
