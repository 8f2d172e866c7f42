// The show's canvas against the Platform interface: every scene built for the
// canvas draws exactly what the same scene draws through the interface, and
// its host finds the record up to date at every turn.

#include "attractors/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "attractors/palette.h"
#include "attractors/random_generators.h"
#include "attractors/scenes.h"
#include "attractors/surface_units.h"
#include "support/idle_canvas_host.h"

namespace attractors {
namespace {

using ShowCanvas = WindowCanvas;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int32_t kCountdown = 256;
constexpr int64_t kPoints = 60 * kCountdown;

// What a host turn sees of the record, bit for bit (NaN included).
struct Seen {
  int64_t pump;
  std::vector<uint64_t> fields;
  bool operator==(const Seen&) const = default;
};

Seen SeenAt(int64_t pump, const ShowState& s) {
  Seen seen{pump, {}};
  for (double v : {s.A, s.B, s.C, s.D, s.E, s.Sigma, s.Rho, s.Beta, s.X, s.Y, s.Z, s.XNew, s.YNew})
    seen.fields.push_back(std::bit_cast<uint64_t>(v));
  for (int v :
       {static_cast<int>(s.PointCount), static_cast<int>(s.ColorIndex), static_cast<int>(s.TimeUp),
        static_cast<int>(s.OrbitIndex), static_cast<int>(s.StepIndex)})
    seen.fields.push_back(static_cast<uint64_t>(v));
  seen.fields.push_back(std::bit_cast<uint32_t>(s.FX));
  return seen;
}

std::vector<float> Draws(uint64_t seed) {
  SplitMix64 bits(seed);
  std::vector<float> draws(40000);
  for (float& d : draws) d = bits.NextUnit();
  return draws;
}

// A host like the show's: draws handed out in order, a countdown of 256, and
// at chosen turns something a handler might do to the record.
class RecordingHost final : public CanvasHost {
 public:
  RecordingHost(ShowState& state, std::vector<float> draws) : state_(state), draws_(draws) {
    canvas_.SetPixels(pixels_.data(), kWidth, kWidth, kHeight);
    canvas_.SetPumpsLeft(kCountdown);
  }

  ShowCanvas& Canvas() { return canvas_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  const std::vector<Seen>& SeenAtTurns() const { return seen_; }
  void AtTurn(int64_t pump, std::function<void(ShowState&)> action) {
    actions_.push_back({pump, std::move(action)});
  }
  // As the show's X11 window does while paced: the canvas records the
  // pixels it plots (and holds its plots back) from every n-th turn on; the
  // record outlasts the turns between, so it overflows in mid-turn.
  void RecordFromEveryNthTurn(int n) { record_every_ = n; }

  void SeedRandom() override {}
  float NextRandom() override { return draws_.at(next_draw_++); }
  void ClearSurface() override { std::fill(pixels_.begin(), pixels_.end(), 0u); }
  void PumpEvents() override {
    pumps_ += kCountdown;
    seen_.push_back(SeenAt(pumps_, state_));
    for (auto& [at, action] : actions_) {
      if (at == pumps_) action(state_);
    }
    if (pumps_ == kPoints) state_.TimeUp = 1;
    if (record_every_ > 0 && (pumps_ / kCountdown) % record_every_ == 0) {
      for (TileMark& mark : canvas_.Changes()) mark = TileMark::kClean;
      canvas_.RecordRecentPixels();
    }
    canvas_.SetPumpsLeft(kCountdown);
  }

 private:
  ShowState& state_;
  std::vector<float> draws_;
  size_t next_draw_ = 0;
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(kWidth * kHeight, 0u);
  ShowCanvas canvas_{*this, kCgaPalette};
  int64_t pumps_ = 0;
  int record_every_ = 0;
  std::vector<Seen> seen_;
  std::vector<std::pair<int64_t, std::function<void(ShowState&)>>> actions_;
};

// The same run through the Platform interface, on a platform that keeps the
// picture the same way and looks at the record every 256th pump.
class InterfacePlatform final : public Platform {
 public:
  InterfacePlatform(ShowState& state, std::vector<float> draws, int64_t change_at,
                    std::function<void(ShowState&)> change)
      : state_(state),
        draws_(std::move(draws)),
        change_at_(change_at),
        change_(std::move(change)) {}

