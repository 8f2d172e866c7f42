// attractor-still's picture path against its targets, each reported beside
// its figure as counters:
// - the engine's cost a point on a surface far larger than the caches
//   (16384x9216) against a screen's (1024x768): within 2x;
// - a 1-point 16384x16384 picture, the program from start to written file:
//   within 1 s;
// - the program's peak memory drawing a 16384x16384 picture (the default
//   points of E2, which light pixels all over it): at most 300 MB;
// - 10^9 points of a scene at 3840x2160 drawn and written as a density
//   render against the palette render of the same points: about 2x;
// - --animate of a scene's 10 seconds at 30 frames a second, 1024x768: at most
//   4 MB and written in under 5 s; its peak memory the same for 60 seconds
//   as for 10 (one picture and one frame's changes, whatever the length).
// - plotting into the density counts at 3840x2160, and drawn twice as large
//   (--supersample 2), against the palette render's plotting, 200 M points:
//   at least half its points a second;
// - the tones and colours of a 4K density render and its PNG: within 1 s.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "attractors/scenes.h"
#include "still/density_tones.h"
#include "still/headless_platform.h"
#include "still/options.h"
#include "still/png_writer.h"
#include "still/still_run.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kPoints = 30'000'000;

// Seconds to draw `points` of the scene on a surface of that size, from a
// fresh surface (its pages taken as the orbit reaches them), without writing.
double DrawSeconds(const attractors::SceneOn<still::IndexCanvas>& scene, int width, int height,
                   int64_t points) {
  attractors::ShowState state{};
  still::PictureHost host(state, width, height, still::DrawSource({}, 1), points);
  attractors::BasicShow<still::IndexCanvas> show{state, host.Canvas()};
  const Clock::time_point start = Clock::now();
  scene.procedure(show);
  const std::chrono::duration<double> took = Clock::now() - start;
  benchmark::DoNotOptimize(host.Rows().pixels);
  return took.count();
}

void SizeScaling(benchmark::State& bench, const attractors::SceneOn<still::IndexCanvas>& scene) {
  double small = 0, large = 0;
  for (auto _ : bench) {
    small = DrawSeconds(scene, 1024, 768, kPoints);
    large = DrawSeconds(scene, 16384, 9216, kPoints);
    bench.SetIterationTime(small + large);
  }
  bench.counters["ns_a_point_1024x768"] = small / kPoints * 1e9;
  bench.counters["ns_a_point_16384x9216"] = large / kPoints * 1e9;
  bench.counters["ratio"] = large / small;
  bench.counters["target_ratio"] = 2;
}

// Runs the attractor-still this build made; its exit status, the seconds it
// took and its peak resident memory in MB.
struct Run {
  int status = -1;
  double seconds = 0;
  double peak_mb = 0;
};

Run RunProgram(const std::vector<std::string>& args) {
  std::vector<std::string> words = {ATTRACTOR_STILL};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  Run run;
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  return run;
}

void OnePointBigPicture(benchmark::State& bench) {
  Run run;
  for (auto _ : bench) {
    run = RunProgram(
        {"--scene", "E2", "--points", "1", "--size", "16384x16384", "--output", "/dev/null"});
    if (run.status != 0) bench.SkipWithError("attractor-still failed");
    bench.SetIterationTime(run.seconds);
  }
  bench.counters["seconds"] = run.seconds;
  bench.counters["target_seconds"] = 1;
}

void PeakMemory(benchmark::State& bench) {
  Run run;
  for (auto _ : bench) {
    run = RunProgram({"--scene", "E2", "--size", "16384x16384", "--output", "/dev/null"});
    if (run.status != 0) bench.SkipWithError("attractor-still failed");
    bench.SetIterationTime(run.seconds);
  }
  bench.counters["peak_MB"] = run.peak_mb;
  bench.counters["target_MB"] = 300;
}

