// What s in the try-out window costs: the picture on screen written as a PNG
// with its note, at the window's first size, 1920x1080 and 3840x2160. The
// show draws nothing meanwhile.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/show/picture_save.h"

namespace {

// A picture of `width` x `height` with one pixel in ten lit, evenly (a
// typical scene's).
void Save(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0u);
  for (size_t i = 0; i < pixels.size(); i += 10) pixels[i] = i % 3 == 0 ? 0xFFFFFF : 0x55FF55;
  char folder[] = "/tmp/picture-save-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no folder to save in");
    return;
  }
  const shell::DrawnScene scene = {
      .name = "Hop3", .width = width, .height = height, .points = 1'000'000};
  for (auto _ : state) {
    std::string path;
    std::string error;
    if (!shell::SavePicture(folder, scene, 0, pixels.data(), width, path, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    unlink(path.c_str());
  }
  rmdir(folder);
}

}  // namespace

BENCHMARK(Save)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
