// The show's settings at work under a private X server: the scenes chosen
// and their length, the pace, the frame-rate overlay, the dot size, the seed
// and the scene log.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/bitmap_font.h"
#include "common/scene_log.h"
#include "support/read_scene_log.h"
#include "support/scratch_dir.h"
#include "support/show_run.h"
#include "support/stats_lines.h"
#include "support/x_screen.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

class ShowSettingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>();
    std::string error;
    if (!server_->Start(error)) server_error_ = error;
    XSetErrorHandler(IgnoreXErrors);
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override { ASSERT_TRUE(server_error_.empty()) << server_error_; }
  void TearDown() override {
    if (show_ && show_->Running()) {
      show_->Signal(SIGTERM);
      show_->WaitForExit(milliseconds(2000));
    }
  }

  Display* X() { return server_->Connection(); }

  void Start(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
    StartShow(show_, server_->DisplayName(), args, environment);
  }

  // Waits until the show has ended `count` scenes (its stats say so).
  std::vector<SceneStats> AwaitScenes(size_t count, milliseconds limit) {
    EXPECT_TRUE(WaitUntil([&] { return SceneLines(show_->Stderr()).size() >= count; }, limit))
        << "fewer than " << count << " scenes ended within " << limit.count()
        << " ms; stderr: " << show_->Stderr();
    return SceneLines(show_->Stderr());
  }

  // The show's own window holds the focus.
  void AwaitFocus() {
    Window window = None;
    ASSERT_TRUE(WaitUntil(
        [&] {
          window = FindWindowOfProcess(X(), show_->Pid());
          Window focus = None;
          int revert = 0;
          XGetInputFocus(X(), &focus, &revert);
          return window != None && focus == window;
        },
        milliseconds(3000)))
        << "the show's window did not take the focus within 3 s";
  }

  static std::unique_ptr<XvfbServer> server_;
  static std::string server_error_;
  std::unique_ptr<ChildProcess> show_;
  const testing_support::ScratchDir scratch_{"show-settings-test"};
  const fs::path dir_ = scratch_.path();
};

std::unique_ptr<XvfbServer> ShowSettingsTest::server_;
std::string ShowSettingsTest::server_error_;

TEST_F(ShowSettingsTest, ScenesAreChosenFromTheListAndLastTheirSeconds) {
  ASSERT_NO_FATAL_FAILURE(Start({"--seconds", "1", "--scenes", "hop3,E1", "--pace", "50000"},
                                {"ATTRACTOR_SHOW_STATS=1"}));
  const std::vector<SceneStats> scenes = AwaitScenes(4, milliseconds(8000));
  ASSERT_GE(scenes.size(), 4u);
  for (size_t i = 0; i < scenes.size(); ++i) {
    EXPECT_TRUE(scenes[i].name == "Hop3" || scenes[i].name == "E1") << scenes[i].name;
    // The first scene is shorter: the timer counts from the start.
    if (i > 0) {
      EXPECT_GE(scenes[i].seconds, 0.8) << "scene " << i;
      EXPECT_LE(scenes[i].seconds, 1.5) << "scene " << i;
    }
  }
}

TEST_F(ShowSettingsTest, APacedShowDrawsItsPaceAndStillAnswersSignals) {
  constexpr int64_t kPace = 3000;
  ASSERT_NO_FATAL_FAILURE(
      Start({"--pace", std::to_string(kPace), "--seconds", "2"}, {"ATTRACTOR_SHOW_STATS=1"}));
  std::vector<SceneStats> scenes = AwaitScenes(2, milliseconds(8000));
  ASSERT_GE(scenes.size(), 2u);
  for (const SceneStats& s : scenes) {
    // The length is printed to a tenth of a second; a frame's share more at
    // most.
    const double most = static_cast<double>(kPace) * (s.seconds + 0.05) + kPace / 60.0 + 1;
    EXPECT_LE(static_cast<double>(s.points), most) << s.name << " in " << s.seconds << " s";
    EXPECT_GE(static_cast<double>(s.points), kPace * (s.seconds - 0.05) / 2)
        << s.name << " in " << s.seconds << " s: the show fell far behind its pace";
  }
  // SIGUSR1 ends the running scene at once, though the show sleeps most of
  // the time.
  const size_t ended = scenes.size();
  const auto asked = std::chrono::steady_clock::now();
  show_->Signal(SIGUSR1);
  ASSERT_TRUE(
      WaitUntil([&] { return SceneLines(show_->Stderr()).size() > ended; }, milliseconds(1000)))
      << "SIGUSR1 did not end the scene within 1 s";
  std::printf("SIGUSR1 to the scene's end: %lld ms\n",
              static_cast<long long>(
                  std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - asked)
                      .count()));
  scenes = SceneLines(show_->Stderr());
  EXPECT_LT(scenes[ended].seconds, 1.5) << "the scene ran on to its tick";
  show_->Signal(SIGTERM);
  const milliseconds took = ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "SIGTERM");
  std::printf("SIGTERM ended the paced show in %lld ms\n", static_cast<long long>(took.count()));
}

