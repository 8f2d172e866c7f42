// A scene of the show drawn again from its log: a seeded, slowly paced show
// under a private X server, a screenshot late in its first scene, then
// attractor-still --replay of that scene's end line at the screen's size.
// Every pixel lit on the screen is lit in the replayed picture; the replay
// also holds the few points drawn between the shot and the scene's end.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/scene_log.h"
#include "still/png_reader.h"
#include "support/read_scene_log.h"
#include "support/scratch_dir.h"
#include "support/show_run.h"
#include "support/x_screen.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// attractor-still with `args`: its status and what it printed.
struct StillRun {
  int status = -1;
  std::string out;
  std::string err;
};

StillRun RunStill(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {ATTRACTOR_STILL};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess still;
  still.CaptureStdout();
  std::string error;
  StillRun run;
  if (!still.Start(argv, {}, {}, error)) {
    run.err = error;
    return run;
  }
  const std::optional<int> status = still.WaitForExit(milliseconds(60'000));
  if (status && WIFEXITED(*status)) run.status = WEXITSTATUS(*status);
  run.out = still.Stdout();
  run.err = still.Stderr();
  return run;
}

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const StillRun help = RunStill({"--help"});
    ASSERT_NE(help.out.find("--replay"), std::string::npos)
        << "attractor-still --help does not mention --replay: nothing to replay with";
    std::string error;
    ASSERT_TRUE(server_.Start(error)) << error;
    XSetErrorHandler(IgnoreXErrors);
  }

  XvfbServer server_;
  const testing_support::ScratchDir scratch_{"replay-test"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(ReplayTest, TheReplayedSceneHoldsEveryPixelTheScreenShowed) {
  // A few seeds, should the first scene of one draw (almost) nothing.
  for (const uint64_t seed : {7u, 99u, 31337u, 2024u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const fs::path log = dir_ / ("seed-" + std::to_string(seed) + ".log");
    std::unique_ptr<ChildProcess> show;
    ASSERT_NO_FATAL_FAILURE(
        StartShow(show, server_.DisplayName(),
                  {"--seed", std::to_string(seed), "--pace", "10000", "--log", log.string()}, {}));
    ASSERT_TRUE(
        WaitUntil([&] { return !testing_support::ReadSceneLog(log).empty(); }, milliseconds(3000)))
        << "no start line within 3 s; stderr: " << show->Stderr();
    const common::SceneLogLine start = testing_support::ReadSceneLog(log).front();
    const auto started = Clock::now();
    // Late in the scene: a dense picture, or 6 s of its (less than) 10.
    Screenshot shot;
    WaitUntil(
        [&] {
          shot = TakeScreenshot(server_.Connection());
          return shot.LitCount() >= 15'000 || Clock::now() - started >= milliseconds(6000);
        },
        milliseconds(8000));
    // The next scene at once, so that the end line describes the scene a few
    // milliseconds after the shot.
    show->Signal(SIGUSR1);
    std::optional<common::SceneLogLine> end;
    ASSERT_TRUE(WaitUntil(
        [&] {
          for (const common::SceneLogLine& line : testing_support::ReadSceneLog(log)) {
            if (line.ended) end = line;
          }
          return end.has_value();
        },
        milliseconds(2000)))
        << "no end line within 2 s of SIGUSR1";
    show->Signal(SIGTERM);
    ExpectEndsWithStatus(*show, 0, milliseconds(1000), "SIGTERM");
    EXPECT_EQ(end->scene, start.scene);
    EXPECT_EQ(end->generator, start.generator);
    ASSERT_EQ(end->width, shot.width);
    ASSERT_EQ(end->height, shot.height);
    if (shot.LitCount() < 1000) {
      std::printf("seed %llu: scene %s shows %d pixels; another seed\n",
                  static_cast<unsigned long long>(seed), end->name.c_str(), shot.LitCount());
      continue;
    }

    // The replay, twice, at the screen's size.
    const std::string line = common::FormatSceneLogLine(*end);
    const std::string size = std::to_string(shot.width) + "x" + std::to_string(shot.height);
    const fs::path first = dir_ / "first.png";
    const fs::path second = dir_ / "second.png";
    for (const fs::path& output : {first, second}) {
      const StillRun run =
          RunStill({"--replay", line, "--size", size, "--output", output.string()});
      ASSERT_EQ(run.status, 0) << run.err;
    }
    EXPECT_EQ(testing_support::ReadFile(first), testing_support::ReadFile(second))
        << "two replays differ";
    still::RgbPicture replayed(0, 0);
    std::string error;
    ASSERT_TRUE(still::ReadRgbPng(first.string(), replayed, error)) << error;
    ASSERT_EQ(replayed.width, shot.width);
    ASSERT_EQ(replayed.height, shot.height);

    int on_screen = 0;
    int missing = 0;  // lit on the screen, dark in the replay
    int extra = 0;    // lit in the replay only: drawn after the shot
    for (size_t i = 0; i < shot.pixels.size(); ++i) {
      const bool screen = shot.pixels[i] != 0;
      const bool replay = replayed.pixels[i] != 0;
      on_screen += screen;
      missing += screen && !replay;
      extra += replay && !screen;
    }
    const double share = static_cast<double>(extra) / static_cast<double>(on_screen + extra);
    std::printf(
        "scene %s, %lld points: %d pixels lit on the screen, %d missing from the replay, %d more "
        "in the replay (%.2f%% of its lit pixels)\n",
        end->name.c_str(), static_cast<long long>(end->points), on_screen, missing, extra,
        100 * share);
    EXPECT_EQ(missing, 0);
    EXPECT_LT(share, 0.05) << "the replay has far more than the screen showed";
    return;
  }
  FAIL() << "the first scene drew almost nothing for every seed tried";
}

}  // namespace
}  // namespace window_test
