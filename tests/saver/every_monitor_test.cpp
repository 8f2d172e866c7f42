// The full-screen show on a desktop of two monitors: a show of its own on
// each (a copy of the program in the second monitor's cover, a window of
// ours that takes no focus), ended together, however the show ends; with
// --monitors primary the second is kept black, and a click on its cover
// ends the show as a click on another window would.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/held_process.h"
#include "support/read_scene_log.h"
#include "support/scratch_dir.h"
#include "support/show_run.h"
#include "support/two_monitor_server.h"
#include "support/x_screen.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;

// The desktop's colour, so that black on the second monitor is ours.
constexpr unsigned long kDesktopColour = 0x336699;
constexpr int kW = TwoMonitorServer::kWidth;
constexpr int kH = TwoMonitorServer::kHeight;

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

class EveryMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!TwoMonitorServer::Installed(error)) GTEST_SKIP() << error;
    ASSERT_TRUE(server_.Start(error)) << error;
    XSetErrorHandler(IgnoreXErrors);
    x_ = server_.Connection();
    XSetWindowBackground(x_, DefaultRootWindow(x_), kDesktopColour);
    XClearWindow(x_, DefaultRootWindow(x_));
    XSync(x_, False);
  }

  Screenshot Monitor(int index) { return TakeScreenshot(x_).Crop(index * kW, 0, kW, kH); }
  bool BothLit() {
    const Screenshot all = TakeScreenshot(x_);
    return PointsIn(all.Crop(0, 0, kW, kH), kDesktopColour) > 0 &&
           PointsIn(all.Crop(kW, 0, kW, kH), kDesktopColour) > 0;
  }

  // A show on both monitors, and its copy.
  void StartOnBoth(const std::vector<std::string>& args, HeldProcess& copy) {
    ASSERT_NO_FATAL_FAILURE(
        StartShowUntilLit(show_, server_.DisplayName(), args, {}, [&] { return BothLit(); }));
    const std::vector<pid_t> copies = ChildrenOf(show_->Pid());
    ASSERT_EQ(copies.size(), 1u) << "not one copy of the show for the second monitor";
    ASSERT_NO_FATAL_FAILURE(Hold(copies[0], copy));
  }

  // The show's copy `pid`, held so that a signal reaches it and nothing else.
  void Hold(pid_t pid, HeldProcess& copy) {
    std::string error;
    copy = HeldProcess::ChildOf(show_->Pid(), pid, error);
    // A copy gone before it could be held: what the show said, and its
    // children now, tell whether the show replaced it or it ended itself.
    std::string children;
    for (pid_t child : ChildrenOf(show_->Pid())) children += " " + std::to_string(child);
    ASSERT_TRUE(copy.Held()) << "the show's copy: " << error << "; the show's children now:"
                             << (children.empty() ? " none" : children)
                             << "; its stderr: " << show_->Stderr();
  }

  // The show's own full-screen window on the first monitor.
  Window ShowWindow() {
    for (Window w : TopLevelWindowsMadeBy(x_, show_->Pid())) {
      XWindowAttributes a;
      if (XGetWindowAttributes(x_, w, &a) && a.x == 0) return w;
    }
    return None;
  }

  void ClickAt(int x, int y) {
    XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(x_, 1, True, CurrentTime);
    XTestFakeButtonEvent(x_, 1, False, CurrentTime);
    XSync(x_, False);
  }

  TwoMonitorServer server_;
  Display* x_ = nullptr;
  std::unique_ptr<ChildProcess> show_;
};

