// A scene drawn again from the scene log's end line: the engine run on a
// fresh generator set to the logged state, on a picture of the logged size
// and dot, ticked at the logged number of points, plots exactly the picture
// the show's engine had when the scene's time was up.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "attractors/canvas.h"
#include "attractors/palette.h"
#include "attractors/random_generators.h"
#include "attractors/scenes.h"
#include "common/scene_log.h"
#include "shell/show/frm1.h"
#include "shell/show/scene_log_writer.h"
#include "support/read_scene_log.h"
#include "support/scratch_dir.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

struct ShowEnded {};

// The show as its platform runs it, without a window: the seeded generator,
// a canvas over pixels of its own, a countdown of pumps in uneven batches (as
// paced frames and the clock's reads make them), a tick after a chosen number
// of points in each scene, and the scene log. The picture is kept as it was
// at each tick, before the time-up reset clears it.
class ShowWithoutWindow final : public attractors::CanvasHost, public WindowHost {
 public:
  ShowWithoutWindow(uint64_t seed, int width, int height, int dot, std::vector<int64_t> points,
                    const std::string& log_path)
      : seed_(seed),
        width_(width),
        height_(height),
        pixels_(static_cast<size_t>(width) * height, 0),
        canvas_(*this, attractors::kCgaPalette),
        points_(std::move(points)) {
    canvas_.SetPixels(pixels_.data(), width, width, height);
    canvas_.SetDot(dot);
    std::string error;
    EXPECT_TRUE(log_.Open(log_path, error)) << error;
    NextBatch();
  }

  attractors::WindowCanvas& Canvas() { return canvas_; }
  void Attach(ShowFrm1& frm) { frm_ = &frm; }
  // The pictures at the ticks, scene by scene.
  const std::vector<std::vector<uint32_t>>& Pictures() const { return pictures_; }

  void SeedRandom() override { random_.Seed(seed_); }
  float NextRandom() override { return random_.NextUnit(); }
  void ClearSurface() override {
    std::fill(pixels_.begin(), pixels_.end(), 0u);
    canvas_.MarkAllChanged();
  }
  void PumpEvents() override {
    pumps_ += batch_;
    if (pumps_ - scene_started_ == points_[scene_]) {
      pictures_.push_back(pixels_);
      if (++scene_ == points_.size()) frm_->Terminate();
      frm_->Timer();
    }
    NextBatch();
  }

  // As the show's own: the running scene ends with the show.
  [[noreturn]] void UnloadAndExit() override {
    SceneEnded();
    throw ShowEnded{};
  }
  void SceneStarting(int16_t number, std::string_view name) override {
    scene_started_ = pumps_;
    log_.SceneStarting(number, name, random_.GetState(), width_, height_, canvas_.Dot(), pumps_);
  }
  void SceneEnded() override { log_.SceneEnded(width_, height_, canvas_.Dot(), pumps_); }

 private:
  void NextBatch() {
    static constexpr int32_t kBatches[] = {256, 17, 1, 100, 256, 256, 3};
    const int64_t to_tick =
        points_[std::min(scene_, points_.size() - 1)] - (pumps_ - scene_started_);
    batch_ =
        std::min<int64_t>(kBatches[turn_++ % std::size(kBatches)], std::max<int64_t>(to_tick, 1));
    canvas_.SetPumpsLeft(static_cast<int32_t>(batch_));
  }

  uint64_t seed_;
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
  attractors::Xoshiro256 random_;
  attractors::WindowCanvas canvas_;
  SceneLog log_;
  ShowFrm1* frm_ = nullptr;
  std::vector<int64_t> points_;
  size_t scene_ = 0;
  int64_t pumps_ = 0;
  int64_t scene_started_ = 0;
  int64_t batch_ = 0;
  size_t turn_ = 0;
  std::vector<std::vector<uint32_t>> pictures_;
};

// The engine alone, from a logged end line: a fresh generator at the logged
// state, the scene's procedure on a fresh record, the picture kept from the
// logged last point on.
class Replay final : public attractors::CanvasHost {
 public:
  explicit Replay(const common::SceneLogLine& line)
      : line_(line),
        pixels_(static_cast<size_t>(line.width) * line.height, attractors::PaletteIndex{0}),
        canvas_(*this, Palette()) {
    random_.SetState(line.generator);
    canvas_.SetPixels(pixels_.data(), line.width, line.width, line.height);
    canvas_.SetDot(line.dot);
    canvas_.SetPumpsLeft(static_cast<int32_t>(line.points));
  }

