// The real show through the layer shell, under a private headless sway with
// two outputs side by side: the show on the first, a copy of it on the
// other; what each output shows, the input that ends the show and the input
// that does not, and the way the show's path is chosen.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/show/show_target.h"
#include "support/held_process.h"
#include "support/seat_session_test.h"

namespace wayland_test {
namespace {

using std::chrono::milliseconds;
using window_test::ChildrenOf;
using window_test::DescribeWaitStatus;
using window_test::WaitUntil;

// The first announced is the show's own; a copy draws on the other.
constexpr const char* kShowOutput = "HEADLESS-1";
constexpr const char* kOtherOutput = "HEADLESS-2";
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class LayerShowTest : public SeatSessionTest {
 protected:
  static void SetUpTestSuite() {
    const std::string second_left = std::to_string(kWidth);
    if (!StartSession(SeatDevices::kKeyboardAndPointer,
                      {{"output", kShowOutput, "position", "0", "0"},
                       {"output", kOtherOutput, "position", second_left, "0"}})) {
      return;
    }
    show_ = session_->Install(ATTRACTOR_SHOW);
  }

  // Lit pixels of the show and nothing of the background; nothing else at
  // all unless the cursor may be over it.
  bool Shows(const Screenshot& shot) const {
    std::string stray;
    if (shot.LitCount() == 0) return false;
    return cursor_over_it_ ? shot.CountOf(kBackground) == 0 : shot.OnlyShowColours(stray);
  }

  // Starts the show and waits until each of `outputs` shows lit pixels of it,
  // and nothing of the background, within 2 s. Some first scenes
  // legitimately draw nothing for a whole scene, so a show that stays dark is
  // replaced by a fresh one a few times.
  void StartShow(const std::vector<std::string>& args = {},
                 const std::vector<const char*>& outputs = {kShowOutput, kOtherOutput},
                 const std::vector<std::string>& environment = {}) {
    constexpr int kStarts = 4;
    std::vector<std::string> argv = {show_};
    argv.insert(argv.end(), args.begin(), args.end());
    for (int start = 1; start <= kStarts; ++start) {
      std::string error;
      process_ = std::make_unique<ChildProcess>();
      ASSERT_TRUE(process_->Start(session_->Command(argv, environment), {}, {}, error)) << error;
      const auto shown = [&] {
        for (const char* output : outputs) {
          if (!Shows(Shot(output))) return false;
        }
        return true;
      };
      if (WaitUntil([&] { return !process_->Running() || shown(); }, milliseconds(2000)) &&
          process_->Running()) {
        return;
      }
      ASSERT_TRUE(process_->Running())
          << "the show ended: it " << DescribeWaitStatus(*process_->WaitForExit({}))
          << "; stderr: " << process_->Stderr();
      std::printf("start %d: nothing lit within 2 s (a scene that draws nothing); again\n", start);
      process_->Signal(SIGKILL);
      process_->WaitForExit(milliseconds(2000));
    }
    FAIL() << "not every output lit within 2 s of starting, " << kStarts << " shows in a row";
  }

  // Starts a show on the first output alone whose picture stays black but
  // for a few points low in its left half: this seed's first scene diverges
  // at once, and no frame of it is ever on its way of itself. Waits until its
  // black covers the output.
  void StartBlackShow(const std::vector<std::string>& args = {},
                      const std::vector<std::string>& environment = {}) {
    process_ = std::make_unique<ChildProcess>();
    std::vector<std::string> argv = {show_, "--scenes",   "E5",     "--seed",
                                     "6",   "--monitors", "primary"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string error;
    ASSERT_TRUE(process_->Start(session_->Command(argv, environment), {}, {}, error)) << error;
    // Shown: black over the whole output, none of the background.
    ASSERT_TRUE(WaitUntil(
        [&] {
          std::string stray;
          return !process_->Running() || Shot(kShowOutput).OnlyShowColours(stray);
        },
        milliseconds(3000)))
        << "the show's black did not cover " << kShowOutput << " within 3 s";
    ASSERT_TRUE(process_->Running())
        << "the show ended: it " << DescribeWaitStatus(*process_->WaitForExit({}))
        << "; stderr: " << process_->Stderr();
  }

  void Click(const char* output) {
    const int left = output == std::string(kShowOutput) ? 0 : kWidth;
    std::string error;
    ASSERT_TRUE(pointer_->Click(left + kWidth / 2, kHeight / 2, 2 * kWidth, kHeight, error))
        << error;
  }

  void ExpectStillRunning(const std::string& cause) {
    // The show polls its events every millisecond; 300 ms is plenty to act.
    EXPECT_TRUE(process_->StaysRunningFor(milliseconds(300)))
        << cause << " ended the show: " << DescribeWaitStatus(*process_->WaitForExit({}))
        << "; stderr: " << process_->Stderr();
  }

  void ExpectEndsWithStatusZero(milliseconds limit, const std::string& cause) {
    EXPECT_TRUE(EndsWithStatusZero(*process_, limit, cause));
  }

  // A stopped compositor shows nothing: as for a powered-off output, no frame
  // callback comes. The show notices (half a second after the frame it last
  // asked for) and sleeps; its summary says so.
  void ExpectSleepsWhileTheCompositorIsStopped(milliseconds stopped) {
    session_->SignalCompositor(SIGSTOP);
    std::this_thread::sleep_for(stopped);
    session_->SignalCompositor(SIGCONT);
    ExpectEndsHavingSlept();
  }

  // SIGTERM ends the show, whose summary says it slept half a second at
  // least, unseen.
  void ExpectEndsHavingSlept() {
    process_->Signal(SIGTERM);
    ASSERT_NO_FATAL_FAILURE(ExpectEndsWithStatusZero(milliseconds(2000), "SIGTERM"));
    const std::string summary = process_->Stderr();
    const size_t at = summary.find(" s asleep unseen");
    ASSERT_NE(at, std::string::npos) << summary;
    const double asleep = std::stod(summary.substr(summary.rfind(' ', at - 1) + 1));
    EXPECT_GE(asleep, 0.5) << summary;
  }

  static std::string show_;
  std::unique_ptr<ChildProcess> process_;
  // The show takes no pointer, so the compositor draws its cursor over it.
  bool cursor_over_it_ = false;
};

std::string LayerShowTest::show_;

TEST_F(LayerShowTest, ShowsOnEveryOutputAboveAWindow) {
  ChildProcess window;
  std::string criteria;
  ASSERT_NO_FATAL_FAILURE(OpenWindow(window, "under", criteria));
  // StartShow has seen palette pixels and neither the window's grey nor the
  // compositor's background on both outputs.
  ASSERT_NO_FATAL_FAILURE(StartShow());
  const Screenshot first = Shot(kShowOutput);
  const Screenshot second = Shot(kOtherOutput);
  for (const Screenshot* shot : {&first, &second}) {
    EXPECT_EQ(shot->width, kWidth);
    EXPECT_EQ(shot->height, kHeight);
  }
  EXPECT_NE(first.pixels, second.pixels) << "both outputs show the same picture";
  EXPECT_TRUE(session_->Swaymsg({criteria + " nop"})) << "the window under it went away";
  // Escape ends the copy with the show: the compositor's background again.
  ASSERT_NO_FATAL_FAILURE(Run({"/usr/bin/wtype", "-k", "Escape"}));
  ExpectEndsWithStatusZero(milliseconds(1000), "wtype -k Escape");
  EXPECT_TRUE(
      WaitUntil([&] { return Shot(kOtherOutput).CountOf(kBackground) > 0; }, milliseconds(2000)))
      << "the copy on " << kOtherOutput << " outlived the show";
}

TEST_F(LayerShowTest, OnlyEscapeOfTheTypedKeysEndsIt) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  // wtype's keyboard has a keymap of its own, numbered from 1: by evdev
  // code, its "a" would be Escape.
  ASSERT_NO_FATAL_FAILURE(Run({"/usr/bin/wtype", "a"}));
  ASSERT_NO_FATAL_FAILURE(Run({"/usr/bin/wtype", "-k", "Return"}));
  ASSERT_NO_FATAL_FAILURE(ExpectStillRunning("an ordinary key"));
  ASSERT_NO_FATAL_FAILURE(Run({"/usr/bin/wtype", "-k", "Escape"}));
  ExpectEndsWithStatusZero(milliseconds(1000), "wtype -k Escape");
}

TEST_F(LayerShowTest, EscapeDownAsItGetsTheKeyboardEndsIt) {
  // wtype's keyboard, on a seat with no other, comes with its key already
  // down: the press went before the show had the keyboard, and only the
  // release follows.
  std::string error;
  ASSERT_TRUE(keyboard_->Press(kKeyEscape, error)) << error;
  struct Released {
    ~Released() {
      std::string ignored;
      keyboard->Release(kKeyEscape, ignored);
    }
    SeatKeyboard* keyboard;
  } released{keyboard_.get()};
  process_ = std::make_unique<ChildProcess>();
  ASSERT_TRUE(process_->Start(session_->Command({show_}), {}, {}, error)) << error;
  ExpectEndsWithStatusZero(milliseconds(3000), "Escape down as the show started");
}

TEST_F(LayerShowTest, AClickOnItsOwnOutputDoesNothingOnAnotherEndsIt) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  ASSERT_NO_FATAL_FAILURE(Click(kShowOutput));
  ASSERT_NO_FATAL_FAILURE(ExpectStillRunning("a click on the show's own output"));
  // The copy's own output: the copy ends, and the show with it.
  ASSERT_NO_FATAL_FAILURE(Click(kOtherOutput));
  ExpectEndsWithStatusZero(milliseconds(1000), "a click on the other output");
}

TEST_F(LayerShowTest, ALockerTakingTheKeyboardEndsIt) {
  if (access("/usr/bin/swaylock", X_OK) != 0) GTEST_SKIP() << "/usr/bin/swaylock is not installed";
  ASSERT_NO_FATAL_FAILURE(StartShow());
  ChildProcess locker;
  std::string error;
  ASSERT_TRUE(
      locker.Start(session_->Command({"/usr/bin/swaylock", "--color", "000000"}), {}, {}, error))
      << error;
  ExpectEndsWithStatusZero(milliseconds(3000), "swaylock");
  locker.Signal(SIGKILL);
  locker.WaitForExit(milliseconds(2000));
}

TEST_F(LayerShowTest, SigtermEndsItWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  process_->Signal(SIGTERM);
  ExpectEndsWithStatusZero(milliseconds(1000), "SIGTERM");
}

TEST_F(LayerShowTest, OutputChoosesTheShowsOutput) {
  // Without copies, the other output is only covered, in black.
  ASSERT_NO_FATAL_FAILURE(
      StartShow({"--output", kOtherOutput, "--monitors", "primary"}, {kOtherOutput}));
  const Screenshot first = Shot(kShowOutput);
  EXPECT_EQ(first.LitCount(), 0);
  std::string stray;
  EXPECT_TRUE(first.OnlyShowColours(stray)) << stray;
  // The keyboard is the chosen output's.
  ASSERT_NO_FATAL_FAILURE(Run({"/usr/bin/wtype", "-k", "Escape"}));
  ExpectEndsWithStatusZero(milliseconds(1000), "wtype -k Escape");
}

TEST_F(LayerShowTest, DrawsAtTheOutputsPixelSize) {
  // Twice as many pixels as surface units: the picture is drawn at 1024 x
  // 768, not at the surface's 512 x 384 scaled up.
  ASSERT_TRUE(session_->Swaymsg({"output", kOtherOutput, "scale", "2"}));
  ASSERT_NO_FATAL_FAILURE(
      StartShow({"--output", kOtherOutput, "--monitors", "primary", "--log", "-"}, {kOtherOutput}));
  process_->Signal(SIGTERM);
  ASSERT_NO_FATAL_FAILURE(ExpectEndsWithStatusZero(milliseconds(1000), "SIGTERM"));
  EXPECT_NE(process_->Stderr().find(" size=1024x768 "), std::string::npos) << process_->Stderr();
  EXPECT_TRUE(session_->Swaymsg({"output", kOtherOutput, "scale", "1"}));
}

TEST_F(LayerShowTest, SleepsWhileNoFrameIsShown) {
  // The overlay changes every frame, so a frame is always on its way.
  ASSERT_NO_FATAL_FAILURE(
      StartShow({"--fps", "--monitors", "primary"}, {kShowOutput}, {"ATTRACTOR_SHOW_STATS=1"}));
  ASSERT_NO_FATAL_FAILURE(ExpectSleepsWhileTheCompositorIsStopped(milliseconds(1500)));
}

TEST_F(LayerShowTest, SleepsWhileNoFrameIsShownOfAnUnchangingPicture) {
  ASSERT_NO_FATAL_FAILURE(StartBlackShow({}, {"ATTRACTOR_SHOW_STATS=1"}));
  // It asks for a frame about once a second: a second more to notice.
  ASSERT_NO_FATAL_FAILURE(ExpectSleepsWhileTheCompositorIsStopped(milliseconds(2500)));
}

TEST_F(LayerShowTest, AnOutputThatIsNotThereIsSaidOnOneLine) {
  ChildProcess show;
  std::string error;
  ASSERT_TRUE(show.Start(session_->Command({show_, "--output", "DP-9"}), {}, {}, error)) << error;
  const std::optional<int> status = show.WaitForExit(milliseconds(3000));
  ASSERT_TRUE(status.has_value()) << "a show for an output that is not there still runs after 3 s";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeWaitStatus(*status);
  EXPECT_EQ(show.Stderr(),
            "attractor-show: no output named 'DP-9' (the compositor has HEADLESS-1, HEADLESS-2)\n");
}

TEST_F(LayerShowTest, WaylandWindowStillTakesSdlsWindow) {
  process_ = std::make_unique<ChildProcess>();
  std::string error;
  ASSERT_TRUE(process_->Start(session_->Command({show_, "--wayland", "window"}), {}, {}, error))
      << error;
  // A toplevel of sway's, which a layer surface is not.
  const std::string criteria = "[pid=" + std::to_string(process_->Pid()) + "]";
  EXPECT_TRUE(WaitUntil([&] { return session_->Swaymsg({criteria + " nop"}); }, milliseconds(3000)))
      << "no window of the show within 3 s; stderr: " << process_->Stderr();
  process_->Signal(SIGTERM);
  ExpectEndsWithStatusZero(milliseconds(1000), "SIGTERM");
}

// A session of its own: sway 1.7 cannot take an added output away again.
class LayerShowOutputAddedTest : public LayerShowTest {};

TEST_F(LayerShowOutputAddedTest, GetsACopyAndTheShowGoesOn) {
  // wlroots numbers its headless outputs in order: the session made two.
  const std::string added = "HEADLESS-3";
  ASSERT_NO_FATAL_FAILURE(StartShow());
  // sway takes the keyboard from the show's surface and gives it back as
  // the output comes: no deactivation.
  ASSERT_TRUE(session_->Swaymsg({"create_output"}));
  const auto lit = [&] {
    const Screenshot shot = Shot(added);
    std::string stray;
    return shot.LitCount() > 0 && shot.OnlyShowColours(stray);
  };
  EXPECT_TRUE(WaitUntil([&] { return !process_->Running() || lit(); }, milliseconds(5000)))
      << "no picture of the show on " << added << " within 5 s";
  ASSERT_TRUE(process_->Running())
      << "adding an output ended the show: it " << DescribeWaitStatus(*process_->WaitForExit({}))
      << "; stderr: " << process_->Stderr();
  ASSERT_NO_FATAL_FAILURE(Run({"/usr/bin/wtype", "-k", "Escape"}));
  ExpectEndsWithStatusZero(milliseconds(1000), "wtype -k Escape");
}

// Paced, the show sleeps between its frames: what it hears of the
// compositor and of its copy still comes within a frame.
const std::vector<std::string> kPaced = {"--pace", "300000"};

class LayerShowPacedTest : public LayerShowTest {};

TEST_F(LayerShowPacedTest, AClickOnTheCopysOutputEndsIt) {
  ASSERT_NO_FATAL_FAILURE(StartShow(kPaced));
  ASSERT_NO_FATAL_FAILURE(Click(kOtherOutput));
  ExpectEndsWithStatusZero(milliseconds(1000), "a click on the copy's output");
}

// --idle through the layer shell: any key, a click on its own output, end
// it; and one show at a time on the compositor.
class LayerIdleScreenTest : public LayerShowTest {};

TEST_F(LayerIdleScreenTest, AnyKeyOrAClickOnItsOwnOutputEndsIt) {
  struct Case {
    const char* name;
    std::function<void()> input;
  };
  const Case cases[] = {
      {"a key",
       [this] {
         Run({"/usr/bin/wtype", "-k", "a"});
       }},
      {"a click on its own output", [this] { Click(kShowOutput); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StartShow({"--idle"}));
    ASSERT_NO_FATAL_FAILURE(c.input());
    ExpectEndsWithStatusZero(milliseconds(1000), c.name);
  }
}

// Moved on its own output or on the copy's, once its first second is over.
TEST_F(LayerIdleScreenTest, ThePointerMovedAfterItsFirstSecondEndsIt) {
  for (const char* output : {kShowOutput, kOtherOutput}) {
    SCOPED_TRACE(output);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(StartShow({"--idle"}));
    const int left = output == std::string(kShowOutput) ? 0 : kWidth;
    int x = 100;
    std::string error;
    const bool ended = WaitUntil(
        [&] {
          x = x == 100 ? 400 : 100;
          EXPECT_TRUE(pointer_->Move(left + x, kHeight / 2, 2 * kWidth, kHeight, error)) << error;
          return !process_->Running();
        },
        milliseconds(5000));
    ASSERT_TRUE(ended) << "the pointer moved for 5 s and the idle screen went on";
    EXPECT_GE(std::chrono::steady_clock::now() - started, milliseconds(1000))
        << "ended within its first second";
    ExpectEndsWithStatusZero(milliseconds(1000), "the pointer");
  }
}

TEST_F(LayerIdleScreenTest, ASecondShowEndsAtOnceWithALine) {
  ASSERT_NO_FATAL_FAILURE(StartShow({"--idle"}));
  ChildProcess second;
  std::string error;
  ASSERT_TRUE(second.Start(session_->Command({show_}), {}, {}, error)) << error;
  EXPECT_TRUE(EndsWithStatusZero(second, milliseconds(3000), "a show already running"));
  const std::string line = second.Stderr();
  EXPECT_TRUE(line.starts_with("attractor-show: a show is already running on display 'wayland-"))
      << line;
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  ASSERT_NO_FATAL_FAILURE(ExpectStillRunning("a second show"));
  process_->Signal(SIGTERM);
  ExpectEndsWithStatusZero(milliseconds(1000), "SIGTERM");
}

// A session of its own, which the test ends.
class LayerShowCompositorKilledTest : public LayerShowTest {};

TEST_F(LayerShowCompositorKilledTest, PacedTheShowEndsWithinASecond) {
  ASSERT_NO_FATAL_FAILURE(StartShow(kPaced));
  session_->SignalCompositor(SIGKILL);
  const std::optional<int> status = process_->WaitForExit(milliseconds(1000));
  ASSERT_TRUE(status.has_value()) << "still running a second after the compositor went";
  // An end of its own, not a crash or a signal, and a failure: status 1.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
      << DescribeWaitStatus(*status) << "; stderr: " << process_->Stderr();
  EXPECT_NE(process_->Stderr().find("attractor-show: the connection to the compositor was lost"),
            std::string::npos)
      << process_->Stderr();
}

}  // namespace
}  // namespace wayland_test

