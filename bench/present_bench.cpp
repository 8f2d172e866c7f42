// What presenting a frame costs the show, until the server has copied it:
// its own window pixels and present path, in a window of 1920x1080 and of 3840x2160 on a private
// Xvfb, with a typical frame's change (the points one frame of the show draws) and with every tile
// changed. Without Xvfb these benchmarks are left out.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "attractors/canvas.h"
#include "attractors/frame.h"
#include "attractors/palette.h"
#include "attractors/procedures.h"
#include "counting_host.h"
#include "shell/sdl/sdl_present_path.h"
#include "shell/sdl/sdl_window_pixels.h"
#include "support/xvfb_server.h"

namespace {

// About what the show draws between two frames: 25 M points a second at 60
// frames a second.
constexpr int64_t kPointsPerFrame = 400'000;

// A private Xvfb large enough for both windows; its display in DISPLAY.
bool StartXvfb(window_test::XvfbServer& xvfb) {
  std::string error;
  if (!xvfb.Start(error, {"3840x2160x24"})) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  setenv("DISPLAY", xvfb.DisplayName().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  return true;
}

void Present(benchmark::State& bench, int width, int height, bool full) {
  SDL_Window* window = SDL_CreateWindow("present", 0, 0, width, height, SDL_WINDOW_BORDERLESS);
  std::string error;
  std::unique_ptr<shell::PresentPath> path =
      window != nullptr ? shell::ChoosePresentPath(window, true, error) : nullptr;
  if (path == nullptr) {
    bench.SkipWithError(("no window: " + error).c_str());
    return;
  }
  attractors::ShowState state{};
  bench_support::CountingHost<attractors::WindowCanvas> host(state, attractors::kCgaPalette);
  host.Random().Seed(7);
  {
    shell::WindowPixels pixels(window, std::move(path));
    pixels.Bind(host.Surface());
    attractors::BasicShow<attractors::WindowCanvas> show{state, host.Surface()};
    for (auto _ : bench) {
      bench.PauseTiming();
      if (full) {
        host.Surface().MarkAllChanged();
      } else {
        // A Lorenz butterfly's worth of points, as one frame of the show.
        host.DrawPoints(kPointsPerFrame);
        attractors::LORENZ2(show);
        state.TimeUp = 0;
      }
      bench.ResumeTiming();
      pixels.Present(host.Surface());
      // The frame's whole cost, the server's copy included.
      pixels.AwaitCopied();
    }
  }
  SDL_DestroyWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  window_test::XvfbServer xvfb;
  if (StartXvfb(xvfb) && SDL_Init(SDL_INIT_VIDEO) == 0) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
      for (const bool full : {false, true}) {
        const std::string name = "Present/" + std::to_string(w) + "x" + std::to_string(h) +
                                 (full ? "/full-change" : "/typical-change");
        benchmark::RegisterBenchmark(name.c_str(), Present, w, h, full)
            ->Unit(benchmark::kMillisecond);
      }
    }
  } else {
    std::fprintf(stderr, "present benchmarks left out: no Xvfb or no SDL video\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
