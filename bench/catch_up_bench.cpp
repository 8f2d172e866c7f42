// A Wayland buffer of the swap chain catching up with the show's picture at
// 1920x1080, two buffers taking turns: each copies the tiles changed since
// it was last shown. Points a frame, spread evenly over the whole picture
// (the worst case: an attractor's crowd into far fewer tiles): 1500 (the
// wallpaper's pace at its 20 frames a second), 5000 (300000 points a second
// at 60) and 50000; beside them the whole picture's copy, which each frame
// cost before, here from and to memory the cache still holds.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lacking_tiles.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using wayland_layer::LackingTiles;
using wayland_layer::Rect;

void CatchUp(benchmark::State& bench) {
  const int points = static_cast<int>(bench.range(0));
  std::vector<uint32_t> picture(static_cast<size_t>(kWidth) * kHeight, 0x00204080);
  std::array<std::vector<uint32_t>, 2> buffers;
  std::array<LackingTiles, 2> lacking;
  for (int b = 0; b < 2; ++b) {
    buffers[b].assign(picture.size(), 0);
    lacking[b].Reset(kWidth, kHeight);
    lacking[b].CatchUp(buffers[b].data(), kWidth, picture.data(), kWidth);
  }
  uint32_t state = 1;
  int shown = 0;
  for (auto _ : bench) {
    for (int i = 0; i < points; ++i) {
      state = state * 1664525u + 1013904223u;
      const int x = static_cast<int>((state >> 8) % kWidth);
      state = state * 1664525u + 1013904223u;
      const int y = static_cast<int>((state >> 8) % kHeight);
      picture[static_cast<size_t>(y) * kWidth + x] = state;
      // The show marks tiles, so a buffer is told a tile at a time.
      const Rect tile = {x & ~15, y & ~15, 16, 16};
      lacking[0].Lack(tile);
      lacking[1].Lack(tile);
    }
    lacking[shown].CatchUp(buffers[shown].data(), kWidth, picture.data(), kWidth);
    benchmark::DoNotOptimize(buffers[shown].data());
    shown = 1 - shown;
  }
}
BENCHMARK(CatchUp)->Arg(1500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void WholeCopy(benchmark::State& bench) {
  std::vector<uint32_t> picture(static_cast<size_t>(kWidth) * kHeight, 0x00204080);
  std::vector<uint32_t> buffer(picture.size());
  for (auto _ : bench) {
    std::memcpy(buffer.data(), picture.data(), picture.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(WholeCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
