// attractor-still --replay against the show's own engine: the show's scene
// loop on the show's canvas with the show's generator, its scenes logged as
// the show logs them, and each line drawn again by the binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "attractors/canvas.h"
#include "attractors/palette.h"
#include "attractors/random_generators.h"
#include "common/scene_log.h"
#include "shell/show/frm1.h"
#include "still/png_reader.h"
#include "support/still_process.h"

namespace still_testing {
namespace {

// A scene as the show ran it: its log line and its picture at the tick.
struct ShownScene {
  common::SceneLogLine line;
  std::vector<uint32_t> at_tick;
};

// The show's window, its scene loop and its generator, without a window
// system: the pump's countdown runs 256 pumps at a time, as the show's does,
// and the tick comes during the pump a scene was given; the last tick also
// ends the scene loop.
class ShowWithoutWindow final : public attractors::CanvasHost, public shell::WindowHost {
 public:
  ShowWithoutWindow(uint64_t seed, int width, int height, int dot, std::vector<int64_t> ticks)
      : seed_(seed), width_(width), height_(height), ticks_(std::move(ticks)) {
    canvas_.SetPixels(pixels_.data(), width, width, height);
    canvas_.SetDot(dot);
  }

  std::vector<ShownScene> Run() {
    frm_.Load();
    frm_.GotFocus();
    return scenes_;
  }

  void SeedRandom() override { random_.Seed(seed_); }
  float NextRandom() override { return random_.NextUnit(); }
  void ClearSurface() override { std::fill(pixels_.begin(), pixels_.end(), 0u); }
  void PumpEvents() override {
    pumps_ += batch_;
    if (pumps_ == ticks_[scenes_.size() - 1]) {
      scenes_.back().line.points = pumps_;
      scenes_.back().at_tick = pixels_;
      if (scenes_.size() == ticks_.size()) frm_.State().QuitFlag = 1;
      frm_.Timer();
    }
    NextBatch();
  }

  [[noreturn]] void UnloadAndExit() override { std::abort(); }  // nothing here ends the show
  // The scene number is drawn; the procedure's first draw comes next.
  void SceneStarting(int16_t number, std::string_view name) override {
    common::SceneLogLine line;
    line.ended = true;
    line.scene = number;
    line.name = name;
    line.width = width_;
    line.height = height_;
    line.dot = canvas_.Dot();
    line.generator = random_.GetState();
    scenes_.push_back({line, {}});
    pumps_ = 0;
    NextBatch();
  }

 private:
  void NextBatch() {
    batch_ = std::min<int64_t>(256, ticks_[scenes_.size() - 1] - pumps_);
    if (batch_ <= 0) batch_ = 256;
    canvas_.SetPumpsLeft(static_cast<int32_t>(batch_));
  }

