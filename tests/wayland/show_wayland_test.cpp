// The real show under a private headless sway, through SDL's Wayland driver
// (--wayland window: sway offers the layer shell, which the show would take
// otherwise): what it draws, and every way it ends.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/seat_keyboard.h"
#include "support/sway_session.h"

namespace wayland_test {
namespace {

using std::chrono::milliseconds;
using window_test::DescribeWaitStatus;
using window_test::WaitUntil;
using Clock = std::chrono::steady_clock;

milliseconds Since(Clock::time_point from) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - from);
}

class WaylandShowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = std::make_unique<SwaySession>();
    std::string error;
    if (!session_->Start(error)) {
      sway_error_ = error;
      return;
    }
    show_ = session_->Install(ATTRACTOR_SHOW);
    keyboard_program_ = session_->Install(WAYLAND_TEST_KEYBOARD);
    window_program_ = session_->Install(WAYLAND_TEST_WINDOW);
    keyboard_ = std::make_unique<SeatKeyboard>();
    if (!keyboard_->Start(*session_, keyboard_program_, "keyboard", error)) keyboard_error_ = error;
  }
  static void TearDownTestSuite() {
    keyboard_.reset();
    session_.reset();
  }

  void SetUp() override {
    if (std::string missing; !SwaySession::Installed(missing)) GTEST_SKIP() << missing;
    ASSERT_TRUE(sway_error_.empty()) << "sway did not start: " << sway_error_;
    ASSERT_TRUE(keyboard_error_.empty()) << keyboard_error_;
  }

  // The show in SDL's window.
  static std::vector<std::string> ShowCommand() { return {show_, "--wayland", "window"}; }

  std::string PidCriteria() const { return "[pid=" + std::to_string(process_->Pid()) + "]"; }

  bool WindowIsThere() { return session_->Swaymsg({PidCriteria() + " nop"}); }

  Screenshot Shot() {
    Screenshot shot;
    std::string error;
    EXPECT_TRUE(session_->TakeScreenshot(shot, error)) << error;
    return shot;
  }

  // Starts the show and waits until its window is up, holds the focus and
  // shows lit pixels within 2 s. Some first scenes legitimately draw nothing
  // for a whole scene, so a show that stays dark is replaced by a fresh one a
  // few times before the test fails.
  void StartShow(const std::vector<std::string>& environment = {}) {
    constexpr int kStarts = 4;
    for (int start = 1; start <= kStarts; ++start) {
      ASSERT_NO_FATAL_FAILURE(StartOneShow(environment));
      if (WaitUntil([&] { return Shot().LitCount() > 0; }, milliseconds(2000) - Since(started_))) {
        return;
      }
      ASSERT_TRUE(process_->Running()) << "the show ended: " << process_->Stderr();
      std::printf("start %d: nothing lit within 2 s (a scene that draws nothing); again\n", start);
      process_->Signal(SIGKILL);
      process_->WaitForExit(milliseconds(2000));
    }
    FAIL() << "nothing lit within 2 s of starting, " << kStarts << " shows in a row";
  }

  void StartOneShow(const std::vector<std::string>& environment) {
    std::string error;
    process_ = std::make_unique<ChildProcess>();
    started_ = Clock::now();
    ASSERT_TRUE(process_->Start(session_->Command(ShowCommand(), environment), {}, {}, error))
        << error;
    ASSERT_TRUE(
        WaitUntil([&] { return WindowIsThere() || !process_->Running(); }, milliseconds(2000)) &&
        process_->Running())
        << "no window of the show within 2 s; "
        << (process_->Running()
                ? std::string("still running")
                : "it ended: " + DescribeWaitStatus(*process_->WaitForExit(milliseconds(0))))
        << "; stderr: " << process_->Stderr();
    ASSERT_TRUE(WaitUntil(
        [&] {
          return session_->Swaymsg(
              {"[pid=" + std::to_string(process_->Pid()) + " con_id=__focused__] nop"});
        },
        milliseconds(2000)))
        << "the show's window did not take the focus within 2 s";
  }

  void Tap(int key) {
    std::string error;
    ASSERT_TRUE(keyboard_->Tap(key, error)) << error;
  }

  void ExpectEndsWithStatusZero(milliseconds limit, const std::string& cause) {
    EXPECT_TRUE(EndsWithStatusZero(*process_, limit, cause));
  }

  static std::unique_ptr<SwaySession> session_;
  static std::unique_ptr<SeatKeyboard> keyboard_;
  static std::string sway_error_;
  static std::string keyboard_error_;
  static std::string show_;
  static std::string keyboard_program_;
  static std::string window_program_;
  std::unique_ptr<ChildProcess> process_;
  Clock::time_point started_;
};