TEST_F(ShowSettingsTest, EscapeEndsAPacedShow) {
  ASSERT_NO_FATAL_FAILURE(Start({"--pace", "1000"}, {}));
  ASSERT_NO_FATAL_FAILURE(AwaitFocus());
  TapKey(X(), XK_space);
  EXPECT_TRUE(show_->StaysRunningFor(milliseconds(200))) << "a key other than Escape ended it";
  TapKey(X(), XK_Escape);
  const milliseconds took = ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "Escape");
  std::printf("Escape ended the paced show in %lld ms\n", static_cast<long long>(took.count()));
}

TEST_F(ShowSettingsTest, TheFrameRateOverlayNamesTheSceneInTheTopLeftCorner) {
  ASSERT_NO_FATAL_FAILURE(Start({"--fps", "--scenes", "Hop3", "--pace", "20000"}, {}));
  // The overlay: white text on black at (4, 4), 4 pixels of black around it,
  // at scale 2 on 768 rows (18 pixels tall); the name first.
  constexpr int kScale = 2;
  constexpr int kLeft = 4 * kScale;
  constexpr int kTop = 4 * kScale;
  constexpr int kRows = common::kGlyphHeight * kScale;
  const int name_width = common::TextWidth("Hop3", kScale);
  std::vector<uint32_t> name(static_cast<size_t>(name_width) * kRows, 0u);
  common::DrawText(common::PixelRows<uint32_t>{name.data(), name_width, name_width, kRows}, 0, 0,
                   "Hop3", kScale, 0xFFFFFF);
  const auto overlay_shown = [&] {
    const Screenshot corner = TakeScreenshot(X()).Crop(kLeft, kTop, name_width, kRows);
    return corner.pixels == name;
  };
  EXPECT_TRUE(WaitUntil(overlay_shown, milliseconds(3000)))
      << "no 'Hop3' in the top-left corner within 3 s";
  // After a second the numbers follow the name, in the same white on black.
  EXPECT_TRUE(WaitUntil(
      [&] {
        const Screenshot after = TakeScreenshot(X()).Crop(kLeft + name_width, kTop, 320, kRows);
        return after.CountOf(0xFFFFFF) > 400 &&
               after.CountOf(0xFFFFFF) + after.CountOf(0) == 320 * kRows;
      },
      milliseconds(3000)))
      << "no frame rate beside the name";
}

TEST_F(ShowSettingsTest, ADotSizeDrawsEveryPointAsABlock) {
  constexpr int kDot = 3;
  StartShowUntilLit(
      show_, server_->DisplayName(),
      {"--dot", std::to_string(kDot), "--scenes", "LORENZ,ROSSLER,Hop1", "--pace", "200000"}, {},
      [&] { return TakeScreenshot(X()).LitCount() > 200; });
  ASSERT_FALSE(HasFatalFailure());
  const Screenshot shot = TakeScreenshot(X());
  const auto lit = [&](int x, int y) { return shot.pixels[y * shot.width + x] != 0; };
  // Every lit pixel away from the edges lies in a lit square of kDot pixels.
  int lit_pixels = 0;
  int lone = 0;
  for (int y = kDot; y < shot.height - kDot; ++y) {
    for (int x = kDot; x < shot.width - kDot; ++x) {
      if (!lit(x, y)) continue;
      ++lit_pixels;
      bool in_square = false;
      for (int top = y - kDot + 1; top <= y && !in_square; ++top) {
        for (int left = x - kDot + 1; left <= x && !in_square; ++left) {
          bool all = true;
          for (int dy = 0; dy < kDot && all; ++dy) {
            for (int dx = 0; dx < kDot && all; ++dx) all = lit(left + dx, top + dy);
          }
          in_square = all;
        }
      }
      lone += in_square ? 0 : 1;
    }
  }
  EXPECT_GT(lit_pixels, 100);
  EXPECT_EQ(lone, 0) << "lit pixels in no " << kDot << "x" << kDot << " square";
}

