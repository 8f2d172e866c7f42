// What --skip-dark's look at a scene costs: the lit pixels counted once, two
// seconds into the scene, at 1920x1080 and 3840x2160. A dark picture is
// counted whole; one that draws, only until it has enough.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "attractors/canvas.h"
#include "attractors/palette.h"
#include "shell/show/dark_scene_watch.h"
#include "support/idle_canvas_host.h"

namespace {

using NoHost = testing_support::IdleCanvasHost;

// A picture of `width` x `height` with one pixel in `every` lit (0: none).
void Look(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int64_t every = state.range(2);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0u);
  if (every > 0) {
    for (size_t i = 0; i < pixels.size(); i += static_cast<size_t>(every)) pixels[i] = 0xFFFFFF;
  }
  NoHost host;
  attractors::WindowCanvas canvas(host, attractors::kCgaPalette);
  canvas.SetPixels(pixels.data(), width, width, height);
  shell::DarkSceneWatch watch;
  watch.TurnOn(0);
  for (auto _ : state) {
    watch.SceneStarting(0);
    benchmark::DoNotOptimize(watch.LookDue(shell::DarkSceneWatch::kLookAfter));
    benchmark::DoNotOptimize(watch.GivesWay(canvas));
  }
  state.SetLabel(watch.Skipped() ? "dark: counted whole" : "drawn: counted until enough");
}

}  // namespace

// Black; a tenth lit, evenly (a typical picture that draws); 1 in 400 lit
// (dark at 0.25 %, counted whole).
BENCHMARK(Look)
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 10})
    ->Args({1920, 1080, 400})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 10})
    ->Args({3840, 2160, 400})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