std::unique_ptr<SwaySession> WaylandShowTest::session_;
std::unique_ptr<SeatKeyboard> WaylandShowTest::keyboard_;
std::string WaylandShowTest::sway_error_;
std::string WaylandShowTest::keyboard_error_;
std::string WaylandShowTest::show_;
std::string WaylandShowTest::keyboard_program_;
std::string WaylandShowTest::window_program_;

TEST_F(WaylandShowTest, CoversTheScreenInShowColours) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  const Screenshot shot = Shot();
  EXPECT_EQ(shot.width, 1024);
  EXPECT_EQ(shot.height, 768);
  EXPECT_GT(shot.LitCount(), 0);
  // The compositor's background is not a show colour: none of it may show.
  std::string stray;
  EXPECT_TRUE(shot.OnlyShowColours(stray)) << stray;
  EXPECT_TRUE(process_->Running()) << process_->Stderr();
}

TEST_F(WaylandShowTest, EscapeEndsTheShowAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  ASSERT_NO_FATAL_FAILURE(Tap(kKeyEscape));
  ExpectEndsWithStatusZero(milliseconds(1000), "Escape");
  EXPECT_FALSE(WindowIsThere()) << "the window outlived the show";
}

TEST_F(WaylandShowTest, OtherKeysLeaveItRunning) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  for (int key : {kKeyA, kKeySpace, kKeyReturn, kKeyLeftShift, kKeyF1}) {
    ASSERT_NO_FATAL_FAILURE(Tap(key));
  }
  // The show polls its events every millisecond; 300 ms is plenty to act.
  EXPECT_TRUE(process_->StaysRunningFor(milliseconds(300)))
      << "an ordinary key ended the show: " << DescribeWaitStatus(*process_->WaitForExit({}))
      << "; stderr: " << process_->Stderr();
  // The same keyboard still reaches it.
  ASSERT_NO_FATAL_FAILURE(Tap(kKeyEscape));
  ExpectEndsWithStatusZero(milliseconds(1000), "Escape after the other keys");
}

TEST_F(WaylandShowTest, CloseRequestEndsTheShow) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  ASSERT_TRUE(session_->Swaymsg({PidCriteria() + " kill"}));
  ExpectEndsWithStatusZero(milliseconds(1000), "a close request");
}

// Where the focus goes: another window, opened by the test, or an empty
// workspace.
enum class FocusTarget { kAnotherWindow, kAnotherWorkspace };

class WaylandFocusLossTest : public WaylandShowTest,
                             public ::testing::WithParamInterface<FocusTarget> {};

TEST_P(WaylandFocusLossTest, EndsTheShowWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  ChildProcess other;
  if (GetParam() == FocusTarget::kAnotherWindow) {
    std::string error;
    ASSERT_TRUE(other.Start(session_->Command({window_program_, "other"}), {}, {}, error)) << error;
    const std::string criteria = "[pid=" + std::to_string(other.Pid()) + "]";
    ASSERT_TRUE(
        WaitUntil([&] { return session_->Swaymsg({criteria + " nop"}); }, milliseconds(3000)))
        << "the test's own window did not appear within 3 s; its stderr: " << other.Stderr();
    // A window that opens does not take the focus from a full-screen one.
    ASSERT_TRUE(process_->Running()) << "the show ended as another window opened";
    ASSERT_TRUE(session_->Swaymsg({criteria + " focus"}));
  } else {
    ASSERT_TRUE(session_->Swaymsg({"workspace", "elsewhere"}));
  }
  ExpectEndsWithStatusZero(milliseconds(1000), "moving the focus away");
}

