// The layer-shell client (wayland-layer-demo) under a private headless sway
// with two outputs: a surface above everything on each, keys decoded through
// the keymap of the keyboard that typed them, the ways the input is taken
// away or the frames stop, and an output that comes while it runs.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "support/seat_session_test.h"

namespace wayland_test {
namespace {

using std::chrono::milliseconds;
using window_test::DescribeWaitStatus;
using window_test::WaitUntil;

constexpr const char* kOutputs[] = {"HEADLESS-1", "HEADLESS-2"};

// The colours in the middle of the demo's seven bars, left to right: the
// picture laid out over the whole output, at its pixel size.
std::vector<uint32_t> BarColours(const Screenshot& shot) {
  constexpr int kBars = 7;
  const int bar = shot.width / (2 * kBars + 1);
  std::vector<uint32_t> colours;
  for (int i = 0; i < kBars; ++i) {
    colours.push_back(
        shot.pixels[size_t(shot.height / 2) * shot.width + (2 * i + 1) * bar + bar / 2]);
  }
  return colours;
}

// The white pixels below the bars: the moving block's, 16 x 16, and only
// once, however many frames it has moved.
int BlockPixels(const Screenshot& shot) {
  const int below_bars = shot.height * 2 / 3 + 1;
  return shot.Crop(0, below_bars, shot.width, shot.height - below_bars).CountOf(0xFFFFFF);
}

bool AllLit(const std::vector<uint32_t>& colours) {
  return std::find(colours.begin(), colours.end(), 0u) == colours.end();
}

// The session, with or without a keyboard (and a pointer) of its own for the
// whole of it.
template <SeatDevices kDevices>
class LayerShellFixture : public SeatSessionTest {
 protected:
  static void SetUpTestSuite() {
    if (!StartSession(kDevices)) return;
    demo_ = session_->Install(WAYLAND_LAYER_DEMO);
  }

  // Starts the demo and waits until the compositor has shown a frame of it
  // on both outputs.
  void StartDemo() {
    std::string error;
    demo_process_.CaptureStdout();
    ASSERT_TRUE(demo_process_.Start(session_->Command({demo_}), {}, {}, error)) << error;
    for (const char* output : kOutputs) {
      ASSERT_TRUE(Says(std::string("shown ") + output, milliseconds(3000)))
          << "no frame shown on " << output << " within 3 s; stdout: " << demo_process_.Stdout()
          << "; stderr: " << demo_process_.Stderr();
    }
  }

  // The demo has said `line` (a line starting so) within `limit`.
  bool Says(const std::string& line, milliseconds limit) {
    return WaitUntil(
        [&] {
          const std::string text = demo_process_.Stdout();
          for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            if (at == 0 || text[at - 1] == '\n') return true;
          }
          return false;
        },
        limit);
  }

  void ExpectEndsWithStatusZero(const std::string& cause) {
    const std::optional<int> status = demo_process_.WaitForExit(milliseconds(1000));
    ASSERT_TRUE(status.has_value()) << cause << " did not end the demo within 1 s";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << cause << ": the demo " << DescribeWaitStatus(*status)
        << "; stderr: " << demo_process_.Stderr();
  }