namespace wayland_test {
namespace {

// A session of its own, for the output it adds.
class LayerShowCursorTest : public LayerShowTest {};

TEST_F(LayerShowCursorTest, NoCursorOverTheShowEvenAfterAnOutputIsAdded) {
  // One scene all along: the next would draw other points.
  ASSERT_NO_FATAL_FAILURE(StartBlackShow({"--seconds", "600"}));
  // The pointer goes to the middle of the show (a click there does not end
  // it), where the picture stays black: the compositor draws its cursor into
  // the output's picture, so anything lit there is the cursor.
  ASSERT_NO_FATAL_FAILURE(Click(kShowOutput));
  const auto no_cursor = [&] {
    return Shot(kShowOutput, true).Crop(kWidth / 2 - 4, kHeight / 2 - 4, 36, 40).LitCount() == 0;
  };
  EXPECT_TRUE(WaitUntil(no_cursor, milliseconds(2000)))
      << "a cursor over the show for 2 s after the pointer came";
  // sway puts its cursor back as an output comes, with no new pointer enter.
  ASSERT_TRUE(session_->Swaymsg({"create_output"}));
  EXPECT_TRUE(WaitUntil([&] { return !process_->Running() || no_cursor(); }, milliseconds(2000)))
      << "a cursor over the show for 2 s after an output was added";
  ASSERT_TRUE(process_->Running())
      << "adding an output ended the show: it " << DescribeWaitStatus(*process_->WaitForExit({}))
      << "; stderr: " << process_->Stderr();
}

}  // namespace
}  // namespace wayland_test