TEST_F(EveryMonitorTest, EachMonitorHasAShowOfItsOwnAndEveryEndEndsBoth) {
  struct Ending {
    const char* cause;
    std::function<void()> end;
    bool clean;  // the show itself ends, with status 0
  };
  const Ending endings[] = {
      {"SIGTERM", [this] { show_->Signal(SIGTERM); }, true},
      {"Escape",
       [this] {
         XSetInputFocus(x_, ShowWindow(), RevertToPointerRoot, CurrentTime);
         TapKey(x_, XK_Escape);
       },
       true},
      {"a click on the second monitor", [this] { ClickAt(kW + kW / 2, kH / 2); }, true},
      {"SIGKILL of the show", [this] { show_->Signal(SIGKILL); }, false},
  };
  bool looked = false;
  // The show draws at the monitors' sizes and never sets a mode.
  const std::string modes = server_.Modes();
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.cause);
    HeldProcess copy;
    ASSERT_NO_FATAL_FAILURE(StartOnBoth({}, copy));
    if (!looked) {
      looked = true;
      const Screenshot first = Monitor(0);
      const Screenshot second = Monitor(1);
      std::string stray;
      EXPECT_TRUE(first.OnlyShowColours(stray)) << "first monitor: " << stray;
      EXPECT_TRUE(second.OnlyShowColours(stray)) << "second monitor: " << stray;
      EXPECT_FALSE(first.pixels == second.pixels) << "both monitors show the same picture";
      // A click on the show's own window is ignored.
      ClickAt(kW / 2, kH / 2);
      EXPECT_TRUE(show_->StaysRunningFor(milliseconds(300))) << "a click on the show ended it";
    }
    ending.end();
    if (ending.clean) {
      ExpectEndsWithStatus(*show_, 0, milliseconds(1500), ending.cause);
    } else {
      EXPECT_TRUE(show_->WaitForExit(milliseconds(1500)).has_value());
    }
    EXPECT_TRUE(WaitUntil([&] { return copy.Ended(); }, milliseconds(2000)))
        << "the second monitor's show runs on after " << ending.cause;
    copy.Signal(SIGKILL);
    EXPECT_EQ(server_.Modes(), modes) << "a monitor's mode changed";
  }
}

TEST_F(EveryMonitorTest, WithMonitorsPrimaryTheSecondIsCoveredBlackAndAClickThereEndsTheShow) {
  ASSERT_NO_FATAL_FAILURE(
      StartShowUntilLit(show_, server_.DisplayName(), {"--monitors", "primary"}, {}, [&] {
        return PointsIn(Monitor(0), kDesktopColour) > 0 && Monitor(1).CountOf(0) == kW * kH;
      }));
  std::string stray;
  EXPECT_TRUE(Monitor(0).OnlyShowColours(stray)) << "first monitor: " << stray;
  EXPECT_EQ(Monitor(1).CountOf(0), kW * kH) << "the second monitor is not all black";
  EXPECT_TRUE(ChildrenOf(show_->Pid()).empty()) << "a copy runs with --monitors primary";

  // Two windows of ours: the show's on the first monitor, the cover on the
  // second; the show's holds the focus.
  const std::vector<Window> ours = TopLevelWindowsMadeBy(x_, show_->Pid());
  ASSERT_EQ(ours.size(), 2u) << "not two windows of the show's own";
  Window show_window = None;
  Window cover = None;
  for (Window w : ours) {
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x_, w, &a));
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(a.width, kW);
    EXPECT_EQ(a.height, kH);
    (a.x == 0 ? show_window : cover) = w;
    if (a.x != 0) {
      EXPECT_EQ(a.x, kW) << "the cover is not on the second monitor";
    }
  }
  ASSERT_NE(show_window, static_cast<Window>(None));
  ASSERT_NE(cover, static_cast<Window>(None));
  EXPECT_TRUE(WaitUntil(
      [&] {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(x_, &focus, &revert);
        return focus == show_window;
      },
      milliseconds(2000)))
      << "the show's window does not hold the focus";

  ClickAt(kW + kW / 2, kH / 2);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "a click on the cover");
  EXPECT_TRUE(
      WaitUntil([&] { return Monitor(1).CountOf(kDesktopColour) == kW * kH; }, milliseconds(1000)))
      << "the second monitor did not get the desktop back";
}

// The first scene's start line of each monitor's show under --seed 7.
std::vector<common::SceneLogLine> FirstScenes(const std::string& log,
                                              std::unique_ptr<ChildProcess>& show,
                                              const std::string& display) {
  std::filesystem::remove(log);
  StartShow(show, display, {"--seed", "7", "--log", log});
  std::vector<common::SceneLogLine> firsts(2);
  const bool both = WaitUntil(
      [&] {
        firsts.assign(2, {});
        for (const common::SceneLogLine& line : testing_support::ReadSceneLog(log)) {
          const int monitor = line.monitor.value_or(-1);
          if (!line.ended && (monitor == 0 || monitor == 1) && firsts[monitor].scene == 0) {
            firsts[monitor] = line;
          }
        }
        return firsts[0].scene != 0 && firsts[1].scene != 0;
      },
      milliseconds(5000));
  show->Signal(SIGTERM);
  show->WaitForExit(milliseconds(2000));
  EXPECT_TRUE(both) << "no first scene in the log for both monitors";
  return firsts;
}

