// The wallpaper as outputs come and go, under a private sway whose outputs
// are windows of a headless one, so that one can be taken away as an
// unplugged monitor is: the show goes on on the others, and takes an output
// that comes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "support/sway_session.h"

namespace wayland_test {
namespace {

using std::chrono::milliseconds;
using window_test::DescribeWaitStatus;
using window_test::WaitUntil;

// wlroots names a session's outputs in windows WL-1, WL-2 ... in order.
constexpr const char* kShowOutput = "WL-1";
constexpr const char* kCopyOutput = "WL-2";
constexpr const char* kAddedOutput = "WL-3";
// Paced, a picture grows between two looks at it; a hopalong scatters its
// points over the whole output from the first, and never goes dark.
const std::vector<std::string> kWallpaper = {"--wallpaper", "--pace",    "300000", "--scenes",
                                             "Hop3",        "--history", "none"};

class WallpaperOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string missing; !SwaySession::Installed(missing)) GTEST_SKIP() << missing;
    std::string error;
    ASSERT_TRUE(session_.Start(error, {.count = 2, .mode = "640x480", .windowed = true}))
        << "sway did not start: " << error;
    show_ = session_.Install(ATTRACTOR_SHOW);
    // Until swaybg draws, sway shows a grey of its own, which would read as
    // the show's.
    for (const char* output : {kShowOutput, kCopyOutput}) {
      ASSERT_TRUE(WaitUntil(
          [&] {
            Screenshot shot;
            std::string error;
            return session_.TakeScreenshot(shot, error, output) &&
                   shot.CountOf(kBackground) == shot.width * shot.height;
          },
          milliseconds(5000)))
          << "the background is not on " << output << " within 5 s";
    }
  }

  // The show's lit pixels on `output` (the background is none of them); -1
  // when the output is not there.
  int Lit(const std::string& output) {
    Screenshot shot;
    std::string error;
    if (!session_.TakeScreenshot(shot, error, output)) return -1;
    return shot.LitCount() - shot.CountOf(kBackground);
  }

  // The picture on `output` grows within 5 s: a show draws there.
  ::testing::AssertionResult Grows(const std::string& output) {
    const int before = Lit(output);
    if (WaitUntil([&] { return Lit(output) > before; }, milliseconds(5000))) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "nothing more drawn on " << output << " within 5 s (" << before << " lit)";
  }

  void Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {show_};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string error;
    ASSERT_TRUE(process_.Start(session_.Command(argv), {}, {}, error)) << error;
  }

  void ExpectRunning(const std::string& after) {
    ASSERT_TRUE(process_.Running())
        << after << " ended the show: it " << DescribeWaitStatus(*process_.WaitForExit({}))
        << "; stderr: " << process_.Stderr();
  }

  // Takes `output` away and waits until the session no longer has it.
  void Unplug(const std::string& output) {
    ASSERT_TRUE(session_.CloseOutput(output)) << "no window of " << output << " to close";
    ASSERT_TRUE(WaitUntil(
        [&] {
          Screenshot shot;
          std::string error;
          return !session_.TakeScreenshot(shot, error, output);
        },
        milliseconds(5000)))
        << output << " is still there 5 s after its window was closed";
  }

  SwaySession session_;
  std::string show_;
  ChildProcess process_;
};

TEST_F(WallpaperOutputsTest, ItsOwnOutputGoingLeavesTheOthersAndAComingOneIsTaken) {
  ASSERT_NO_FATAL_FAILURE(Start(kWallpaper));
  ASSERT_TRUE(Grows(kShowOutput));
  ASSERT_TRUE(Grows(kCopyOutput));

  ASSERT_NO_FATAL_FAILURE(Unplug(kShowOutput));
  ASSERT_NO_FATAL_FAILURE(ExpectRunning(std::string(kShowOutput) + "'s going"));
  EXPECT_TRUE(Grows(kCopyOutput)) << "the copy stopped as the show's output went";

  ASSERT_TRUE(session_.Swaymsg({"create_output"}));
  EXPECT_TRUE(Grows(kAddedOutput)) << "the show did not take the output that came";
  EXPECT_TRUE(Grows(kCopyOutput));

  process_.Signal(SIGTERM);
  EXPECT_TRUE(EndsWithStatusZero(process_, milliseconds(2000), "SIGTERM"));
}

TEST_F(WallpaperOutputsTest, ACopysOutputGoingLeavesTheShowDrawing) {
  ASSERT_NO_FATAL_FAILURE(Start(kWallpaper));
  ASSERT_TRUE(Grows(kCopyOutput));
  ASSERT_NO_FATAL_FAILURE(Unplug(kCopyOutput));
  ASSERT_NO_FATAL_FAILURE(ExpectRunning(std::string(kCopyOutput) + "'s going"));
  EXPECT_TRUE(Grows(kShowOutput));
  process_.Signal(SIGTERM);
  EXPECT_TRUE(EndsWithStatusZero(process_, milliseconds(2000), "SIGTERM"));
}

// A lock screen's background keeps to the output it was named: an output
// that comes meanwhile is another program's.
TEST_F(WallpaperOutputsTest, ANamedOutputsShowWaitsForThatOutputAlone) {
  std::vector<std::string> args = kWallpaper;
  args.insert(args.end(), {"--output", kShowOutput, "--monitors", "primary"});
  ASSERT_NO_FATAL_FAILURE(Start(args));
  ASSERT_TRUE(Grows(kShowOutput));
  ASSERT_NO_FATAL_FAILURE(Unplug(kShowOutput));
  ASSERT_NO_FATAL_FAILURE(ExpectRunning(std::string(kShowOutput) + "'s going"));
  ASSERT_TRUE(session_.Swaymsg({"create_output"}));
  ASSERT_TRUE(WaitUntil([&] { return Lit(kAddedOutput) >= 0; }, milliseconds(5000)))
      << kAddedOutput << " did not come within 5 s";
  // Where it takes an output it draws there within a tenth of this.
  EXPECT_FALSE(
      WaitUntil([&] { return Lit(kAddedOutput) > 0 || Lit(kCopyOutput) > 0; }, milliseconds(1500)))
      << "it drew on another output than " << kShowOutput;
  process_.Signal(SIGTERM);
  EXPECT_TRUE(EndsWithStatusZero(process_, milliseconds(2000), "SIGTERM"));
}

}  // namespace
}  // namespace wayland_test