TEST_F(ShowSettingsTest, TheLogHasALineAsEachSceneStartsAndEnds) {
  const fs::path log = dir_ / "scenes.log";
  std::ofstream(log) << "end scene=1 name=Comet size=8x8 dot=1 generator=1,2,3,4 points=5\n";
  ASSERT_NO_FATAL_FAILURE(Start({"--log", log.string(), "--seconds", "1", "--scenes", "TP8,Hop1",
                                 "--dot", "2", "--pace", "20000"},
                                {"ATTRACTOR_SHOW_STATS=1"}));
  const std::vector<SceneStats> scenes = AwaitScenes(3, milliseconds(8000));
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "SIGTERM");
  const std::vector<common::SceneLogLine> lines = testing_support::ReadSceneLog(log);
  // The earlier line stays; then a start and an end for every scene, the
  // last one ended by the show's end.
  ASSERT_GE(lines.size(), 1 + 2 * scenes.size());
  EXPECT_EQ(lines[0].name, "Comet");
  EXPECT_EQ(lines.size() % 2, 1u);
  for (size_t i = 1; i + 1 < lines.size(); i += 2) {
    const common::SceneLogLine& start = lines[i];
    const common::SceneLogLine& end = lines[i + 1];
    EXPECT_FALSE(start.ended) << "line " << i;
    EXPECT_TRUE(end.ended) << "line " << i + 1;
    EXPECT_TRUE(start.scene == 25 || start.scene == 14) << start.scene;
    EXPECT_EQ(start.name, start.scene == 25 ? "TP8" : "Hop1");
    EXPECT_EQ(end.scene, start.scene);
    EXPECT_EQ(end.generator, start.generator);
    EXPECT_EQ(end.width, 1024);
    EXPECT_EQ(end.height, 768);
    EXPECT_EQ(end.dot, 2);
    EXPECT_GT(end.points, 0);
    // The points are the stats' points of the same scene.
    const size_t scene = (i - 1) / 2;
    if (scene < scenes.size()) {
      EXPECT_EQ(end.name, scenes[scene].name);
      EXPECT_EQ(end.points, scenes[scene].points) << "scene " << scene;
    }
    if (i + 2 < lines.size()) {
      EXPECT_NE(lines[i + 2].generator, start.generator);
    }
  }
}