// A whole render in this process, the PNG written to /dev/null.
double RenderSeconds(const std::vector<std::string>& args) {
  const still::ParseResult parsed = still::ParseOptions(args);
  if (!parsed.ok()) return -1;
  const Clock::time_point start = Clock::now();
  if (still::RunStill(parsed.options, stdout, stderr) != 0) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void DensityAgainstPalette(benchmark::State& bench, const char* scene) {
  const std::vector<std::string> args = {"--scene", scene,       "--points", "1000000000",
                                         "--size",  "3840x2160", "--output", "/dev/null"};
  std::vector<std::string> density = args;
  density.insert(density.end(), {"--render", "density"});
  double palette_s = 0, density_s = 0;
  for (auto _ : bench) {
    palette_s = RenderSeconds(args);
    density_s = RenderSeconds(density);
    if (palette_s < 0 || density_s < 0) bench.SkipWithError("the render failed");
    bench.SetIterationTime(palette_s + density_s);
  }
  bench.counters["palette_s"] = palette_s;
  bench.counters["density_s"] = density_s;
  bench.counters["ratio"] = density_s / palette_s;
  bench.counters["target_ratio"] = 2;
}

// The size in MB of the file a run wrote, which is then removed.
double TakeFileMb(const std::string& path) {
  struct stat st {};
  const double mb = stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / 1e6 : -1;
  std::remove(path.c_str());
  return mb;
}

void Animation(benchmark::State& bench, const char* scene) {
  const std::string path = "/tmp/attractor-animate-bench-" + std::to_string(getpid()) + ".gif";
  const std::vector<std::string> args = {"--scene", scene, "--animate", path};
  Run ten, sixty;
  double mb = 0;
  for (auto _ : bench) {
    ten = RunProgram(args);
    mb = TakeFileMb(path);
    std::vector<std::string> longer = args;
    longer.insert(longer.end(), {"--seconds", "60"});
    sixty = RunProgram(longer);
    TakeFileMb(path);
    if (ten.status != 0 || sixty.status != 0) bench.SkipWithError("attractor-still failed");
    bench.SetIterationTime(ten.seconds);
  }
  bench.counters["MB"] = mb;
  bench.counters["target_MB"] = 4;
  bench.counters["seconds"] = ten.seconds;
  bench.counters["target_seconds"] = 5;
  bench.counters["peak_MB_10s"] = ten.peak_mb;
  bench.counters["peak_MB_60s"] = sixty.peak_mb;
}

constexpr int64_t kPlotted = 200'000'000;

// A host with the show's state beside it.
template <class Host>
struct Hosted {
  Hosted(int width, int height, int64_t points)
      : host(state, width, height, still::DrawSource({}, 1), points) {}
  attractors::ShowState state{};
  Host host;
};

double PaletteMPoints(const attractors::Scene& scene) {
  Hosted<still::PictureHost> palette(3840, 2160, kPlotted);
  attractors::BasicShow<still::IndexCanvas> show{palette.state, palette.host.Canvas()};
  const Clock::time_point start = Clock::now();
  attractors::SceneTableOn<still::IndexCanvas>()[scene.number - 1].procedure(show);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return kPlotted / seconds / 1e6;
}

// Into counts alone (a CountsHost, for the colour maps) or counts and colour
// sums (a DensityHost, for the points' own colours).
template <class Host>
double DensityMPoints(const attractors::Scene& scene, int supersample) {
  using Canvas = std::remove_reference_t<decltype(std::declval<Host&>().Canvas())>;
  Hosted<Host> density(3840 * supersample, 2160 * supersample, kPlotted);
  density.host.SetDot(supersample);
  attractors::BasicShow<Canvas> show{density.state, density.host.Canvas()};
  const Clock::time_point start = Clock::now();
  attractors::SceneTableOn<Canvas>()[scene.number - 1].procedure(show);
  density.host.RunEnded();  // the dots spread, for counts alone
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return kPlotted / seconds / 1e6;
}

void DensityPlotting(benchmark::State& bench, const attractors::Scene* scene) {
  double palette = 0, counts = 0, counts2 = 0, sums = 0, sums2 = 0;
  for (auto _ : bench) {
    palette = PaletteMPoints(*scene);
    counts = DensityMPoints<still::CountsHost>(*scene, 1);
    counts2 = DensityMPoints<still::CountsHost>(*scene, 2);
    sums = DensityMPoints<still::DensityHost>(*scene, 1);
    sums2 = DensityMPoints<still::DensityHost>(*scene, 2);
    double seconds = 0;
    for (const double rate : {palette, counts, counts2, sums, sums2}) {
      seconds += kPlotted / (rate * 1e6);
    }
    bench.SetIterationTime(seconds);
  }
  bench.counters["palette_Mpoints_s"] = palette;
  bench.counters["density_Mpoints_s"] = counts;
  bench.counters["supersample2_Mpoints_s"] = counts2;
  bench.counters["ratio"] = counts / palette;
  bench.counters["ratio_supersample2"] = counts2 / palette;
  bench.counters["target_ratio_at_least"] = 0.5;
  // With the colours summed too, as --colours scene and mean draw.
  bench.counters["sums_Mpoints_s"] = sums;
  bench.counters["sums_supersample2_Mpoints_s"] = sums2;
}

// The counts of 10^8 points of TP8 drawn at 4K, supersampled `factor`
// times, toned and written as a PNG to /dev/null.
template <class Host>
void TonesAndPngOn(benchmark::State& bench, int factor, still::Colours colours, still::Tone tone) {
  using Canvas = std::remove_reference_t<decltype(std::declval<Host&>().Canvas())>;
  const attractors::Scene* scene = attractors::FindScene("TP8");
  Hosted<Host> density(3840 * factor, 2160 * factor, 100'000'000);
  density.host.SetDot(factor);
  attractors::BasicShow<Canvas> show{density.state, density.host.Canvas()};
  attractors::SceneTableOn<Canvas>()[scene->number - 1].procedure(show);
  density.host.RunEnded();
  std::FILE* null = std::fopen("/dev/null", "wb");
  double seconds = 0;
  for (auto _ : bench) {
    const Clock::time_point start = Clock::now();
    const still::DensityTones tones(density.host.Pixels(), 3840, 2160, factor,
                                    still::ToneSettings{colours, tone, 2.2});
    std::string error;
    const bool written = still::WriteRgbPng(
        null, 3840, 2160, [&tones](int row, uint8_t* rgb) { tones.Row(row, rgb); }, {}, error);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!written) bench.SkipWithError("the PNG could not be written");
    bench.SetIterationTime(seconds);
  }
  std::fclose(null);
  bench.counters["seconds"] = seconds;
  bench.counters["target_seconds"] = 1;
}