namespace wayland_test {
namespace {

// A session of its own: its compositor is killed.
class LayerShowCompositorGoneTest : public LayerShowTest {};

TEST_F(LayerShowCompositorGoneTest, EachProcessSaysSoOnceAndTheShowEndsWithStatusOne) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  session_->SignalCompositor(SIGKILL);
  const std::optional<int> status = process_->WaitForExit(milliseconds(3000));
  ASSERT_TRUE(status.has_value()) << "the show still runs 3 s after its compositor was killed";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeWaitStatus(*status);
  // The show's line, and its copy's unless the show ended the copy first.
  const std::string said = process_->Stderr();
  std::vector<std::string> lines;
  for (size_t at = 0; at < said.size();) {
    const size_t end = said.find('\n', at);
    lines.push_back(said.substr(at, end - at));
    at = end == std::string::npos ? said.size() : end + 1;
  }
  EXPECT_GE(lines.size(), 1u) << said;
  EXPECT_LE(lines.size(), 2u) << said;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind("attractor-show: the connection to the compositor was lost", 0), 0u)
        << said;
  }
}

// Where libwayland cannot even look for a compositor, the one line is the
// show's own, whichever way to the compositor was asked for.
TEST(LayerShowWithoutRuntimeDirTest, SaysSoInOneLineOfItsOwn) {
  for (const char* wayland : std::initializer_list<const char*>{"layer", "window", nullptr}) {
    SCOPED_TRACE(wayland != nullptr ? wayland : "(no --wayland)");
    std::vector<std::string> argv = {ATTRACTOR_SHOW};
    if (wayland != nullptr) argv.insert(argv.end(), {"--wayland", wayland});
    ChildProcess show;
    std::string error;
    ASSERT_TRUE(show.Start(argv, {"XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_SOCKET"},
                           {"WAYLAND_DISPLAY=wayland-test"}, error))
        << error;
    const std::optional<int> status = show.WaitForExit(milliseconds(5000));
    ASSERT_TRUE(status.has_value()) << "still runs after 5 s";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeWaitStatus(*status);
    const std::string said = show.Stderr();
    EXPECT_EQ(said.rfind("attractor-show: ", 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_NE(said.find("XDG_RUNTIME_DIR is not set"), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace wayland_test

namespace wayland_test {
namespace {

// A session of its own: the windows it opens stay out of the other tests.
class LayerWallpaperTest : public LayerShowTest {
 protected:
  // The test window's grey, neither the show's colours nor the background.
  static constexpr uint32_t kWindowGrey = 0x808080;

  void SetUp() override {
    LayerShowTest::SetUp();
    cursor_over_it_ = true;
  }

  bool BothShown() { return Shows(Shot(kShowOutput)) && Shows(Shot(kOtherOutput)); }

  // What each output shows, for a failure's message.
  std::string WhatIsShown() {
    std::string said;
    for (const char* output : {kShowOutput, kOtherOutput}) {
      const Screenshot shot = Shot(output);
      said += std::string(output) + ": " + std::to_string(shot.LitCount()) + " lit, " +
              std::to_string(shot.CountOf(kBackground)) + " of the background; ";
    }
    return said + "the show said: " + process_->Stderr();
  }
};

TEST_F(LayerWallpaperTest, UnderEveryWindowOnEveryOutputAndOnlyASignalEndsIt) {
  ASSERT_NO_FATAL_FAILURE(StartShow({"--wallpaper"}));
  // Clicks go past it to the desktop, on its output and the copy's.
  ASSERT_NO_FATAL_FAILURE(Click(kShowOutput));
  ASSERT_NO_FATAL_FAILURE(Click(kOtherOutput));
  ASSERT_NO_FATAL_FAILURE(ExpectStillRunning("clicks"));

  // A window mapped after it lies above it: its grey on top. (Before any
  // key is typed: SDL's window would not outlive wtype's keymap.)
  ChildProcess window;
  std::string criteria;
  ASSERT_NO_FATAL_FAILURE(OpenWindow(window, "over", criteria));
  const auto grey = [&] {
    return Shot(kShowOutput).CountOf(kWindowGrey) + Shot(kOtherOutput).CountOf(kWindowGrey);
  };
  // Most of its 320 x 240, tiled or not.
  constexpr int kMostOfTheWindow = 320 * 240 / 2;
  EXPECT_TRUE(WaitUntil([&] { return grey() > kMostOfTheWindow; }, milliseconds(3000)))
      << "the window's grey is not on top within 3 s (" << grey() << " pixels of it)";
  window.Signal(SIGTERM);
  ASSERT_TRUE(window.WaitForExit(milliseconds(2000)).has_value())
      << "the test's window still runs 2 s after SIGTERM";
  EXPECT_TRUE(WaitUntil([&] { return BothShown(); }, milliseconds(3000)))
      << "the show is not back on both outputs within 3 s of the window's going: " << WhatIsShown();

  // Keys typed with no window to take them do not reach it either.
  ASSERT_NO_FATAL_FAILURE(Run({"/usr/bin/wtype", "a"}));
  ASSERT_NO_FATAL_FAILURE(Run({"/usr/bin/wtype", "-k", "Escape"}));
  ASSERT_NO_FATAL_FAILURE(ExpectStillRunning("typed keys"));
  EXPECT_TRUE(BothShown()) << "the show or its copy went after the typed keys: " << WhatIsShown();

  // SIGTERM ends the show with status 0, and its copy with it.
  process_->Signal(SIGTERM);
  ExpectEndsWithStatusZero(milliseconds(1000), "SIGTERM");
  EXPECT_TRUE(
      WaitUntil([&] { return Shot(kOtherOutput).CountOf(kBackground) > 0; }, milliseconds(2000)))
      << "the copy on " << kOtherOutput << " outlived the show";
}

// A session of its own, where no key was typed: SDL's window would not
// outlive wtype's keymap.
class LayerWallpaperCoveredTest : public LayerWallpaperTest {};

// A full-screen window over it: the compositor sends the show's surface no
// more frame callbacks, and the show sleeps until the window goes.
TEST_F(LayerWallpaperCoveredTest, SleepsUnderAFullScreenWindow) {
  ASSERT_NO_FATAL_FAILURE(StartShow({"--wallpaper", "--monitors", "primary"}, {kShowOutput},
                                    {"ATTRACTOR_SHOW_STATS=1"}));
  ChildProcess window;
  std::string criteria;
  ASSERT_NO_FATAL_FAILURE(OpenWindow(window, "over", criteria));
  ASSERT_TRUE(session_->Swaymsg(
      {criteria + " move container to output " + kShowOutput + ", fullscreen enable"}))
      << "the test's window could not be made full screen on " << kShowOutput;
  // Full screen, sway puts black around its 320 x 240: nothing of the show
  // is left but for the cursor's few pixels, which the compositor draws.
  constexpr int kWindowPixels = 320 * 240;
  constexpr int kCursorAtMost = 1000;
  int grey = 0;
  int lit = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Screenshot shot = Shot(kShowOutput);
        grey = shot.CountOf(kWindowGrey);
        lit = shot.LitCount();
        return grey == kWindowPixels && lit - grey < kCursorAtMost;
      },
      milliseconds(3000)))
      << "the full-screen window did not hide the show within 3 s (" << grey << " grey, " << lit
      << " lit)";
  // Half a second after the frame it last asked for, it counts as unseen:
  // covered for three seconds, a loaded machine still leaves it more than
  // half a second asleep (1.5 s left it 0.4 s once in twenty runs).
  std::this_thread::sleep_for(milliseconds(3000));
  window.Signal(SIGTERM);
  ASSERT_TRUE(window.WaitForExit(milliseconds(2000)).has_value())
      << "the test's window still runs 2 s after SIGTERM";
  ExpectEndsHavingSlept();
}

// A frame the show committed, as WAYLAND_DEBUG tells it: when, and the
// area of the rectangles it damaged.
struct CommittedFrame {
  double at_ms;
  int64_t damaged;
};

// The frames that damaged something, from the client's WAYLAND_DEBUG lines
// ("[   1234.567]  -> wl_surface@3.damage_buffer(0, 0, 16, 16)").
std::vector<CommittedFrame> DamagingFrames(const std::string& debug) {
  std::vector<CommittedFrame> frames;
  int64_t damaged = 0;
  std::istringstream lines(debug);
  std::string line;
  while (std::getline(lines, line)) {
    double at_ms = 0;
    if (std::sscanf(line.c_str(), "[%lf]", &at_ms) != 1) continue;
    const size_t request = line.find("-> wl_surface@");
    if (request == std::string::npos) continue;
    const size_t dot = line.find('.', request);
    if (dot == std::string::npos) continue;
    const std::string call = line.substr(dot + 1);
    long long x = 0;
    long long y = 0;
    long long w = 0;
    long long h = 0;
    if (std::sscanf(call.c_str(), "damage_buffer(%lld, %lld, %lld, %lld)", &x, &y, &w, &h) == 4) {
      damaged += w * h;
    } else if (call.rfind("commit()", 0) == 0 && damaged > 0) {
      frames.push_back({at_ms, damaged});
      damaged = 0;
    }
  }
  return frames;
}

// A session of its own, where no key was typed.
class LayerWallpaperBudgetTest : public LayerWallpaperTest {};

// The compositor redraws what each frame damages. A scene that scatters its
// points over the picture damages most of it in every frame, which at the
// wallpaper's frame rate would be many outputs' area a second: the frames
// keep to the budget's area a second, and still come.
TEST_F(LayerWallpaperBudgetTest, KeepsTheAreaItDamagesASecondWithinItsBudget) {
  ASSERT_NO_FATAL_FAILURE(
      StartShow({"--wallpaper", "--monitors", "primary", "--scenes", "E4", "--seed", "4"},
                {kShowOutput}, {"WAYLAND_DEBUG=1"}));
  // Its stderr is read as it comes: a full pipe would hold the show up.
  const auto until = std::chrono::steady_clock::now() + milliseconds(4000);
  while (std::chrono::steady_clock::now() < until) {
    process_->Stderr();
    std::this_thread::sleep_for(milliseconds(20));
  }
  process_->Signal(SIGTERM);
  ASSERT_NO_FATAL_FAILURE(ExpectEndsWithStatusZero(milliseconds(2000), "SIGTERM"));
  const std::vector<CommittedFrame> frames = DamagingFrames(process_->Stderr());
  // The first frame damages the whole output, which the compositor redraws
  // for a new surface anyway; the budget counts from it.
  ASSERT_GE(frames.size(), 4u) << "fewer than 3 frames after the first in 4 s";
  const int64_t area = int64_t{kWidth} * kHeight;
  EXPECT_EQ(frames.front().damaged, area);
  int64_t charged = 0;
  for (size_t i = 1; i + 1 < frames.size(); ++i) charged += frames[i].damaged;
  // Each frame owes its area, paid for before the next goes; the last is
  // still being paid for. A twentieth of an output for the clocks' slack.
  const double seconds = (frames.back().at_ms - frames[1].at_ms) / 1000;
  const double allowed = shell::kWallpaperOutputsRedrawnPerSecond * seconds * area + area / 20;
  EXPECT_LE(static_cast<double>(charged), allowed)
      << frames.size() << " frames damaged " << static_cast<double>(charged) / area
      << " outputs' area in " << seconds << " s";
  // Scattered, most of the picture each: the budget is what holds them back.
  EXPECT_GT(static_cast<double>(charged) / static_cast<double>(frames.size() - 2), area / 4.0);
}

// A session of its own: the locker started in it may leave its lock behind.
class LayerLockScreenTest : public LayerWallpaperTest {};

// A lock screen's moving background, as a locker that runs a program per
// output behind its prompt starts it: the show on the output named alone,
// taking no keyboard, starting no copy and leaving the other output as it
// was; the locker taking the keyboard leaves it running.
TEST_F(LayerLockScreenTest, DrawsOnTheNamedOutputAloneAndALockerDoesNotEndIt) {
  ASSERT_NO_FATAL_FAILURE(StartShow(
      {"--wallpaper", "--output", kOtherOutput, "--monitors", "primary"}, {kOtherOutput}));
  // The other output keeps its background: no cover's black, no show.
  const Screenshot first = Shot(kShowOutput);
  constexpr int kCursorAtMost = 1000;
  EXPECT_GT(first.CountOf(kBackground), kWidth * kHeight - kCursorAtMost)
      << "of " << kShowOutput << "'s pixels " << first.CountOf(kBackground)
      << " show the background, " << first.LitCount() << " are lit";
  EXPECT_EQ(ChildrenOf(process_->Pid()), std::vector<pid_t>{}) << "the show started a copy";

  if (access("/usr/bin/swaylock", X_OK) != 0) GTEST_SKIP() << "/usr/bin/swaylock is not installed";
  ChildProcess locker;
  std::string error;
  constexpr uint32_t kLockerRed = 0x802020;
  ASSERT_TRUE(
      locker.Start(session_->Command({"/usr/bin/swaylock", "--color", "802020"}), {}, {}, error))
      << error;
  // Locked once the locker's colour covers the show's output.
  EXPECT_TRUE(
      WaitUntil([&] { return Shot(kOtherOutput).CountOf(kLockerRed) > kWidth * kHeight / 2; },
                milliseconds(3000)))
      << "swaylock did not lock " << kOtherOutput << " within 3 s; its stderr: " << locker.Stderr();
  ExpectStillRunning("swaylock taking the keyboard");
  locker.Signal(SIGKILL);
  locker.WaitForExit(milliseconds(2000));

  process_->Signal(SIGTERM);
  ExpectEndsWithStatusZero(milliseconds(1000), "SIGTERM");
}

}  // namespace
}  // namespace wayland_test
