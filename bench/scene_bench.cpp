// Points per second of every scene's procedure on a headless platform that
// costs what the show's own does per point: a canvas over the pixels of a
// 1024x768 screen, and a pump that only counts down to the tick.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "attractors/canvas.h"
#include "attractors/palette.h"
#include "attractors/random_generators.h"
#include "attractors/scenes.h"
#include "attractors/surface_units.h"
#include "common/pump_countdown.h"

namespace {

constexpr int64_t kPointsPerScene = 1 << 20;

// Against the plain loop of each scene's formulas: every scene within 1.5
// times its time a point, half of them within 1.12 times.
constexpr const char* kTarget = "target: <= 1.5x the plain loop, median <= 1.12x";

// The show's own kind of drawing target: a canvas of 32-bit colours, whose
// host is reached only when the countdown of pumps runs out.
class CountingHost final : public attractors::CanvasHost {
 public:
  explicit CountingHost(attractors::ShowState& state) : state_(state) {
    random_.Seed(2024);
    canvas_.SetPixels(pixels_.data(), 1024, 1024, 768);
  }

  attractors::WindowCanvas& Canvas() { return canvas_; }

  // The tick arrives during pump number `pumps` from now, after countdowns of
  // the show's own length.
  void TickAfter(int64_t pumps) {
    pumps_left_ = pumps;
    NextCountdown();
  }

  void SeedRandom() override {}
  float NextRandom() override { return random_.NextUnit(); }
  void ClearSurface() override { std::fill(pixels_.begin(), pixels_.end(), 0u); }
  void PumpEvents() override {
    pumps_left_ -= countdown_;
    if (pumps_left_ == 0) state_.TimeUp = 1;
    NextCountdown();
  }

 private:
  static constexpr int64_t kShowCountdown = common::kPumpsPerClockRead;

  void NextCountdown() {
    countdown_ = pumps_left_ > 0 ? std::min(pumps_left_, kShowCountdown) : kShowCountdown;
    canvas_.SetPumpsLeft(static_cast<int32_t>(countdown_));
  }

  attractors::ShowState& state_;
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(1024 * 768, 0u);
  attractors::WindowCanvas canvas_{*this, attractors::kCgaPalette};
  attractors::Xoshiro256 random_;
  int64_t pumps_left_ = 0;
  int64_t countdown_ = 0;
};

// One scene run to its tick after kPointsPerScene points, each iteration from
// a fresh record, as a run after Load would start.
using ShowCanvas = attractors::WindowCanvas;

void RunScene(benchmark::State& bench, void (*procedure)(attractors::BasicShow<ShowCanvas>&)) {
  attractors::ShowState state{};
  CountingHost host(state);
  for (auto _ : bench) {
    state = attractors::ShowState{};
    host.TickAfter(kPointsPerScene);
    attractors::BasicShow<ShowCanvas> show{state, host.Canvas()};
    procedure(show);
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * kPointsPerScene);
  // The engine's cost a point, to set beside the plain loop of the same
  // formulas (../shared/bench/vs-bare.py measures both on the same draws).
  bench.counters["per_point"] = benchmark::Counter(
      static_cast<double>(kPointsPerScene),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bench.SetLabel(kTarget);
}

const bool registered = [] {
  for (const auto& scene : attractors::SceneTableOn<ShowCanvas>()) {
    const std::string name = std::to_string(scene.number) + "/" + std::string(scene.name);
    benchmark::RegisterBenchmark(name.c_str(), RunScene, scene.procedure)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