  std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight, 0u);
  std::vector<Seen> seen;
  std::vector<uint32_t> at_tick;

  void SeedRandom() override {}
  float NextRandom() override { return draws_.at(next_draw_++); }
  Rgb PaletteColor(int16_t index) override { return CgaColour(index); }
  void ClearSurface() override { std::fill(pixels.begin(), pixels.end(), 0u); }
  void PlotPoint(float x, float y, Rgb colour) override {
    int column = 0;
    int row = 0;
    if (units_.ToPixel(x, y, column, row)) pixels[row * kWidth + column] = colour;
  }
  float SurfaceWidth() override { return units_.Width(); }
  float SurfaceHeight() override { return units_.Height(); }
  void PumpEvents() override {
    if (++pumps_ % kCountdown != 0) return;
    seen.push_back(SeenAt(pumps_, state_));
    if (pumps_ == change_at_) change_(state_);
    if (pumps_ == kPoints) {
      at_tick = pixels;
      state_.TimeUp = 1;
    }
  }

 private:
  ShowState& state_;
  std::vector<float> draws_;
  size_t next_draw_ = 0;
  int64_t change_at_;
  std::function<void(ShowState&)> change_;
  SurfaceUnits units_{kWidth, kHeight};
  int64_t pumps_ = 0;
};

struct ThroughInterface {
  std::vector<uint32_t> at_tick;
  std::vector<Seen> seen;
};

ThroughInterface RunThroughInterface(const Scene& scene, const std::vector<float>& draws,
                                     int64_t change_at = -1,
                                     std::function<void(ShowState&)> change = nullptr) {
  ShowState state{};
  InterfacePlatform platform(state, draws, change_at, std::move(change));
  Show show{state, platform};
  scene.procedure(show);
  return {platform.at_tick, platform.seen};
}

class CanvasMatchesInterface : public ::testing::TestWithParam<int> {};

TEST_P(CanvasMatchesInterface, SamePixelsAndSameRecordAtEveryTurn) {
  const Scene& scene = SceneTable()[GetParam() - 1];
  const std::vector<float> draws = Draws(1000 + GetParam());
  const ThroughInterface expected = RunThroughInterface(scene, draws);

  // Plotting at once, and plots held back while the canvas records them.
  for (int record_every : {0, 20}) {
    SCOPED_TRACE(record_every == 0 ? "plots at once" : "plots held back while recorded");
    ShowState state{};
    RecordingHost host(state, draws);
    host.RecordFromEveryNthTurn(record_every);
    BasicShow<ShowCanvas> show{state, host.Canvas()};
    // The picture as it stood at the tick, before the time-up reset cleared it.
    std::vector<uint32_t> at_tick;
    host.AtTurn(kPoints, [&](ShowState&) { at_tick = host.Pixels(); });
    SceneTableOn<ShowCanvas>()[GetParam() - 1].procedure(show);

    EXPECT_EQ(host.SeenAtTurns(), expected.seen) << scene.name;
    EXPECT_TRUE(at_tick == expected.at_tick) << scene.name << ": the pictures differ";
    EXPECT_EQ(state.TimeUp, 0) << "the run returned through its time-up reset";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, CanvasMatchesInterface, ::testing::Range(1, kSceneCount + 1),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(SceneTable()[info.param - 1].name);
                         });

// A handler that changed the parameters mid-run (none of the show's does)
// would still be followed at once: what a run works out from the parameters
// alone is worked out afresh after every turn of the host.
TEST(CanvasRun, ParametersChangedAtAHostTurnAreFollowedAsThroughTheInterface) {
  const auto change = [](ShowState& s) {
    s.A = 0.25;
    s.B = 0.5;
    s.C = 0.75;
  };
  for (const char* name : {"Threeply", "TP4", "Diamond", "Comet"}) {
    SCOPED_TRACE(name);
    const Scene& scene = *FindScene(name);
    const std::vector<float> draws = Draws(7);
    const int64_t change_at = 10 * kCountdown;
    const ThroughInterface expected = RunThroughInterface(scene, draws, change_at, change);

    ShowState state{};
    RecordingHost host(state, draws);
    host.AtTurn(change_at, change);
    BasicShow<ShowCanvas> show{state, host.Canvas()};
    SceneTableOn<ShowCanvas>()[scene.number - 1].procedure(show);
    EXPECT_EQ(host.SeenAtTurns(), expected.seen);
  }
}

// A dot of N x N pixels about the point's own pixel, clipped at the edges;
// a dot of 1 is the pixel alone.
TEST(CanvasDot, EachPointIsABlockAboutItsPixelClippedToTheSurface) {
  struct Case {
    int dot;
    int column;
    int row;
    int left, top, right, bottom;  // the block's pixels, inclusive
  };
  const Case cases[] = {
      {1, 10, 10, 10, 10, 10, 10}, {2, 10, 10, 10, 10, 11, 11}, {3, 10, 10, 9, 9, 11, 11},
      {8, 10, 10, 7, 7, 14, 14},   {3, 0, 0, 0, 0, 1, 1},       {4, 31, 23, 30, 22, 31, 23},
  };
  constexpr int kW = 32;
  constexpr int kH = 24;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dot " << c.dot << " at " << c.column << "," << c.row);
    ShowState state{};
    RecordingHost host(state, {});
    std::vector<uint32_t> pixels(kW * kH, 0u);
    WindowCanvas& canvas = host.Canvas();
    canvas.SetPixels(pixels.data(), kW, kW, kH);
    canvas.SetDot(c.dot);
    for (auto& mark : canvas.Changes()) mark = TileMark::kClean;
    const double units_per_pixel = kSurfaceUnitsTall / kH;
    canvas.PlotPoint(static_cast<float>((c.column + 0.5) * units_per_pixel),
                     static_cast<float>((c.row + 0.5) * units_per_pixel), 0xFFFFFF);
    for (int r = 0; r < kH; ++r) {
      for (int col = 0; col < kW; ++col) {
        const bool inside = col >= c.left && col <= c.right && r >= c.top && r <= c.bottom;
        EXPECT_EQ(pixels[r * kW + col], inside ? 0xFFFFFFu : 0u) << col << "," << r;
        // Every pixel of the block is in a tile marked changed.
        const size_t tile = static_cast<size_t>((r >> kTileRowShift) * canvas.TilesAcross() +
                                                (col >> kTileColumnShift));
        if (inside) {
          EXPECT_EQ(canvas.Changes()[tile], TileMark::kChanged) << col << "," << r;
        }
      }
    }
  }
}

// A plot says whether it drew: the frame tests a point's flags only when it
// did not. Nothing is drawn off the surface or for a position not finite.
TEST(CanvasPlot, SaysWhetherThePointWasDrawn) {
  constexpr int kW = 32;
  constexpr int kH = 24;
  const float unit = static_cast<float>(kSurfaceUnitsTall / kH);
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float x, y;
    bool drawn;
  };
  const Case cases[] = {
      {0, 0, true},
      {kW * unit - 1, kH * unit - 1, true},
      {-1, 5, false},
      {5, kH * unit, false},
      {kW * unit, 5, false},
      {inf, 5, false},
      {5, -inf, false},
      {std::nanf(""), 5, false},
      {5, std::nanf(""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    ShowState state{};
    RecordingHost host(state, {});
    std::vector<uint32_t> pixels(kW * kH, 0u);
    WindowCanvas& canvas = host.Canvas();
    canvas.SetPixels(pixels.data(), kW, kW, kH);
    EXPECT_EQ(canvas.PlotPoint(c.x, c.y, 0xFFFFFF), c.drawn);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFFFFFFu), c.drawn ? 1 : 0);
  }
}