  static std::string demo_;
  ChildProcess demo_process_;
};

template <SeatDevices kDevices>
std::string LayerShellFixture<kDevices>::demo_;

using LayerShellTest = LayerShellFixture<SeatDevices::kKeyboardAndPointer>;
// A seat with no keyboard but the one a typing tool brings for a moment.
using LayerShellBareSeatTest = LayerShellFixture<SeatDevices::kNone>;

TEST_F(LayerShellTest, CoversEveryOutputAboveAWindow) {
  ChildProcess window;
  std::string criteria;
  ASSERT_NO_FATAL_FAILURE(OpenWindow(window, "under", criteria));
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  std::vector<std::vector<uint32_t>> bars;
  for (const char* output : kOutputs) {
    // Neither the window's grey nor the compositor's background shows. The
    // pointer's arrow, which the window under set, stays over the demo's
    // first frames until the pointer's enter reaches the demo, which hides
    // it: a few tens of milliseconds under load.
    Screenshot shot;
    std::string stray;
    WaitUntil(
        [&] {
          shot = Shot(output);
          return shot.OnlyShowColours(stray);
        },
        milliseconds(1000));
    ASSERT_EQ(shot.width, 1024) << output;
    ASSERT_EQ(shot.height, 768) << output;
    EXPECT_TRUE(shot.OnlyShowColours(stray)) << output << ": " << stray;
    bars.push_back(BarColours(shot));
    EXPECT_TRUE(AllLit(bars.back())) << output << ": a bar is missing";
  }
  EXPECT_NE(bars[0], bars[1]) << "both outputs show the same picture";
  // A few pictures more, each some frames later than the one before: only
  // the changed rectangles are damaged, and one left out leaves a trail.
  for (int round = 0; round < 4; ++round) {
    for (const char* output : kOutputs) {
      EXPECT_EQ(BlockPixels(Shot(output)), 16 * 16)
          << output << ", picture " << round << ": the block left a trail or went";
    }
  }
  EXPECT_TRUE(session_->Swaymsg({criteria + " nop"})) << "the window under it went away";
}

TEST_F(LayerShellTest, DecodesKeysThroughTheTypingKeyboardsKeymap) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  // wtype numbers its keys from 1 in a keymap of its own: as an evdev code,
  // its "a" would be Escape.
  ASSERT_NO_FATAL_FAILURE(Run({"/usr/bin/wtype", "a"}));
  EXPECT_TRUE(Says("other-key HEADLESS-1 a", milliseconds(2000))) << demo_process_.Stdout();
  ASSERT_TRUE(demo_process_.Running()) << demo_process_.Stdout();
  // Its keyboard left the seat again, which takes no input from the demo.
  EXPECT_EQ(demo_process_.Stdout().find("keyboard-left"), std::string::npos)
      << demo_process_.Stdout();

  ASSERT_NO_FATAL_FAILURE(Run({"/usr/bin/wtype", "-k", "Escape"}));
  ExpectEndsWithStatusZero("wtype -k Escape");
  EXPECT_TRUE(Says("escape HEADLESS-1", milliseconds(0))) << demo_process_.Stdout();
}

TEST_F(LayerShellTest, SigtermEndsItWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  demo_process_.Signal(SIGTERM);
  ExpectEndsWithStatusZero("SIGTERM");
  EXPECT_TRUE(Says("frames HEADLESS-2 ", milliseconds(0))) << demo_process_.Stdout();
}

TEST_F(LayerShellTest, ClicksNameTheOutputTheyHit) {
  // Side by side, so that a place in the layout is on a known output.
  ASSERT_TRUE(session_->Swaymsg({"output", "HEADLESS-1", "position", "0", "0"}));
  ASSERT_TRUE(session_->Swaymsg({"output", "HEADLESS-2", "position", "1024", "0"}));
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  for (int i = 1; i >= 0; --i) {
    std::string error;
    ASSERT_TRUE(pointer_->Click(i * 1024 + 512, 384, 2048, 768, error)) << error;
    EXPECT_TRUE(Says(std::string("pointer-pressed ") + kOutputs[i], milliseconds(2000)))
        << "a click on " << kOutputs[i] << "; stdout: " << demo_process_.Stdout();
  }
}

TEST_F(LayerShellTest, ALockerTakesTheKeyboard) {
  if (access("/usr/bin/swaylock", X_OK) != 0) GTEST_SKIP() << "/usr/bin/swaylock is not installed";
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ASSERT_TRUE(Says("keyboard-entered HEADLESS-1", milliseconds(2000))) << demo_process_.Stdout();
  ChildProcess locker;
  std::string error;
  ASSERT_TRUE(
      locker.Start(session_->Command({"/usr/bin/swaylock", "--color", "000000"}), {}, {}, error))
      << error;
  EXPECT_TRUE(Says("keyboard-left HEADLESS-1", milliseconds(3000)))
      << "no keyboard leave within 3 s of swaylock; stdout: " << demo_process_.Stdout()
      << "; swaylock's stderr: " << locker.Stderr();
}