INSTANTIATE_TEST_SUITE_P(Targets, WaylandFocusLossTest,
                         ::testing::Values(FocusTarget::kAnotherWindow,
                                           FocusTarget::kAnotherWorkspace),
                         [](const auto& info) {
                           return std::string(info.param == FocusTarget::kAnotherWindow
                                                  ? "ToAnotherWindow"
                                                  : "ToAnotherWorkspace");
                         });

class WaylandStopSignalTest : public WaylandShowTest, public ::testing::WithParamInterface<int> {};

TEST_P(WaylandStopSignalTest, EndsTheShowWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  process_->Signal(GetParam());
  ExpectEndsWithStatusZero(milliseconds(1000), strsignal(GetParam()));
}

std::string SignalName(const ::testing::TestParamInfo<int>& info) {
  return std::string("SIG") + sigabbrev_np(info.param);
}

INSTANTIATE_TEST_SUITE_P(StopSignals, WaylandStopSignalTest,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP), SignalName);

// What the user's settings make of the present path on Wayland: SDL's
// Wayland driver has no native framebuffer, so asking for it leaves no
// window surface at all, and without GL there is no texture either; the show
// must say so rather than run unseen.
struct PresentCase {
  const char* name;
  std::vector<std::string> environment;
  // The way frames reach the window, as the show's summary names it; none:
  // the show cannot draw, says so on one line and ends with status 1.
  const char* path;
};

void PrintTo(const PresentCase& c, std::ostream* out) { *out << c.name; }

class WaylandPresentPathTest : public WaylandShowTest,
                               public ::testing::WithParamInterface<PresentCase> {};

TEST_P(WaylandPresentPathTest, DrawsOrSaysWhyNot) {
  std::vector<std::string> environment = GetParam().environment;
  environment.push_back("ATTRACTOR_SHOW_STATS=1");
  if (GetParam().path != nullptr) {
    ASSERT_NO_FATAL_FAILURE(StartShow(environment));
    std::string stray;
    EXPECT_TRUE(Shot().OnlyShowColours(stray)) << stray;
    process_->Signal(SIGTERM);
    ASSERT_NO_FATAL_FAILURE(ExpectEndsWithStatusZero(milliseconds(1000), "SIGTERM"));
    const std::string summary = process_->Stderr();
    EXPECT_NE(summary.find(std::string("frames through the ") + GetParam().path), std::string::npos)
        << summary;
    return;
  }
  ChildProcess show;
  std::string error;
  ASSERT_TRUE(show.Start(session_->Command(ShowCommand(), environment), {}, {}, error)) << error;
  const std::optional<int> status = show.WaitForExit(milliseconds(3000));
  ASSERT_TRUE(status.has_value()) << "the show without a way to draw still runs after 3 s";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeWaitStatus(*status);
  const std::string text = show.Stderr();
  EXPECT_EQ(text.rfind("attractor-show: ", 0), 0u) << text;
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "not one line: " << text;
}