// The record of plotted pixels a paced window shows point by point: every
// pixel in its order, each plot reaching the picture by the host's next
// turn, and the last colour winning across the record's end.
class CanvasRecordTest : public ::testing::Test {
 protected:
  static constexpr int kW = 64;
  static constexpr int kH = 48;

  CanvasRecordTest() {
    canvas_.SetPixels(pixels_.data(), kW, kW, kH);
    ClearMarks();
  }
  void ClearMarks() {
    for (TileMark& mark : canvas_.Changes()) mark = TileMark::kClean;
  }
  void Plot(int column, int row, uint32_t colour) {
    const double units_per_pixel = kSurfaceUnitsTall / kH;
    canvas_.PlotPoint(static_cast<float>((column + 0.5) * units_per_pixel),
                      static_cast<float>((row + 0.5) * units_per_pixel), colour);
  }
  std::vector<std::pair<int, int>> Recorded() {
    size_t count = 0;
    const PlottedPixel* recent = canvas_.RecentPixels(count);
    std::vector<std::pair<int, int>> at;
    for (size_t i = 0; recent != nullptr && i < count; ++i)
      at.emplace_back(recent[i].column, recent[i].row);
    return at;
  }
  bool Recording() {
    size_t count = 0;
    return canvas_.RecentPixels(count) != nullptr;
  }
  uint32_t Pixel(int column, int row) const { return pixels_[row * kW + column]; }

