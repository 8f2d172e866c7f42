// How long attractor-still takes to draw again a 10-second scene of the show
// at 3840x2160: the show draws about 10^8 points in such a scene there, so
// each replay runs 10^8 points from a logged generator state, on a 3840x2160
// surface with dots of 2 x 2, and writes the PNG (to /dev/null).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "attractors/scenes.h"
#include "common/scene_log.h"
#include "still/options.h"
#include "still/still_run.h"

namespace {

constexpr int64_t kPointsOfATenSecondScene = 100'000'000;

void Replay(benchmark::State& bench, const attractors::Scene& scene) {
  common::SceneLogLine line;
  line.ended = true;
  line.scene = scene.number;
  line.name = scene.name;
  line.width = 3840;
  line.height = 2160;
  line.dot = 2;
  line.generator = {0x9e3779b97f4a7c15, 0xbf58476d1ce4e5b9, 0x94d049bb133111eb, 0x0123456789abcdef};
  line.points = kPointsOfATenSecondScene;
  const still::ParseResult parsed =
      still::ParseOptions({"--replay", common::FormatSceneLogLine(line), "--output", "/dev/null"});
  if (!parsed.ok()) {
    bench.SkipWithError(parsed.error.c_str());
    return;
  }
  for (auto _ : bench) {
    if (still::RunStill(parsed.options, stdout, stderr) != 0) bench.SkipWithError("replay failed");
  }
  bench.SetItemsProcessed(bench.iterations() * kPointsOfATenSecondScene);
}

const bool registered = [] {
  for (const attractors::Scene& scene : attractors::SceneTable()) {
    benchmark::RegisterBenchmark(("Replay3840x2160/" + std::string(scene.name)).c_str(), Replay,
                                 scene)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