  uint64_t seed_;
  int width_;
  int height_;
  std::vector<int64_t> ticks_;
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(static_cast<size_t>(width_) * height_, 0);
  attractors::Xoshiro256 random_;
  attractors::WindowCanvas canvas_{*this, attractors::kCgaPalette};
  shell::ShowFrm1 frm_{canvas_, *this};
  std::vector<ShownScene> scenes_;
  int64_t pumps_ = 0;
  int64_t batch_ = 0;
};

// The picture attractor-still draws for `args`, as palette indices.
still::Picture Drawn(const std::vector<std::string>& args, int width, int height) {
  ScratchDir dir;
  std::vector<std::string> with_output = args;
  with_output.insert(with_output.end(), {"--output", "replayed.png"});
  const Outcome r = RunStill(dir, with_output);
  EXPECT_EQ(r.status, 0) << r.err;
  still::Picture picture(width, height);
  std::string error;
  EXPECT_TRUE(still::ReadPalettePng((dir.path() / "replayed.png").string(), picture, error))
      << error;
  return picture;
}

// Scenes later in a show have found the shared record as the scenes before
// left it; what they draw depends on the logged state alone.
TEST(Replay, DrawsColourForColourWhatTheShowsEngineDrewFromTheLoggedState) {
  constexpr int kWidth = 320;
  constexpr int kHeight = 240;
  int64_t lit = 0;
  std::set<int> scenes;
  for (const int dot : {1, 3}) {
    ShowWithoutWindow show(20240601 + dot, kWidth, kHeight, dot, {30000, 120000, 777, 90001});
    const std::vector<ShownScene> shown = show.Run();
    ASSERT_EQ(shown.size(), 4u);
    for (const ShownScene& scene : shown) {
      const std::string line = common::FormatSceneLogLine(scene.line);
      SCOPED_TRACE(line);
      scenes.insert(scene.line.scene);
      const still::Picture replayed = Drawn({"--replay", line}, kWidth, kHeight);
      ASSERT_EQ(replayed.pixels.size(), scene.at_tick.size());
      int64_t differing = 0;
      for (size_t i = 0; i < scene.at_tick.size(); ++i) {
        const int shown_index = attractors::CgaIndexOf(scene.at_tick[i]);
        differing += replayed.pixels[i] != shown_index;
        lit += shown_index != 0;
      }
      EXPECT_EQ(differing, 0) << "pixels that differ";
    }
  }
  EXPECT_GE(scenes.size(), 4u) << "the seeds should choose several scenes";
  EXPECT_GT(lit, 100000) << "the show drew too little to compare";
}

TEST(Replay, TheLineItsStartAndItsFieldsGiveTheSamePictureEveryTime) {
  ShowWithoutWindow show(77, 200, 150, 2, {50000});
  common::SceneLogLine end = show.Run().at(0).line;
  common::SceneLogLine start = end;
  start.ended = false;
  const std::string points = std::to_string(end.points);
  const std::vector<std::string> ways[] = {
      {"--replay", common::FormatSceneLogLine(end)},
      {"--replay", common::FormatSceneLogLine(end)},
      {"--replay", common::FormatSceneLogLine(start), "--points", points},
      {"--scene", end.name, "--generator", common::GeneratorText(end.generator), "--points", points,
       "--size", "200x150", "--dot", "2"},
  };
  std::vector<std::string> files;
  for (const std::vector<std::string>& args : ways) {
    ScratchDir dir;
    std::vector<std::string> with_output = args;
    with_output.insert(with_output.end(), {"--output", "a.png"});
    const Outcome r = RunStill(dir, with_output);
    ASSERT_EQ(r.status, 0) << r.err;
    files.push_back(ReadFile(dir.path() / "a.png"));
  }
  ASSERT_GT(files[0].size(), 100u);
  for (size_t i = 1; i < files.size(); ++i) EXPECT_TRUE(files[i] == files[0]) << "way " << i;

  // Another dot draws the same orbit: every pixel lit with a dot of 1 is lit
  // with a dot of 2, which lights more.
  const still::Picture wide = Drawn(ways[0], 200, 150);
  std::vector<std::string> thin = ways[0];
  thin.insert(thin.end(), {"--dot", "1"});
  const still::Picture narrow = Drawn(thin, 200, 150);
  int lit_narrow = 0, lit_wide = 0, lost = 0;
  for (size_t i = 0; i < narrow.pixels.size(); ++i) {
    lit_narrow += narrow.pixels[i] != 0;
    lit_wide += wide.pixels[i] != 0;
    lost += narrow.pixels[i] != 0 && wide.pixels[i] == 0;
  }
  EXPECT_GT(lit_narrow, 1000);
  EXPECT_GT(lit_wide, lit_narrow);
  EXPECT_EQ(lost, 0);
}

TEST(Replay, BadLinesAndMixturesGetOneLineStatusTwoAndNoFile) {
  const std::string end = "end scene=16 name=Hop3 size=64x48 dot=1 generator=1,2,3,4 points=500";
  const std::vector<std::vector<std::string>> cases = {
      {"--replay", "end scene=16 name=Hop2 size=64x48 dot=1 generator=1,2,3,4 points=500"},
      {"--replay", "start scene=16 name=Hop3 size=64x48 dot=1 generator=1,2,3,4"},
      {"--replay", "end scene=16 generator=1,2,3 points=500"},
      {"--replay", end, "--seed", "4"},
      {"--replay", end, "--draws", "0.5"},
      {"--replay", end, "--scene", "16"},
      {"--replay", end, "--points", "9"},
      {"--scene", "16", "--generator", "1,2,3,4", "--seed", "4"},
  };
  for (const std::vector<std::string>& args : cases) {
    ScratchDir dir;
    const Outcome r = RunStill(dir, args);
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_TRUE(r.out.empty()) << args[1];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("attractor-still: ", 0), 0u) << r.err;
    EXPECT_TRUE(dir.Names().empty()) << args[1];
  }
}

}  // namespace
}  // namespace still_testing
