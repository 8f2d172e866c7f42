// A scene of the show drawn again from its log: a seeded, slowly paced show
// under a private X server, a screenshot late in its first scene, then
// attractor-still --replay of that scene's end line at the screen's size.
// Every pixel lit on the screen is lit in the replayed picture; the replay
// also holds the few points drawn between the shot and the scene's end.
// And the try-out window's keys: a picture saved with s is the window's,
// pixel for pixel, and its note draws it again; Space stops the points and
// the timer; n ends the scene, and the next has its whole time.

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
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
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

// The try-out window of a show started with `args` and its pictures going to
// the test's folder: it has the focus and has drawn its first scene's start
// line in `log`.
class TryOutWindowTest : public ReplayTest {
 protected:
  void StartTryOut(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--window", "--log", Log().string()};
    all.insert(all.end(), args.begin(), args.end());
    ASSERT_NO_FATAL_FAILURE(
        StartShow(show_, server_.DisplayName(), all, {"XDG_PICTURES_DIR=" + Pictures().string()}));
    fs::create_directories(Pictures());
    ASSERT_TRUE(WaitUntil(
        [&] {
          window_ = FindWindowOfProcess(X(), show_->Pid());
          Window focus = None;
          int revert = 0;
          XGetInputFocus(X(), &focus, &revert);
          return window_ != None && focus == window_;
        },
        milliseconds(3000)))
        << "the show's window did not appear with the focus within 3 s; stderr: "
        << show_->Stderr();
    ASSERT_TRUE(WaitUntil([&] { return !Lines().empty(); }, milliseconds(3000)))
        << "no start line within 3 s; stderr: " << show_->Stderr();
  }
  void TearDown() override {
    if (show_ && show_->Running()) {
      show_->Signal(SIGTERM);
      show_->WaitForExit(milliseconds(2000));
    }
    ReplayTest::TearDown();
  }

  Display* X() { return server_.Connection(); }
  fs::path Log() const { return dir_ / "show.log"; }
  fs::path Pictures() const { return dir_ / "pictures"; }
  std::vector<common::SceneLogLine> Lines() { return testing_support::ReadSceneLog(Log()); }
  std::vector<common::SceneLogLine> EndLines() {
    std::vector<common::SceneLogLine> ends;
    for (const common::SceneLogLine& line : Lines()) {
      if (line.ended) ends.push_back(line);
    }
    return ends;
  }

  // The window's pixels on the screen.
  Screenshot WindowShot() {
    XWindowAttributes attributes;
    EXPECT_TRUE(XGetWindowAttributes(X(), window_, &attributes));
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(X(), window_, DefaultRootWindow(X()), 0, 0, &x, &y, &child);
    return TakeScreenshot(X()).Crop(x, y, attributes.width, attributes.height);
  }

  // Presses s and waits for the saved picture's name on standard error.
  fs::path Save() {
    const size_t before = SavedPaths().size();
    TapKey(X(), XK_s);
    std::vector<std::string> paths;
    EXPECT_TRUE(WaitUntil(
        [&] {
          paths = SavedPaths();
          return paths.size() > before;
        },
        milliseconds(3000)))
        << "no picture said saved within 3 s of s; stderr: " << show_->Stderr();
    return paths.size() > before ? fs::path(paths.back()) : fs::path();
  }
  std::vector<std::string> SavedPaths() {
    constexpr std::string_view kSaved = "attractor-show: saved the picture as ";
    std::vector<std::string> paths;
    std::istringstream err(show_->Stderr());
    for (std::string line; std::getline(err, line);) {
      if (line.starts_with(kSaved)) paths.push_back(line.substr(kSaved.size()));
    }
    return paths;
  }

  std::unique_ptr<ChildProcess> show_;
  Window window_ = None;
};

// A PNG's pixels as a screenshot holds them; none when it is not one.
std::optional<Screenshot> ReadPng(const fs::path& path) {
  still::RgbPicture picture(0, 0);
  std::string error;
  if (!still::ReadRgbPng(path.string(), picture, error)) return std::nullopt;
  return Screenshot{picture.width, picture.height, std::move(picture.pixels)};
}

// The note of a saved picture: its points.
int64_t PointsInNote(const fs::path& picture) {
  const std::string bytes = testing_support::ReadFile(picture);
  constexpr std::string_view kPoints = "--points=";
  const size_t at = bytes.find(kPoints);
  if (at == std::string::npos) return -1;
  const size_t digits = at + kPoints.size();
  const size_t end = bytes.find(" --generator=", digits);
  if (end == std::string::npos || end == digits) return -1;
  return std::stoll(bytes.substr(digits, end - digits));
}

// Seconds from one time= to another.
int64_t SecondsBetween(const std::string& from, const std::string& to) {
  const auto seconds = [](const std::string& text) {
    std::tm utc{};
    strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return static_cast<int64_t>(timegm(&utc));
  };
  return seconds(to) - seconds(from);
}