// On the surface the program draws those colours on.
void TonesAndPng(benchmark::State& bench, int factor, still::Colours colours, still::Tone tone) {
  if (still::NeedsPointColours(colours)) {
    TonesAndPngOn<still::DensityHost>(bench, factor, colours, tone);
  } else {
    TonesAndPngOn<still::CountsHost>(bench, factor, colours, tone);
  }
}

const bool registered = [] {
  for (const char* name : {"E2", "Hop3", "LORENZ2", "TP8"}) {
    const attractors::Scene* scene = attractors::FindScene(name);
    if (scene == nullptr) continue;
    benchmark::RegisterBenchmark(("StillSizeScaling/" + std::string(name)).c_str(), SizeScaling,
                                 attractors::SceneTableOn<still::IndexCanvas>()[scene->number - 1])
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  benchmark::RegisterBenchmark("StillOnePoint/16384x16384", OnePointBigPicture)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("StillPeakMemory/16384x16384", PeakMemory)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  for (const char* scene : {"Hop3", "E2", "LORENZ2", "TP8"}) {
    benchmark::RegisterBenchmark(("StillDensity3840x2160/" + std::string(scene)).c_str(),
                                 DensityAgainstPalette, scene)
        ->UseManualTime()
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
  }
  for (const char* scene : {"Hop3", "LORENZ2", "Pickover", "TP8"}) {
    benchmark::RegisterBenchmark(("StillAnimate1024x768/" + std::string(scene)).c_str(), Animation,
                                 scene)
        ->UseManualTime()
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
  }
  for (const char* name : {"Hop3", "E2", "LORENZ2", "TP8"}) {
    const attractors::Scene* scene = attractors::FindScene(name);
    if (scene == nullptr) continue;
    benchmark::RegisterBenchmark(("StillDensityPlotting3840x2160/" + std::string(name)).c_str(),
                                 DensityPlotting, scene)
        ->UseManualTime()
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
  }
  struct ToneCase {
    const char* name;
    int factor;
    still::Colours colours;
    still::Tone tone;
  };
  for (const ToneCase& c :
       {ToneCase{"mean_log", 1, still::Colours::kMean, still::Tone::kLog},
        ToneCase{"scene_equalize", 1, still::Colours::kScene, still::Tone::kEqualize},
        ToneCase{"inferno_equalize", 1, still::Colours::kInferno, still::Tone::kEqualize},
        ToneCase{"inferno_equalize_supersample2", 2, still::Colours::kInferno,
                 still::Tone::kEqualize},
        ToneCase{"scene_log_supersample2", 2, still::Colours::kScene, still::Tone::kLog}}) {
    benchmark::RegisterBenchmark(("StillTonesAndPng3840x2160/" + std::string(c.name)).c_str(),
                                 TonesAndPng, c.factor, c.colours, c.tone)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