TEST_F(EveryMonitorTest, ASeedGivesEachMonitorRepeatableScenesOfItsOwn) {
  // A folder of the test's own: suites that run at once share /tmp.
  const testing_support::ScratchDir dir("every-monitor-seed");
  const std::string log = (dir.path() / "scenes.log").string();
  const auto once = FirstScenes(log, show_, server_.DisplayName());
  const auto again = FirstScenes(log, show_, server_.DisplayName());
  std::filesystem::remove(log);
  for (int monitor = 0; monitor < 2; ++monitor) {
    EXPECT_EQ(once[monitor].scene, again[monitor].scene) << "monitor " << monitor;
    EXPECT_EQ(once[monitor].generator, again[monitor].generator) << "monitor " << monitor;
  }
  EXPECT_NE(once[0].generator, once[1].generator) << "both monitors drew from one seed";
}

TEST_F(EveryMonitorTest, ACopyThatCannotStartLeavesTheShowRunningAndItsMonitorBlack) {
  ASSERT_NO_FATAL_FAILURE(
      StartShowUntilLit(show_, server_.DisplayName(), {}, {"ATTRACTOR_SHOW_COPY=/bin/false"},
                        [&] { return PointsIn(Monitor(0), kDesktopColour) > 0; }));
  EXPECT_TRUE(show_->StaysRunningFor(milliseconds(500))) << show_->Stderr();
  EXPECT_TRUE(WaitUntil([&] { return Monitor(1).CountOf(0) == kW * kH; }, milliseconds(1000)))
      << "the second monitor is not black";
  EXPECT_TRUE(ChildrenOf(show_->Pid()).empty()) << "the failed copy was not reaped";
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "SIGTERM");
}

// The show as fast as the machine draws, or paced (which sleeps between
// frames, as in every host's window).
struct PaceCase {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const PaceCase& c, std::ostream* out) { *out << c.name; }

class EveryMonitorPacedTest : public EveryMonitorTest,
                              public ::testing::WithParamInterface<PaceCase> {};

// A monitor that goes while the show runs takes its show with it; one that
// comes is covered, and gets a show of its own.
TEST_P(EveryMonitorPacedTest, MonitorsThatComeAndGoAreFollowed) {
  HeldProcess copy;
  // Seeded: the copy for the monitor that comes back draws the scene the
  // first copy drew, lit at once; an unseeded copy may draw a scene whose
  // orbit stays off the screen for longer than the wait below.
  std::vector<std::string> args = {"--seed", "4"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  ASSERT_NO_FATAL_FAILURE(StartOnBoth(args, copy));
  std::string error;
  ASSERT_TRUE(server_.SecondMonitor(false, error)) << error;
  EXPECT_TRUE(WaitUntil([&] { return copy.Ended(); }, milliseconds(3000)))
      << "the show of a monitor that went runs on";
  EXPECT_TRUE(show_->StaysRunningFor(milliseconds(300))) << show_->Stderr();

  ASSERT_TRUE(server_.SecondMonitor(true, error)) << error;
  EXPECT_TRUE(WaitUntil(
      [&] {
        const std::vector<pid_t> copies = ChildrenOf(show_->Pid());
        return copies.size() == 1 && !ProcessEnded(copies[0]) &&
               PointsIn(Monitor(1), kDesktopColour) > 0 && Monitor(1).CountOf(kDesktopColour) == 0;
      },
      milliseconds(5000)))
      << "the monitor that came has no show of its own; copies " << ChildrenOf(show_->Pid()).size()
      << " ("
      << (ChildrenOf(show_->Pid()).empty() || ProcessEnded(ChildrenOf(show_->Pid())[0]) ? "ended"
                                                                                        : "running")
      << "), show points on it " << PointsIn(Monitor(1), kDesktopColour)
      << ", desktop pixels left on it " << Monitor(1).CountOf(kDesktopColour)
      << "; stderr: " << show_->Stderr();
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1500), "SIGTERM");
}