const PresentCase kPresentCases[] = {
    // No native framebuffer on Wayland: the show finds the renderer's.
    {"ItsOwnChoice", {}, "streaming texture"},
    // The user's choice wins: SDL's own texture behind the window surface.
    {"AcceleratedSurfaceAsked", {"SDL_FRAMEBUFFER_ACCELERATION=1"}, "window surface"},
    {"NativeFramebufferAsked", {"SDL_FRAMEBUFFER_ACCELERATION=0"}, nullptr},
    // No GL at all: neither a window surface nor a renderer's texture.
    {"NoWorkingEgl", {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent"}, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, WaylandPresentPathTest, ::testing::ValuesIn(kPresentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A keyboard that leaves the seat while another stays leaves the seat with
// no keymap until the next key: a show starting then gets the focus and the
// keyboard's modifiers with no keymap before them.
TEST_F(WaylandShowTest, StartsWhileTheSeatHasNoKeymap) {
  SeatKeyboard passing;
  std::string error;
  ASSERT_TRUE(passing.Start(*session_, keyboard_program_, "passing-keyboard", error)) << error;
  ASSERT_TRUE(passing.Tap(kKeyLeftShift, error)) << error;
  ASSERT_TRUE(passing.Remove(error)) << error;
  ASSERT_NO_FATAL_FAILURE(StartShow());
  ASSERT_NO_FATAL_FAILURE(Tap(kKeyEscape));
  ExpectEndsWithStatusZero(milliseconds(1000), "Escape");
}

// Several outputs through SDL's windows (the path where the compositor has
// no layer shell): the show on the first, every other covered black, so that
// the desktop's background shows on none.
class WaylandOutputsTest : public ::testing::TestWithParam<int> {};

TEST_P(WaylandOutputsTest, EveryOutputIsCoveredAndTheFirstShowsTheShow) {
  if (std::string missing; !SwaySession::Installed(missing)) GTEST_SKIP() << missing;
  SwaySession session;
  std::string error;
  ASSERT_TRUE(session.Start(error, {.count = GetParam()})) << error;
  const std::string show = session.Install(ATTRACTOR_SHOW);
  ChildProcess process;
  ASSERT_TRUE(process.Start(session.Command({show, "--wayland", "window"}), {}, {}, error))
      << error;
  const auto covered = [&](const char* output) {
    Screenshot shot;
    std::string shot_error;
    if (!session.TakeScreenshot(shot, shot_error, output)) return false;
    std::string stray;
    return shot.CountOf(kBackground) == 0 && shot.OnlyShowColours(stray);
  };
  for (int output = 1; output <= GetParam(); ++output) {
    const std::string name = "HEADLESS-" + std::to_string(output);
    EXPECT_TRUE(WaitUntil([&] { return covered(name.c_str()); }, milliseconds(3000)))
        << "the background shows on " << name;
  }
  // The focus is the show's, on the first output's workspace, not the
  // cover's.
  EXPECT_TRUE(WaitUntil(
      [&] {
        return session.Swaymsg(
            {"[pid=" + std::to_string(process.Pid()) + " workspace=1 con_id=__focused__] nop"});
      },
      milliseconds(2000)))
      << "the show's window on the first output does not hold the focus";
  EXPECT_TRUE(process.Running()) << process.Stderr();
  process.Signal(SIGTERM);
  const std::optional<int> status = process.WaitForExit(milliseconds(2000));
  ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the show";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(*status);
}

// SDL's Wayland driver quits without a word when its compositor goes: the
// show says so on one line and ends as on a lost X display.
TEST(WaylandCompositorGoneTest, TheShowSaysSoOnceAndEndsWithStatusOne) {
  if (std::string missing; !SwaySession::Installed(missing)) GTEST_SKIP() << missing;
  SwaySession session;
  std::string error;
  ASSERT_TRUE(session.Start(error)) << error;
  const std::string show = session.Install(ATTRACTOR_SHOW);
  ChildProcess process;
  ASSERT_TRUE(process.Start(session.Command({show, "--wayland", "window"}), {}, {}, error))
      << error;
  const std::string criteria = "[pid=" + std::to_string(process.Pid()) + "]";
  ASSERT_TRUE(WaitUntil([&] { return session.Swaymsg({criteria + " nop"}); }, milliseconds(3000)))
      << "no window of the show within 3 s; stderr: " << process.Stderr();
  session.SignalCompositor(SIGKILL);
  const std::optional<int> status = process.WaitForExit(milliseconds(3000));
  ASSERT_TRUE(status.has_value()) << "the show still runs 3 s after its compositor was killed";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeWaitStatus(*status);
  const std::string said = process.Stderr();
  EXPECT_EQ(said.rfind("attractor-show: the connection to the compositor was lost", 0), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
}

INSTANTIATE_TEST_SUITE_P(Counts, WaylandOutputsTest, ::testing::Values(2, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Outputs"; });

}  // namespace
}  // namespace wayland_test