  std::vector<uint32_t> Run() {
    attractors::BasicShow<attractors::PictureCanvas> show{state_, canvas_};
    attractors::SceneTableOn<attractors::PictureCanvas>()[line_.scene - 1].procedure(show);
    std::vector<uint32_t> colours;
    for (const attractors::PaletteIndex p : pixels_) {
      colours.push_back(attractors::kCgaPalette[static_cast<uint8_t>(p)]);
    }
    return colours;
  }

  void SeedRandom() override {}
  float NextRandom() override { return random_.NextUnit(); }
  void ClearSurface() override {
    if (!ticked_) std::fill(pixels_.begin(), pixels_.end(), attractors::PaletteIndex{0});
  }
  void PumpEvents() override {
    // The countdown reaches here only at the logged last point.
    ticked_ = true;
    state_.TimeUp = 1;
    canvas_.SetPumpsLeft(1 << 30);
  }

 private:
  static attractors::PictureCanvas::Palette Palette() {
    attractors::PictureCanvas::Palette palette{};
    for (int i = 0; i < 16; ++i) palette[i] = static_cast<attractors::PaletteIndex>(i);
    return palette;
  }

  common::SceneLogLine line_;
  std::vector<attractors::PaletteIndex> pixels_;
  attractors::PictureCanvas canvas_;
  attractors::Xoshiro256 random_;
  attractors::ShowState state_{};
  bool ticked_ = false;
};

std::vector<common::SceneLogLine> EndLines(const fs::path& path) {
  std::vector<common::SceneLogLine> ends;
  for (const common::SceneLogLine& line : testing_support::ReadSceneLog(path)) {
    if (line.ended) ends.push_back(line);
  }
  return ends;
}

TEST(ReplayFromLog, EveryScenePlotsFromItsLoggedStateWhatTheShowPlotted) {
  const testing_support::ScratchDir dir("replay-from-log");
  int lit_scenes = 0;
  for (int16_t scene = 1; scene <= attractors::kSceneCount; ++scene) {
    SCOPED_TRACE(testing::Message() << "scene " << scene);
    const fs::path log_path = dir.path() / ("scene-" + std::to_string(scene) + ".log");
    // The scene twice, the second time after the first left its record as
    // it was; sizes and dots differ from scene to scene.
    const int dot = 1 + scene % 3;
    const std::vector<int64_t> points = {4000 + 613 * scene, 1 + 977 * scene};
    ShowWithoutWindow show(0x5eed0000u + scene, 320 + 8 * scene, 240 + 3 * scene, dot, points,
                           log_path.string());
    ShowFrm1 frm(show.Canvas(), show);
    show.Attach(frm);
    frm.ChooseAmong({scene});
    frm.Load();
    EXPECT_THROW(frm.GotFocus(), ShowEnded);

    const std::vector<common::SceneLogLine> ends = EndLines(log_path);
    ASSERT_EQ(ends.size(), 2u);
    ASSERT_EQ(show.Pictures().size(), 2u);
    for (size_t i = 0; i < ends.size(); ++i) {
      EXPECT_EQ(ends[i].scene, scene);
      EXPECT_EQ(ends[i].points, points[i]);
      EXPECT_EQ(ends[i].dot, dot);
      Replay replay(ends[i]);
      const std::vector<uint32_t> replayed = replay.Run();
      ASSERT_EQ(replayed.size(), show.Pictures()[i].size());
      size_t differ = 0;
      for (size_t p = 0; p < replayed.size(); ++p) differ += replayed[p] != show.Pictures()[i][p];
      EXPECT_EQ(differ, 0u) << "pixels that differ, run " << i;
      lit_scenes +=
          std::count_if(replayed.begin(), replayed.end(), [](uint32_t c) { return c; }) > 0;
    }
  }
  // Most runs draw something: the comparison is not of black on black.
  EXPECT_GE(lit_scenes, 40);
}

}  // namespace
}  // namespace shell