  testing_support::IdleCanvasHost host_;
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(kW * kH, 0u);
  WindowCanvas canvas_{host_, kCgaPalette};
};

TEST_F(CanvasRecordTest, HoldsEveryPlottedPixelInOrderAndEachReachesThePictureByTheHostsTurn) {
  EXPECT_FALSE(Recording()) << "a canvas records only when asked";
  canvas_.RecordRecentPixels();
  Plot(3, 4, 0x11);
  Plot(40, 30, 0x22);
  Plot(3, 4, 0x33);
  const std::vector<std::pair<int, int>> expected = {{3, 4}, {40, 30}, {3, 4}};
  EXPECT_EQ(Recorded(), expected);
  canvas_.PumpHost();
  EXPECT_EQ(Pixel(3, 4), 0x33u) << "the last colour wins";
  EXPECT_EQ(Pixel(40, 30), 0x22u);
  // Shown: their tiles clean again, the record going on afresh.
  canvas_.RecentPixelsShown();
  for (TileMark mark : canvas_.Changes()) EXPECT_EQ(mark, TileMark::kClean);
  EXPECT_TRUE(Recording());
  EXPECT_TRUE(Recorded().empty());
  Plot(5, 5, 0x44);
  EXPECT_EQ(Recorded(), (std::vector<std::pair<int, int>>{{5, 5}}));
}

TEST_F(CanvasRecordTest, StopsOnceFullAndTheLastColourStillWinsAcrossItsEnd) {
  canvas_.RecordRecentPixels();
  // The record's last plot and the next, unrecorded one, on the same pixel;
  // a host's turn in between, so that plots are held back when it ends.
  for (size_t i = 0; i + 1 < WindowCanvas::kRecentPixels; ++i) {
    Plot(1, 1, 0x10);
    if (i == 100) canvas_.PumpHost();
  }
  Plot(2, 2, 0x20);
  EXPECT_FALSE(Recording()) << "full after " << WindowCanvas::kRecentPixels << " plots";
  Plot(2, 2, 0x30);
  canvas_.PumpHost();
  EXPECT_EQ(Pixel(1, 1), 0x10u);
  EXPECT_EQ(Pixel(2, 2), 0x30u) << "a plot held back landed after a later one";
  // The tiles' marks tell what changed instead.
  const size_t tile = static_cast<size_t>((2 >> kTileRowShift) * canvas_.TilesAcross());
  EXPECT_EQ(canvas_.Changes()[tile], TileMark::kChanged);
}

TEST_F(CanvasRecordTest, StopsWhenThePixelsNoLongerTellWhatChanged) {
  std::vector<uint32_t> other(kW * kH, 0u);
  const struct {
    const char* what;
    std::function<void(WindowCanvas&)> does;
  } cases[] = {
      {"a block plotted",
       [&](WindowCanvas& c) {
         c.SetDot(3);
         Plot(10, 10, 0x55);
         c.SetDot(1);
       }},
      {"every tile marked", [](WindowCanvas& c) { c.MarkAllChanged(); }},
      {"a tile marked by the host", [](WindowCanvas& c) { c.MarkTileChanged(1, 1); }},
      {"the surface bound anew", [&](WindowCanvas& c) { c.SetPixels(other.data(), kW, kW, kH); }},
      {"stopped", [](WindowCanvas& c) { c.StopRecentPixels(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    canvas_.SetPixels(pixels_.data(), kW, kW, kH);
    ClearMarks();
    canvas_.RecordRecentPixels();
    Plot(3, 3, 0x66);
    c.does(canvas_);
    EXPECT_FALSE(Recording());
    canvas_.PumpHost();
  }
}

}  // namespace
}  // namespace attractors