TEST_F(TryOutWindowTest, PausedTheSavedPictureIsTheWindowsAndItsNoteDrawsItAgain) {
  constexpr int kSeconds = 4;
  constexpr int kPausedSeconds = kSeconds + 1;  // at least
  // A few seeds, should the first scene of one draw (almost) nothing.
  for (const uint64_t seed : {7u, 99u, 31337u, 2024u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    ASSERT_NO_FATAL_FAILURE(StartTryOut({"--seed", std::to_string(seed), "--pace", "20000",
                                         "--seconds", std::to_string(kSeconds)}));
    WaitUntil([&] { return WindowShot().LitCount() >= 2000; }, milliseconds(1500));
    TapKey(X(), XK_space);
    const fs::path first = Save();
    ASSERT_FALSE(first.empty());
    if (WindowShot().LitCount() < 500) {
      std::printf("seed %llu: the first scene shows almost nothing; another seed\n",
                  static_cast<unsigned long long>(seed));
      show_->Signal(SIGTERM);
      ExpectEndsWithStatus(*show_, 0, milliseconds(2000), "SIGTERM");
      fs::remove_all(Pictures());
      fs::remove(Log());
      continue;
    }
    EXPECT_EQ(first.parent_path(), Pictures());
    EXPECT_NE(first.filename().string().find(Lines().front().name), std::string::npos)
        << first << " is not named by the scene " << Lines().front().name;
    const Screenshot shot = WindowShot();
    const std::optional<Screenshot> saved = ReadPng(first);
    ASSERT_TRUE(saved) << first << " is not a PNG";
    ASSERT_EQ(saved->width, shot.width);
    ASSERT_EQ(saved->height, shot.height);
    EXPECT_TRUE(saved->pixels == shot.pixels) << "the saved picture is not the window's";

    // Its note draws it again, pixel for pixel, and at another size.
    const fs::path replay = dir_ / "replay.png";
    const StillRun run = RunStill({"--replay", first.string(), "--output", replay.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::optional<Screenshot> replayed = ReadPng(replay);
    ASSERT_TRUE(replayed) << "the replay is not a PNG";
    EXPECT_TRUE(replayed->pixels == saved->pixels) << "the note does not draw the same picture";
    const StillRun larger =
        RunStill({"--replay", first.string(), "--size", "1600x1200", "--output", replay.string()});
    ASSERT_EQ(larger.status, 0) << larger.err;
    EXPECT_EQ(ReadPng(replay)->width, 1600);

    // Paused past the scene's time: no point more, the scene not ended, and
    // the next picture is another file of the same.
    EXPECT_FALSE(
        WaitUntil([&] { return !EndLines().empty(); }, milliseconds(kPausedSeconds * 1000)))
        << "the scene ended while paused";
    const fs::path second = Save();
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_EQ(testing_support::ReadFile(second).size(), testing_support::ReadFile(first).size());
    EXPECT_EQ(PointsInNote(second), PointsInNote(first));
    EXPECT_TRUE(ReadPng(second)->pixels == saved->pixels) << "the picture changed while paused";
    EXPECT_TRUE(fs::exists(first)) << "the first picture was replaced";

    // Resumed, it draws on and the scene ends within the rest of its time.
    TapKey(X(), XK_space);
    ASSERT_TRUE(
        WaitUntil([&] { return !EndLines().empty(); }, milliseconds(kSeconds * 1000 + 2000)))
        << "the scene did not end once resumed";
    EXPECT_GT(EndLines().front().points, PointsInNote(first));
    // The scene had its whole time besides the pause.
    EXPECT_GE(SecondsBetween(Lines()[0].time, EndLines().front().time),
              kSeconds + kPausedSeconds - 1)
        << "the scene's time went on while paused";
    TapKey(X(), XK_Escape);
    ExpectEndsWithStatus(*show_, 0, milliseconds(2000), "Escape");
    return;
  }
  FAIL() << "the first scene drew almost nothing for every seed tried";
}

TEST_F(TryOutWindowTest, NOrRightEndsTheSceneAndTheNextHasItsWholeTime) {
  constexpr int kSeconds = 6;
  for (const unsigned long key : {XK_n, XK_Right}) {
    SCOPED_TRACE(key == XK_n ? "n" : "Right");
    ASSERT_NO_FATAL_FAILURE(StartTryOut({"--seconds", std::to_string(kSeconds)}));
    // Halfway through the first scene: the old grid would leave the next
    // half a period.
    const auto started = Clock::now();
    WaitUntil([&] { return Clock::now() - started >= milliseconds(3000); }, milliseconds(4000));
    TapKey(X(), key);
    ASSERT_TRUE(WaitUntil([&] { return EndLines().size() >= 1; }, milliseconds(2000)))
        << "the key did not end the scene within 2 s";
    ASSERT_TRUE(
        WaitUntil([&] { return EndLines().size() >= 2; }, milliseconds(kSeconds * 1000 + 3000)))
        << "the second scene did not end";
    const std::vector<common::SceneLogLine> lines = Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_LE(SecondsBetween(lines[0].time, lines[1].time), kSeconds - 2)
        << "the first scene ran its whole time";
    EXPECT_FALSE(lines[1].skipped_dark);
    EXPECT_GE(SecondsBetween(lines[2].time, lines[3].time), kSeconds - 1)
        << "the next scene did not have a whole period";
    TapKey(X(), XK_Escape);
    ExpectEndsWithStatus(*show_, 0, milliseconds(2000), "Escape");
    fs::remove(Log());
  }
}

}  // namespace
}  // namespace window_test
