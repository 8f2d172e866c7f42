// The engine alone, headless, drawing the screen-filling flows of
// tools/present_targets.sh at 3840x2160 on each kind of pixels: the show's
// window pixels (32-bit colours, tiles marked) and attractor-still's picture
// (a palette index a pixel, a quarter of the memory). No window and no X
// server: the window's figure over the picture's is as near as the show can
// come to attractor-still at that size, whatever presenting costs. The
// window's pixels once more in huge pages, as the show's shared memory gets
// them where the kernel gives shared memory huge pages: the rest of the gap
// is the small pages' misses in the processor's table of recent pages.

#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <string>

#include "attractors/palette.h"
#include "attractors/random_generators.h"
#include "attractors/scenes.h"
#include "counting_host.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int64_t kPoints = 50'000'000;

// The generator at the start of each scene as the show's log gives it for the
// seeds present_targets.sh runs (LORENZ2 at --seed 4, ROSSLER at --seed 1).
struct Flow {
  const char* name;
  attractors::Xoshiro256::State generator;
};
constexpr Flow kFlows[] = {
    {"LORENZ2", {0xf7e3ce148f58c264, 0x51e83ce427d0bea5, 0x39486dbf0c280e95, 0x6915d33205accdad}},
    {"ROSSLER", {0x5e2026dd02ce79ad, 0xd77202a317bee5f8, 0x72db441faafe099f, 0x84ad99e541663179}},
};

enum class Pages { kSmall, kHuge };

// Pixel memory on whole huge pages' bounds, in the pages asked for.
class PixelMemory {
 public:
  PixelMemory(size_t bytes, Pages pages) : bytes_((bytes + kHugePage - 1) / kHugePage * kHugePage) {
    void* at = mmap(nullptr, bytes_ + kHugePage, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
    mapped_ = at;
    const uintptr_t start = reinterpret_cast<uintptr_t>(at);
    memory_ = reinterpret_cast<void*>((start + kHugePage - 1) / kHugePage * kHugePage);
    madvise(memory_, bytes_, pages == Pages::kHuge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
  }
  ~PixelMemory() { munmap(mapped_, bytes_ + kHugePage); }
  PixelMemory(const PixelMemory&) = delete;
  PixelMemory& operator=(const PixelMemory&) = delete;
  template <class Pixel>
  Pixel* As() const {
    return static_cast<Pixel*>(memory_);
  }

 private:
  static constexpr size_t kHugePage = size_t{2} << 20;
  size_t bytes_;
  void* mapped_ = nullptr;
  void* memory_ = nullptr;
};

template <class Canvas>
void DrawFlow(benchmark::State& bench, const Flow& flow, const typename Canvas::Palette& palette,
              Pages pages) {
  const attractors::SceneFacts* facts = attractors::FindSceneFacts(flow.name);
  const auto& scene = attractors::SceneTableOn<Canvas>()[facts->number - 1];
  attractors::ShowState state{};
  using Pixel = typename Canvas::Colour;
  const PixelMemory pixels(sizeof(Pixel) * kWidth * kHeight, pages);
  bench_support::CountingHost<Canvas> host(state, palette);
  host.Surface().SetPixels(pixels.As<Pixel>(), kWidth, kWidth, kHeight);
  for (auto _ : bench) {
    state = attractors::ShowState{};
    host.Random().SetState(flow.generator);
    host.DrawPoints(kPoints);
    attractors::BasicShow<Canvas> show{state, host.Surface()};
    scene.procedure(show);
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * kPoints);
  bench.counters["per_point"] = benchmark::Counter(
      static_cast<double>(kPoints),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

attractors::PictureCanvas::Palette PaletteIndices() {
  attractors::PictureCanvas::Palette indices{};
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<attractors::PaletteIndex>(i);
  return indices;
}

const bool registered = [] {
  for (const Flow& flow : kFlows) {
    benchmark::RegisterBenchmark((std::string(flow.name) + "/window_pixels").c_str(),
                                 [&flow](benchmark::State& bench) {
                                   DrawFlow<attractors::WindowCanvas>(
                                       bench, flow, attractors::kCgaPalette, Pages::kSmall);
                                 })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(flow.name) + "/window_pixels_huge_pages").c_str(),
                                 [&flow](benchmark::State& bench) {
                                   DrawFlow<attractors::WindowCanvas>(
                                       bench, flow, attractors::kCgaPalette, Pages::kHuge);
                                 })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(flow.name) + "/picture_pixels").c_str(),
                                 [&flow](benchmark::State& bench) {
                                   DrawFlow<attractors::PictureCanvas>(
                                       bench, flow, PaletteIndices(), Pages::kSmall);
                                 })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