// Every scene line goes to the history as well, in the state folder unless
// told otherwise, each saying when; --history none keeps none.
TEST_F(ShowSettingsTest, TheHistoryKeepsTheLogsLinesUnlessNone) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool kept;
  };
  const Case cases[] = {{"default", {}, true}, {"none", {"--history", "none"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path state = dir_ / (std::string("state-") + c.what);
    const fs::path log = dir_ / (std::string("scenes-") + c.what + ".log");
    std::vector<std::string> args = {"--log", log.string(), "--seconds", "1", "--pace", "20000"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_NO_FATAL_FAILURE(
        Start(args, {"ATTRACTOR_SHOW_STATS=1", "XDG_STATE_HOME=" + state.string()}));
    AwaitScenes(2, milliseconds(8000));
    show_->Signal(SIGTERM);
    ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "SIGTERM");
    EXPECT_EQ(show_->Stderr().find("history"), std::string::npos) << show_->Stderr();
    const fs::path history = state / "attractor-show" / "history.log";
    if (!c.kept) {
      EXPECT_FALSE(fs::exists(state)) << "--history none made " << state;
      continue;
    }
    EXPECT_EQ(testing_support::ReadFile(history), testing_support::ReadFile(log));
    const std::vector<common::SceneLogLine> lines = testing_support::ReadSceneLog(history);
    EXPECT_GE(lines.size(), 4u);
    for (const common::SceneLogLine& line : lines) {
      EXPECT_TRUE(common::IsUtcTimeText(line.time)) << "a line without its time";
    }
    EXPECT_EQ(fs::status(history).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(history.parent_path()).permissions(), fs::perms::owner_all);
  }
}

// The first scene of a seed is the same every time: E5 on seed 6 diverges at
// once (3 pixels lit, however many points), on seed 3 it draws (7 % of the
// screen within 100000 points). In another program's window (here the root
// window) a dark scene gives way unless --keep-dark says otherwise; in the
// show's own window only with --skip-dark.
TEST_F(ShowSettingsTest, SkipDarkEndsAStillDarkSceneTwoSecondsInAndNoOther) {
  struct Case {
    std::vector<std::string> args;
    bool dark;  // the first scene ends as dark two seconds in
  };
  const Case cases[] = {
      {{"--skip-dark", "--seed", "6"}, true},
      {{"--skip-dark", "--seed", "6", "--pace", "300000", "--dot", "2"}, true},
      {{"--skip-dark", "--seed", "3"}, false},
      {{"--skip-dark", "--seed", "3", "--pace", "300000"}, false},
      {{"--root", "--seed", "6"}, true},
      {{"--root", "--seed", "3"}, false},
      {{"--root", "--keep-dark", "--seed", "6"}, false},
      {{"--seed", "6"}, false},
      {{"--window", "--seed", "6"}, false},
  };
  for (const Case& c : cases) {
    std::string named;
    for (const std::string& a : c.args) named += a + " ";
    SCOPED_TRACE(named);
    const fs::path log = dir_ / ("dark-" + std::to_string(&c - cases) + ".log");
    std::vector<std::string> args = {"--scenes", "E5", "--seconds", "5", "--log", log.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_NO_FATAL_FAILURE(Start(args, {"ATTRACTOR_SHOW_STATS=1"}));
    const std::vector<SceneStats> scenes = AwaitScenes(1, milliseconds(8000));
    show_->Signal(SIGTERM);
    ExpectEndsWithStatus(*show_, 0, milliseconds(2000), "SIGTERM");
    ASSERT_GE(scenes.size(), 1u);
    const std::vector<common::SceneLogLine> lines = testing_support::ReadSceneLog(log);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].skipped_dark, c.dark) << "the first scene's end line";
    if (c.dark) {
      EXPECT_GE(scenes[0].seconds, 1.9);
      EXPECT_LE(scenes[0].seconds, 2.5) << "the dark scene did not end about 2 s in";
      // The next scene began at once.
      ASSERT_GE(lines.size(), 3u);
      EXPECT_FALSE(lines[2].ended);
    } else {
      // Its whole time: the first scene is shorter only by the start-up.
      EXPECT_GE(scenes[0].seconds, 4.0) << "a scene that draws was ended early";
    }
  }
}

TEST_F(ShowSettingsTest, ASeedGivesTheSameFirstSceneEveryTime) {
  std::vector<common::SceneLogLine> firsts;
  for (const char* seed : {"77", "77", "78"}) {
    const fs::path log =
        dir_ / (std::string("seed-") + seed + "-" + std::to_string(firsts.size()) + ".log");
    ASSERT_NO_FATAL_FAILURE(Start({"--seed", seed, "--log", log.string(), "--pace", "1000"}, {}));
    ASSERT_TRUE(
        WaitUntil([&] { return !testing_support::ReadSceneLog(log).empty(); }, milliseconds(3000)))
        << "no log line within 3 s";
    show_->Signal(SIGTERM);
    ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "SIGTERM");
    firsts.push_back(testing_support::ReadSceneLog(log).front());
  }
  EXPECT_EQ(firsts[0].scene, firsts[1].scene);
  EXPECT_EQ(firsts[0].generator, firsts[1].generator);
  EXPECT_NE(firsts[0].generator, firsts[2].generator) << "another seed, another show";
}

}  // namespace
}  // namespace window_test