TEST_F(LayerShellTest, SaysUnseenWhileNoFramesComeAndSeenAgain) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  // A stopped compositor shows nothing: as for a powered-off output, no
  // frame callback comes.
  session_->SignalCompositor(SIGSTOP);
  bool unseen = true;
  for (const char* output : kOutputs) {
    unseen = unseen && Says(std::string("surface-unseen ") + output, milliseconds(3000));
  }
  session_->SignalCompositor(SIGCONT);
  ASSERT_TRUE(unseen) << "not both unseen within 3 s of stopping the compositor; stdout: "
                      << demo_process_.Stdout();
  for (const char* output : kOutputs) {
    EXPECT_TRUE(Says(std::string("surface-seen ") + output, milliseconds(3000)))
        << output << " not seen again within 3 s; stdout: " << demo_process_.Stdout();
  }
  EXPECT_TRUE(demo_process_.Running()) << demo_process_.Stderr();
}

TEST_F(LayerShellTest, AnOutputThatComesIsCovered) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ASSERT_TRUE(session_->Swaymsg({"create_output"}));
  ASSERT_TRUE(Says("output-added HEADLESS-3", milliseconds(3000))) << demo_process_.Stdout();
  ASSERT_TRUE(Says("shown HEADLESS-3", milliseconds(3000))) << demo_process_.Stdout();
  const Screenshot shot = Shot("HEADLESS-3");
  std::string stray;
  EXPECT_TRUE(shot.OnlyShowColours(stray)) << stray;
  EXPECT_TRUE(AllLit(BarColours(shot))) << "a bar is missing";
}

// Drawn at the output's pixel size and scale: a surface that ignored the
// scale would cover a quarter of the output and leave the background showing.
TEST_F(LayerShellTest, HonoursTheOutputsScale) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  ASSERT_TRUE(session_->Swaymsg({"output", "HEADLESS-2", "scale", "2"}));
  ASSERT_TRUE(Says("surface-resized HEADLESS-2 1024x768 scale 2", milliseconds(3000)))
      << demo_process_.Stdout();
  // The compositor shows the first frame at the new scale a little later.
  std::string stray = "no picture";
  EXPECT_TRUE(WaitUntil(
      [&] {
        const Screenshot shot = Shot("HEADLESS-2");
        return shot.width == 1024 && shot.OnlyShowColours(stray) && AllLit(BarColours(shot));
      },
      milliseconds(2000)))
      << "HEADLESS-2 at scale 2: " << stray;
}

// When the only keyboard leaves the seat, the compositor sends a leave just
// before taking it away: that is no other client taking the input.
TEST_F(LayerShellBareSeatTest, AKeyboardLeavingTheSeatTakesNoInput) {
  ASSERT_NO_FATAL_FAILURE(StartDemo());
  // Each typing tool's keyboard enters the demo's surface as it comes; the
  // second enter comes after the first keyboard's going, so every event of
  // that has reached the demo by then. (Keys typed at once by a keyboard
  // that has just come may reach the compositor before the demo has the
  // keyboard: only the keyboards' coming and going is certain here.)
  for (int typed = 1; typed <= 2; ++typed) {
    ASSERT_NO_FATAL_FAILURE(Run({"/usr/bin/wtype", "a"}));
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::string text = demo_process_.Stdout();
          int enters = 0;
          for (size_t at = text.find("keyboard-entered"); at != std::string::npos;
               at = text.find("keyboard-entered", at + 1)) {
            ++enters;
          }
          return enters >= typed;
        },
        milliseconds(2000)))
        << "keyboard " << typed << " did not enter within 2 s; stdout: " << demo_process_.Stdout();
  }
  EXPECT_EQ(demo_process_.Stdout().find("keyboard-left"), std::string::npos)
      << demo_process_.Stdout();
  EXPECT_TRUE(demo_process_.Running()) << demo_process_.Stdout();
}

}  // namespace
}  // namespace wayland_test