INSTANTIATE_TEST_SUITE_P(Paces, EveryMonitorPacedTest,
                         ::testing::Values(PaceCase{"Unpaced", {}},
                                           PaceCase{"Paced", {"--pace", "300000"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The show's windows, from left to right: its own on the first monitor, the
// second's cover.
std::vector<Window> WindowsLeftToRight(Display* x, pid_t show) {
  std::vector<Window> ours = TopLevelWindowsMadeBy(x, show);
  const auto left = [&](Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(x, w, &a) != 0 ? a.x : -1;
  };
  std::sort(ours.begin(), ours.end(), [&](Window a, Window b) { return left(a) < left(b); });
  return ours;
}

std::string Geometry(Display* x, Window w) {
  XWindowAttributes a;
  if (XGetWindowAttributes(x, w, &a) == 0) return "gone";
  return std::to_string(a.width) + "x" + std::to_string(a.height) + "+" + std::to_string(a.x) +
         "+" + std::to_string(a.y) + (a.map_state == IsViewable ? "" : " unmapped");
}

// A monitor given another mode: the show's window or cover on it takes the
// monitor's new size, and the show in it draws on at that size, as in a
// window resized; no cover comes or goes, and the copy goes on.
struct ModeCase {
  const char* name;
  const char* output;
  int monitor;  // its place from the left
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class MonitorModeTest : public EveryMonitorTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MonitorModeTest, TheShowOnItFollowsItsNewSize) {
  constexpr int kNewW = 800;
  constexpr int kNewH = 600;
  const ModeCase& c = GetParam();
  HeldProcess copy;
  ASSERT_NO_FATAL_FAILURE(StartOnBoth({"--seed", "4", "--scenes", "Hop3"}, copy));
  const std::vector<Window> ours = WindowsLeftToRight(x_, show_->Pid());
  ASSERT_EQ(ours.size(), 2u);
  std::string error;
  ASSERT_TRUE(server_.SetMode(c.output, kNewW, kNewH, error)) << error;
  const Window changed = ours[c.monitor];
  const std::string want = std::to_string(kNewW) + "x" + std::to_string(kNewH) + "+" +
                           std::to_string(c.monitor * kW) + "+0";
  EXPECT_TRUE(WaitUntil([&] { return Geometry(x_, changed) == want; }, milliseconds(3000)))
      << "the window on " << c.output << " is " << Geometry(x_, changed) << ", not " << want;
  const Window other = ours[1 - c.monitor];
  EXPECT_EQ(Geometry(x_, other), std::to_string(kW) + "x" + std::to_string(kH) + "+" +
                                     std::to_string((1 - c.monitor) * kW) + "+0");
  const auto part = [&] { return TakeScreenshot(x_).Crop(c.monitor * kW, 0, kNewW, kNewH); };
  std::string stray;
  EXPECT_TRUE(WaitUntil(
      [&] {
        stray.clear();
        const Screenshot shot = part();
        return shot.OnlyShowColours(stray) && PointsIn(shot, kDesktopColour) > 0;
      },
      milliseconds(3000)))
      << "no picture at the new size on " << c.output << ": " << stray;
  EXPECT_EQ(WindowsLeftToRight(x_, show_->Pid()), ours) << "a window of the show came or went";
  EXPECT_EQ(ChildrenOf(show_->Pid()), std::vector<pid_t>{copy.Pid()}) << "the copy did not go on";
  EXPECT_TRUE(show_->Running()) << show_->Stderr();
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1500), "SIGTERM");
  EXPECT_EQ(show_->Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Monitors, MonitorModeTest,
                         ::testing::Values(ModeCase{"Primary", "DUMMY0", 0},
                                           ModeCase{"Second", "DUMMY1", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first scene each copy started on monitor 1, in the order of the log.
std::vector<common::SceneLogLine> CopyStarts(const std::string& log) {
  std::vector<common::SceneLogLine> starts;
  for (const common::SceneLogLine& line : testing_support::ReadSceneLog(log)) {
    if (!line.ended && line.monitor.value_or(0) != 0) starts.push_back(line);
  }
  return starts;
}

// A monitor switched off and on again, time after time, is the same monitor
// each time: its place in the server's list gives its number and seed, and
// the cover of each time before is gone from the server.
TEST_F(EveryMonitorTest, AMonitorThatComesBackKeepsItsNumberAndLeavesNoWindowBehind) {
  const testing_support::ScratchDir dir("every-monitor-back");
  const std::string log = (dir.path() / "scenes.log").string();
  HeldProcess copy;
  // One long scene a copy: each copy's start is one line.
  ASSERT_NO_FATAL_FAILURE(
      StartOnBoth({"--seed", "7", "--log", log, "--seconds", "3600", "--scenes", "Hop3"}, copy));
  std::string error;
  constexpr int kRounds = 3;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each copy has started its scene before its monitor goes.
    ASSERT_TRUE(WaitUntil([&] { return CopyStarts(log).size() == static_cast<size_t>(round); },
                          milliseconds(3000)))
        << CopyStarts(log).size() << " starts of copies in the log";
    ASSERT_TRUE(server_.SecondMonitor(false, error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return copy.Ended(); }, milliseconds(3000)))
        << "the show of the monitor that went runs on";
    ASSERT_TRUE(server_.SecondMonitor(true, error)) << error;
    std::vector<pid_t> copies;
    ASSERT_TRUE(WaitUntil(
        [&] {
          copies = ChildrenOf(show_->Pid());
          return copies.size() == 1 && !ProcessEnded(copies[0]);
        },
        milliseconds(5000)))
        << "no copy for the monitor that came back; stderr: " << show_->Stderr();
    ASSERT_NO_FATAL_FAILURE(Hold(copies[0], copy));
  }
  std::vector<common::SceneLogLine> starts;
  EXPECT_TRUE(WaitUntil([&] { return (starts = CopyStarts(log)).size() == kRounds + 1; },
                        milliseconds(3000)))
      << starts.size() << " starts of copies in the log, not " << kRounds + 1;
  for (const common::SceneLogLine& start : starts) {
    EXPECT_EQ(start.monitor.value_or(-1), 1) << "a copy named another monitor";
    EXPECT_EQ(start.generator, starts[0].generator) << "a copy drew from another seed";
  }
  EXPECT_EQ(TopLevelWindowsMadeBy(x_, show_->Pid()).size(), 2u)
      << "the covers of the monitor's earlier times are still there";
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1500), "SIGTERM");
  std::filesystem::remove(log);
}

// A copy killed outright is started again, a few times a minute; then its
// monitor stays black, the show says so in one line and goes on.
TEST_F(EveryMonitorTest, AKilledCopyIsStartedAgainAFewTimesThenItsMonitorStaysBlack) {
  constexpr int kStartsAgain = 3;
  HeldProcess copy;
  ASSERT_NO_FATAL_FAILURE(StartOnBoth({"--seed", "4"}, copy));
  for (int kill_count = 1; kill_count <= kStartsAgain; ++kill_count) {
    SCOPED_TRACE("kill " + std::to_string(kill_count));
    ASSERT_TRUE(copy.Signal(SIGKILL)) << "the copy had ended before it was killed";
    std::vector<pid_t> copies;
    ASSERT_TRUE(WaitUntil(
        [&] {
          copies = ChildrenOf(show_->Pid());
          return copies.size() == 1 && copy.Ended() && !ProcessEnded(copies[0]) &&
                 PointsIn(Monitor(1), kDesktopColour) > 0;
        },
        milliseconds(5000)))
        << "the killed copy was not started again; stderr: " << show_->Stderr();
    ASSERT_NO_FATAL_FAILURE(Hold(copies[0], copy));
  }
  EXPECT_EQ(show_->Stderr(), "");
  ASSERT_TRUE(copy.Signal(SIGKILL)) << "the copy had ended before it was killed";
  EXPECT_TRUE(WaitUntil([&] { return Monitor(1).CountOf(0) == kW * kH; }, milliseconds(2000)))
      << "the second monitor is not black after the copy was killed once more";
  EXPECT_TRUE(show_->StaysRunningFor(milliseconds(300))) << show_->Stderr();
  EXPECT_TRUE(ChildrenOf(show_->Pid()).empty()) << "the copy was started yet again";
  const std::string said = show_->Stderr();
  EXPECT_NE(said.find("monitor 1"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "not one line: " << said;
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1500), "SIGTERM");
}

// While the X server's saver has blanked the screen the show sleeps; a
// monitor that goes meanwhile still takes its show with it, and one that
// comes gets one.
TEST_F(EveryMonitorTest, MonitorsAreFollowedWhileTheScreenIsBlanked) {
  HeldProcess copy;
  ASSERT_NO_FATAL_FAILURE(StartOnBoth({"--seed", "4"}, copy));
  XForceScreenSaver(x_, ScreenSaverActive);
  XSync(x_, False);
  std::string error;
  ASSERT_TRUE(server_.SecondMonitor(false, error)) << error;
  EXPECT_TRUE(WaitUntil([&] { return copy.Ended(); }, milliseconds(3000)))
      << "the show of a monitor that went runs on while the screen is blanked";
  ASSERT_TRUE(server_.SecondMonitor(true, error)) << error;
  EXPECT_TRUE(WaitUntil(
      [&] {
        const std::vector<pid_t> copies = ChildrenOf(show_->Pid());
        return copies.size() == 1 && !ProcessEnded(copies[0]);
      },
      milliseconds(5000)))
      << "no show for the monitor that came while the screen is blanked";
  XForceScreenSaver(x_, ScreenSaverReset);
  XSync(x_, False);
  EXPECT_TRUE(WaitUntil([&] { return BothLit(); }, milliseconds(5000)))
      << "not both monitors lit after the screen woke";
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1500), "SIGTERM");
}

}  // namespace
}  // namespace window_test
